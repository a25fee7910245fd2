#include "SystemPlatform.h"

#include "base/RunningProgram.h"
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
    return PathUtf8(RunningProgram().parent_path());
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
