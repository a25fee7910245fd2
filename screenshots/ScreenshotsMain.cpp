// tanvel-screenshots DIR: renders every window and page of the program to PNG files in DIR, on
// the offscreen platform, with a fixed clock and a database of its own in a temporary folder.

#include "CAboutBox.h"
#include "CAskDlg.h"
#include "CChooseCopyDlg.h"
#include "CHelpWindow.h"
#include "journal/CImportPreviewDlg.h"
#include "journal/CImportTargetDlg.h"
#include "CMainDlg.h"
#include "journal/COutcomeDlg.h"
#include "CPageHost.h"
#include "CPages.h"
#include "CPredictApp.h"
#include "CScaledWindowEffect.h"
#include "CScriptedServices.h"
#include "CSelectDateDlg.h"
#include "CSwitchPageEvent.h"
#include "CUseAdviceDlg.h"
#include "CUseResultDlg.h"
#include "CUsePlayerDlg.h"
#include "CUseScoreDlg.h"
#include "drawing/DrawnArt.h"
#include "journal/ImportWrites.h"
#include "journal/JournalImport.h"
#include "prices/PriceFile.h"
#include "ProgramSetup.h"
#include "QtChinese.h"
#include "WindowFit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

using namespace tanvel;
namespace fs = std::filesystem;

namespace {

QString g_out;

void SaveImage(const QImage &image, const QString &name)
{
    const QString path = g_out + "/" + name + ".png";
    if (!image.save(path))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

void Save(QWidget &w, const QString &name)
{
    QApplication::processEvents();
    SaveImage(w.grab().toImage(), name);
}

// Lets timers run (animations, the history page's reset) for a while.
void Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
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
    // At a scale below 1 (QT_SCALE_FACTOR=0.75) the windows are painted as the program paints them.
    if (BelowOneToOne())
        CScaledWindowEffect::GiveEveryWindow();
    InstallProgramFonts();
    InstallQtChinese();
    installDrawnArt();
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
    // The keyboard's focus mark: Tab from 开始预测 to 以往预测.
    dlg.findChild<QWidget *>("1000")->setFocus();
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &tab);
    Save(dlg, "main-focus");
    dlg.findChild<QWidget *>("1000")->setFocus(Qt::OtherFocusReason);

    // A few saved predictions, so the history page has rows to show.
    const struct {
        int y, m, d, upper, lower, line;
        const char *method, *combination;
    } saved[] = {
        {2011, 9, 28, 6, 3, 5, "数字起卦法", "股票代码：600036"},
        {2011, 9, 30, 3, 8, 2, "测字起卦法：龍 馬", "无"},
        {2011, 10, 4, 1, 4, 2, "时间起卦法", "股市行情"},
    };
    for (const auto &r : saved) {
        app.SetTargetDate(COleDateTime(r.y, r.m, r.d));
        app.SetCurrentRecord(r.upper, r.lower, r.line, r.method, r.combination);
        app.SaveCurrentRecord();
    }

    // The setup dialog comes up when the start button is pressed; it is grabbed, then confirmed.
    QTimer::singleShot(300, &dlg, [&] {
        if (auto *setup = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            Save(*setup, "setup-dialog");
            setup->done(1);
        }
    });
    dlg.findChild<QAbstractButton *>("1000")->click();
    Save(dlg, "page-10-method");

    auto post = [&](int from, int to) {
        QCoreApplication::postEvent(&dlg, new CSwitchPageEvent(from, to));
        QCoreApplication::sendPostedEvents(&dlg);
    };
    const struct {
        int to;
        const char *name;
    } methods[] = {{1, "page-11-time"}, {2, "page-12-number"}, {3, "page-13-word"}};
    for (const auto &m : methods) {
        dlg.m_page = kStepMethod;
        post(kStepMethod, m.to);
        Wait(300);
        Save(dlg, m.name);
    }

    // A reading as a cast leaves it: 乾 over 震, line 2.
    app.SetTargetDate(COleDateTime(2011, 10, 4));
    app.SetCurrentRecord(1, 4, 2, "时间起卦法", "无");
    post(kStepTime, kStepConfirm);
    Save(dlg, "page-14-confirm");
    post(kStepConfirm, kStepResult);
    Save(dlg, "page-15-result");
    // The picture of the reading that users send to friends, as 保存图片 writes it.
    if (auto *result = qobject_cast<CUseResultDlg *>(dlg.pageHost()->CurrentPage()))
        SaveImage(result->ReadingPicture(), "shared-reading");

    CUseAdviceDlg advice(app, &dlg);
    SaveModal(advice, "advice", [&] { return advice.exec(); });
    CUseScoreDlg score(app, &dlg);
    QTimer::singleShot(4500, &score, [&] { // the bars have grown to their heights
        Save(score, "score");
        score.done(1);
    });
    score.exec();

    // The README's shared picture: 益 (巽 over 震), line 5, for 2026-12-14.
    app.SetTargetDate(COleDateTime(2026, 12, 14));
    app.SetCurrentRecord(5, 4, 5, "时间起卦法", "无");
    SaveImage(CUseResultDlg(app, &dlg, true).ReadingPicture(), "shared-reading-2026");

    for (const auto &[button, name] : {std::pair{"1002", "page-16-history"}, std::pair{"1001", "page-17-profile"}}) {
        dlg.m_page = 0; // no question before leaving
        dlg.findChild<QAbstractButton *>(button)->click();
        Wait(700);
        Save(dlg, name);
    }

    // A season of predictions with their outcomes, for the statistics page and the outcome dialog.
    {
        COleDateTime day(2011, 6, 1);
        for (int i = 0; i < 60; ++i) {
            while (day.GetDayOfWeek() == 1 || day.GetDayOfWeek() == 7)
                day = COleDateTime(day.m_dt + 1);
            app.SetTargetDate(day);
            app.SetCurrentRecord(i % 8 + 1, (i * 3) % 8 + 1, i % 6 + 1, "时间起卦法", i % 3 ? "无" : "股票代码：600036");
            app.SaveCurrentRecord();
            day = COleDateTime(day.m_dt + 1);
        }
        // The market's outcomes from an index file, the stock's typed but for a halted day.
        std::vector<JournalRow> rows;
        app.m_journal.ReadAll(rows);
        unsigned seed = 7;
        std::vector<ImportWrite> market;
        long long halted = 0;
        for (const JournalRow &row : rows) {
            if (row.record.obj_date.GetYear() != 2011 || row.record.obj_date.GetMonth() >= 9)
                continue;
            seed = seed * 1103515245u + 12345u;
            const double change = static_cast<double>(static_cast<int>((seed >> 16) % 600) - 290) / 100.0;
            if (PredictionTarget(row.record).empty())
                market.push_back({row.id, false, change});
            else if (halted == 0 && row.record.obj_date.GetMonth() == 7)
                halted = row.id;
            else
                app.SetOutcome(row.id, change);
        }
        app.ImportOutcomes(market, "SH#000001.txt");
        app.ImportOutcomes({{halted, true, 0}}, "SH#600036.txt");
        app.LoadHistory();
        app.m_journal.ReadAll(rows);
        COutcomeDlg outcome(app, rows[3], &dlg);
        SaveModal(outcome, "outcome-dialog", [&] { return outcome.exec(); });
        rows[5].has_outcome = false;
        COutcomeDlg fresh(app, rows[5], &dlg);
        SaveModal(fresh, "outcome-dialog-new", [&] { return fresh.exec(); });
        // The import's questions: a file that says what it is, one that names nothing, and the
        // preview of an unadjusted stock file with a prediction in every state.
        PriceInstrument stock;
        stock.code = "600036";
        stock.exchange = 'H';
        stock.certain = true;
        stock.target = "600036";
        stock.name = "招商银行";
        CImportTargetDlg target(services, PredictionTargets(rows), stock, QStringLiteral("SH#600036.txt"), &dlg);
        SaveModal(target, "import-target", [&] { return target.Choose() ? 1 : 2; });
        CImportTargetDlg unnamed(services, PredictionTargets(rows), PriceInstrument{}, QStringLiteral("行情.csv"), &dlg);
        SaveModal(unnamed, "import-target-unnamed", [&] { return unnamed.Choose() ? 1 : 2; });
        // An unadjusted export of 招商银行 in 通达信's shape, a prediction on each kind of day.
        const char *days[][2] = {{"2011/06/30", "12.80"}, {"2011/07/01", "12.97"}, {"2011/07/04", "13.03"},
                                 {"2011/07/05", "12.91"}, {"2011/07/06", "停牌"},  {"2011/07/07", "13.20"},
                                 {"2011/07/08", "6.60"},  {"2011/07/12", "6.52"},  {"2011/07/13", "6.60"},
                                 {"2011/07/14", "6.62"}};
        std::string text = "600036 招商银行 日线 不复权\n日期\t开盘\t收盘\n";
        for (const auto &d : days)
            text += std::string(d[0]) + "\t" + d[1] + "\t" + d[1] + "\n";
        PriceFileResult file = ReadPriceText(text, "SH#600036.txt");
        std::vector<JournalRow> previewRows;
        for (int day : {1, 4, 5, 6, 8, 9, 11, 12, 14}) {
            JournalRow row;
            row.id = day;
            row.record.obj_date = COleDateTime(2011, 7, day);
            row.record.peihe_way = "股票代码：600036";
            previewRows.push_back(row);
        }
        previewRows[1].has_outcome = true; // an imported value, replaced once the answer is yes
        previewRows[1].change = 0.45;
        previewRows[2].has_outcome = previewRows[2].by_hand = true; // a typed value
        previewRows[2].change = -0.90;
        const ExchangeDays &calendar = ExchangeDays::Table();
        const std::vector<ImportRow> importRows = ImportRows(previewRows);
        CImportPreviewDlg previewDlg(importRows, file, calendar, QStringLiteral("SH#600036.txt"), &dlg);
        SaveModal(previewDlg, "import-preview", [&] { return previewDlg.Run() ? 1 : 2; });
        PriceFileResult answered = ReadPriceText(text, "SH#600036.txt");
        CImportPreviewDlg yesDlg(importRows, answered, calendar, QStringLiteral("SH#600036.txt"), &dlg);
        yesDlg.adjusted()->setCurrentIndex(1);
        SaveModal(yesDlg, "import-preview-adjusted", [&] { return yesDlg.Run() ? 1 : 2; });
        dlg.m_page = 0;
        dlg.findChild<QAbstractButton *>("1009")->click();
        Wait(300);
        Save(dlg, "page-18-journal");
        if (auto *filter = dlg.pageHost()->CurrentPage()->findChild<QComboBox *>("1110"); filter && filter->count() > 2) {
            filter->setCurrentIndex(2);
            Wait(100);
            Save(dlg, "page-18-journal-stock");
        }

        // The journal under a reading's ratings: in the score window, and on a saved reading's page.
        CUseScoreDlg journalScore(app, &dlg);
        QTimer::singleShot(4500, &journalScore, [&] {
            Save(journalScore, "score-journal");
            journalScore.done(1);
        });
        journalScore.exec();
        dlg.findChild<QAbstractButton *>("1002")->click();
        Wait(300);
        Save(dlg, "page-16-history-journal");
        // A row picked: view, delete and the outcome button show, the label names the row.
        if (auto *list = dlg.pageHost()->CurrentPage()->findChild<QTreeWidget *>("1085");
            list && list->topLevelItemCount() > 4) {
            list->setCurrentItem(list->topLevelItem(4));
            Wait(100);
            Save(dlg, "page-16-history-selected");
            dlg.pageHost()->CurrentPage()->findChild<QAbstractButton *>("1087")->click(); // view
            Wait(300);
            Save(dlg, "page-15-result-viewing");
        }
    }

    // The setup dialog in a later year.
    services.m_now = COleDateTime(2026, 12, 14, 9, 30, 0);
    CSelectDateDlg later(app, &dlg);
    SaveModal(later, "setup-dialog-2026", [&] { return later.exec(); });
    services.m_now = COleDateTime(2011, 10, 4, 9, 30, 0);

    CAboutBox about(app, &dlg);
    SaveModal(about, "about", [&] { return about.exec(); });

    CAskDlg question(&dlg);
    question.m_text = QStringLiteral("\r\n\r\n\r\n     是否要中止当前的起卦预测过程？");
    SaveModal(question, "ask-question", [&] { return question.exec(); });
    CAskDlg notice(&dlg);
    notice.m_only_ok = true;
    notice.m_text = QStringLiteral("\r\n    预测结果已经保存。\r\n\r\n    您可以在【以往预测】中查看保存过的预测结果。");
    SaveModal(notice, "ask-notice", [&] { return notice.exec(); });
    CAskDlg backupFailed(&dlg);
    backupFailed.m_only_ok = true;
    backupFailed.m_text = QString::fromUtf8(CPredictApp::kBackupFailed)
                              .replace("%1", QStringLiteral("/home/zhang/.local/share/tanvel/backup"));
    SaveModal(backupFailed, "ask-backup-failed", [&] { return backupFailed.exec(); });
    // The notices about the database's files, with paths as long as a user's.
    const std::string database = "/home/zhang/tanvel/tanvel.mdb";
    const std::string kept = "/home/zhang/tanvel/tanvel-20111004-102547.mdb";
    const std::string dataHome = "/home/zhang/.local/share/tanvel/tanvel.mdb";
    RowLedger::MergeCounts merged;
    merged.added = 12;
    merged.removed = 1;
    merged.updated = 3;
    const struct {
        const char *name;
        std::string text;
        bool onlyOk;
    } databaseNotices[] = {
        {"ask-database-damaged", CPredictApp::Fill(CPredictApp::kDamaged, database, "1228", "1234"), false},
        {"ask-database-damaged-no-backup", CPredictApp::Fill(CPredictApp::kDamagedNoBackup, database, "1228"), false},
        {"ask-database-recovered", CPredictApp::Fill(CPredictApp::kRecovered, "1228", "6", "1234", kept), true},
        {"ask-database-kept", CPredictApp::Fill(CPredictApp::kDamagedKept, kept), true},
        {"ask-database-not-written", CPredictApp::Fill(CPredictApp::kNotWriting, database), true},
        {"ask-database-busy", CPredictApp::Fill(CPredictApp::kBusy, database), true},
        {"ask-merged-backup", CPredictApp::MergedText(CPredictApp::kMergedBackup, merged, 1246), true},
        {"ask-offer-backup",
         CPredictApp::Fill(CPredictApp::kOfferBackup, "1234", "2011-10-04", "87", "2010-06-18"), false},
        {"ask-other-backup-kept",
         CPredictApp::Fill(CPredictApp::kOtherBackupKept,
                           "/home/zhang/.local/share/tanvel/backup/tanvel-0123456789abcdef-20111004-102547.bak"),
         true},
        {"ask-merged-other-copy", CPredictApp::MergedText(CPredictApp::Fill(CPredictApp::kMergedOtherCopy, dataHome), merged, 1246),
         true},
        {"ask-offer-other-copy", CPredictApp::Fill(CPredictApp::kOfferOtherCopy, "/opt/tanvel/tanvel.mdb", "87", "2010-06-18"),
         false},
        {"ask-previous-backup-kept",
         CPredictApp::Fill(CPredictApp::kPreviousKept,
                           "/home/zhang/.local/share/tanvel/backup/tanvel-0123456789abcdef-20111004-102547.bak.1"),
         true},
        {"ask-merged-chosen", CPredictApp::MergedText(CPredictApp::Fill(CPredictApp::kMergedChosen, "/home/zhang/tanvel-1.8"),
                                                      merged, 1234),
         true},
        {"ask-read-only", CPredictApp::Fill(CPredictApp::kReadOnly, database), true},
        {"ask-picture-saved", CPredictApp::Fill(CUseResultDlg::kPictureSaved, "/home/zhang/图片/周易Quillon-2026-12-14-益.png"), true},
    };
    for (const auto &n : databaseNotices) {
        CAskDlg notice(&dlg);
        notice.m_only_ok = n.onlyOk;
        notice.m_text = QString::fromStdString(n.text);
        SaveModal(notice, n.name, [&] { return notice.exec(); });
    }
    // A new folder's list of the other folders' backups.
    CChooseCopyDlg choose(CPredictApp::kChooseCopy,
                          {{"/home/zhang/tanvel-1.8", "/home/zhang/.local/share/tanvel/backup/tanvel-0123456789abcdef.bak", 1234,
                            "2011-10-04 09:30"},
                           {"/media/zhang/U盘/软件/股票工具/周易/tanvel-1.7-绿色版", "/home/zhang/.local/share/tanvel/backup/tanvel-fedcba9876543210.bak",
                            87, "2010-06-18 21:05"},
                           {"", "/home/zhang/.local/share/tanvel/tanvel.bak", 12, "2009-02-01 08:00"}},
                          &dlg);
    SaveModal(choose, "choose-copy", [&] { return choose.Choose(); });

    CHelpWindow help(QString::fromStdString(folder + "/help.chm"));
    help.show();
    Save(help, "help");

    // The system's own boxes as the profile import and the services show them, in Qt's Chinese.
    QFileDialog files(&dlg, QString(), QString::fromStdString(folder));
    files.setOption(QFileDialog::DontUseNativeDialog);
    CUsePlayerDlg::PrepareImportDialog(files);
    SaveModal(files, "file-dialog", [&] { return files.exec(); });
    QMessageBox warning(QMessageBox::Warning, QStringLiteral("tanvel"),
                        QStringLiteral("Unable to open hyperlink:\n\nThere is no application associated\n"
                                       "with the given filename extension."),
                        QMessageBox::Ok, &dlg);
    SaveModal(warning, "message-box", [&] { return warning.exec(); });

    fs::remove_all(folder);
    return 0;
}
