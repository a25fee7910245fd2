#include "SystemPlatform.h"

#include "base/Utf8Path.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <windows.h>
#include <wininet.h>

#include <cstdlib>
#include <malloc.h>
#include <vector>

namespace tanvel {

std::string ProgramFolder()
{
    std::vector<wchar_t> name(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (n == 0)
            return {};
        if (n < name.size())
            break;
        name.resize(name.size() * 2);
    }
    std::error_code ec;
    const std::filesystem::path exe(name.data());
    const std::filesystem::path real = std::filesystem::canonical(exe, ec);
    return PathUtf8((ec ? exe : real).parent_path());
}

bool SystemIsOnline()
{
    DWORD flags = 0;
    return InternetGetConnectedState(&flags, 0) != FALSE;
}

bool OpenHelpWithSystem(const std::string &book)
{
    // hh.exe wants the book's full path with Windows' separators, the topic after "::".
    QString target = QString::fromStdString(book);
    const qsizetype topic = target.indexOf(QStringLiteral("::"));
    QString file = topic < 0 ? target : target.left(topic);
    file = QDir::toNativeSeparators(QDir(QDir::currentPath()).absoluteFilePath(file));
    target = topic < 0 ? file : file + target.mid(topic);
    return QProcess::startDetached(QStringLiteral("hh.exe"), {target});
}

void HandMemoryBack()
{
    _heapmin();
}

void StartAgain(char **)
{
    // Windows has no exec: a new process with the arguments as Qt read them (in UTF-16), and this
    // one ends before it shows anything.
    const QStringList arguments = QCoreApplication::arguments();
    if (QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments.mid(1)))
        std::_Exit(0);
}

} // namespace tanvel
