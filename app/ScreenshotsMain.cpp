// tanvel-screenshots DIR: renders every window and page of the program to PNG files in DIR, on
// the offscreen platform, with a fixed clock and a database of its own in a temporary folder.

#include "CAskDlg.h"
#include "CHelpWindow.h"
#include "CMainDlg.h"
#include "CPageHost.h"
#include "CPages.h"
#include "CPredictApp.h"
#include "CScriptedServices.h"
#include "CSwitchPageEvent.h"
#include "ProgramSetup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

using namespace tanvel;
namespace fs = std::filesystem;

namespace {

QString g_out;

void Save(QWidget &w, const QString &name)
{
    QApplication::processEvents();
    const QString path = g_out + "/" + name + ".png";
    if (!w.grab().save(path))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

// A modal dialog is grabbed once it is up, then closed.
void SaveModal(QDialog &dlg, const QString &name, const std::function<int()> &run)
{
    QTimer::singleShot(50, &dlg, [&] {
        Save(dlg, name);
        dlg.done(1);
    });
    run();
}

// The program folder: every file beside the real program, linked into a fresh temporary folder, so
// the database written here is not the user's.
std::string MakeProgramFolder(const fs::path &bin)
{
    std::string pattern = (fs::temp_directory_path() / "tanvel-shots-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return {};
    for (const auto &entry : fs::directory_iterator(bin)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name != "tanvel.mdb")
            fs::create_symlink(entry.path(), fs::path(pattern) / name);
    }
    return pattern;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    InstallProgramFonts();
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(g_out);

    const std::string folder = MakeProgramFolder(QCoreApplication::applicationDirPath().toStdString());
    if (folder.empty())
        return 1;
    QDir::setCurrent(QString::fromStdString(folder));

    CScriptedServices services;
    services.m_now = COleDateTime(2011, 10, 4, 9, 30, 0);
    CPredictApp app(services, folder, folder + "/backup/tanvel.bak");
    app.OpenDatabase();
    CPages pages(app);
    CMainDlg dlg(app, pages);
    dlg.show();
    Save(dlg, "main");

    // Each page in the main window, as the flow reaches it.
    dlg.findChild<QAbstractButton *>("1000")->click();
    Save(dlg, "page-10-method");
    const struct {
        int from, to;
        const char *name;
    } flow[] = {{10, 1, "page-11-time"}, {11, 14, "page-14-confirm"}, {14, 15, "page-15-result"}};
    for (const auto &step : flow) {
        QCoreApplication::postEvent(&dlg, new CSwitchPageEvent(step.from, step.to));
        QCoreApplication::sendPostedEvents(&dlg);
        Save(dlg, step.name);
    }
    for (const auto &[button, name] : {std::pair{"1002", "page-16-history"}, std::pair{"1001", "page-17-profile"}}) {
        dlg.m_page = 0; // no question before leaving
        dlg.findChild<QAbstractButton *>(button)->click();
        Save(dlg, name);
    }
    dlg.m_page = kStepMethod;
    for (const int step : {12, 13}) {
        QCoreApplication::postEvent(&dlg, new CSwitchPageEvent(kStepMethod, step - kStepTime + 1));
        QCoreApplication::sendPostedEvents(&dlg);
        Save(dlg, QString("page-%1-%2").arg(step).arg(step == 12 ? "number" : "word"));
        dlg.m_page = kStepMethod;
    }

    CAskDlg question(&dlg);
    question.m_text = QStringLiteral("\r\n\r\n\r\n     是否要中止当前的起卦预测过程？");
    SaveModal(question, "ask-question", [&] { return question.exec(); });
    CAskDlg notice(&dlg);
    notice.m_only_ok = true;
    notice.m_text = QStringLiteral("\r\n    预测结果已经保存。\r\n\r\n    您可以在【以往预测】中查看保存过的预测结果。");
    SaveModal(notice, "ask-notice", [&] { return notice.exec(); });

    CHelpWindow help(QString::fromStdString(folder + "/help.chm"));
    help.show();
    Save(help, "help");

    fs::remove_all(folder);
    return 0;
}
