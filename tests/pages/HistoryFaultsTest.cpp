// The saved predictions through the real main window and pages, where a user has lost them before:
// two copies of one folder that both took new predictions, a copy brought back over the database,
// damage found while the program runs, a new program folder beside the old one's backup, a backup
// gone bad while in step, a kill right after damaged file was kept aside, and the user declining
// the damage question. Nothing saved may be missing afterwards, and nothing may be reported saved
// that is not.

#include "CMainDlg.h"
#include "CPageHost.h"
#include "CPages.h"
#include "CPredictApp.h"
#include "CScriptedServices.h"
#include "CSwitchPageEvent.h"
#ifndef _WIN32 // the kill below is a forked child's
#include "ChildRun.h"
#endif
#include "DamagedFiles.h"
#include "TempFolder.h"
#include "TestLocations.h"
#include "WaitFor.h"
#include "CUseResultDlg.h"
#include "journal/CUseJournalDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

using namespace tanvel;

namespace {

std::string Code(int code)
{
    return "股票代码：" + std::to_string(code);
}

std::vector<std::string> Codes(std::vector<int> codes)
{
    std::sort(codes.begin(), codes.end());
    std::vector<std::string> texts;
    for (int code : codes)
        texts.push_back(Code(code));
    return texts;
}

// One run of the program on a program folder: its window and pages, started as the program starts
// once the window is on the screen, left through the exit button.
class Program {
public:
    Program(const std::string &folder, const DataLocations &where, COleDateTime now = {2026, 7, 20, 18, 0, 0})
        : app(services, folder, where), pages(app), dlg(app, pages)
    {
        services.m_now = now;
    }
    Program(const std::string &folder, const std::string &home) : Program(folder, LocationsFor(folder, home)) {}

    void Start()
    {
        dlg.show();
        app.OpenDatabase();
    }

    // A prediction for a day of July 2026 with the stock code, saved with the result page's button;
    // whether the page said it was saved.
    bool Save(int code, int day = 6)
    {
        app.SetTargetDate(COleDateTime(2026, 7, day));
        app.SetCurrentRecord(code % 8 + 1, code / 8 % 8 + 1, code % 6 + 1, "数字起卦法", Code(code));
        Post(kStepConfirm, kStepResult);
        EXPECT_EQ(dlg.m_page, kStepResult);
        const std::size_t asked = services.m_questions.size();
        Button("1016")->click();
        const bool said = std::find(services.m_questions.begin() + static_cast<long>(asked), services.m_questions.end(),
                                    CUseResultDlg::kSavedText) != services.m_questions.end();
        Post(kStepResult, kStepNone);
        return said;
    }

    // The stock codes the history page lists, in code order.
    std::vector<std::string> Listed()
    {
        dlg.findChild<QAbstractButton *>("1002")->click();
        std::vector<std::string> codes;
        if (auto *list = dlg.pageHost()->CurrentPage()->findChild<QTreeWidget *>("1085"))
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                codes.push_back(list->topLevelItem(i)->text(7).toStdString());
        Post(kStepHistory, kStepNone);
        std::sort(codes.begin(), codes.end());
        return codes;
    }

    void Exit()
    {
        services.m_answers.push_front(1);
        dlg.findChild<QAbstractButton *>("1006")->click();
    }

    bool Said(const std::string &part) const
    {
        return std::any_of(services.m_questions.begin(), services.m_questions.end(),
                           [&](const std::string &q) { return q.find(part) != std::string::npos; });
    }

    QAbstractButton *Button(const char *id)
    {
        QWidget *page = dlg.pageHost()->CurrentPage();
        return page ? page->findChild<QAbstractButton *>(id) : nullptr;
    }

    void Post(int from, int to)
    {
        QCoreApplication::postEvent(&dlg, new CSwitchPageEvent(from, to));
        QCoreApplication::sendPostedEvents(&dlg);
    }

    CScriptedServices services;
    CPredictApp app;
    CPages pages;
    CMainDlg dlg;
};

// Stock codes from first on, count of them.
std::vector<int> Many(int first, int count)
{
    std::vector<int> codes;
    for (int i = 0; i < count; ++i)
        codes.push_back(first + i);
    return codes;
}

// Runs a program that saves the codes and exits.
void SaveRun(const std::string &folder, const DataLocations &where, const std::vector<int> &codes)
{
    Program p(folder, where);
    p.Start();
    for (int code : codes)
        EXPECT_TRUE(p.Save(code));
    p.Exit();
}

void Copy(const std::string &from, const std::string &to)
{
    // Removed first: MinGW's library refuses to copy over an existing file even when told to.
    std::filesystem::remove(to);
    std::filesystem::copy_file(from, to);
}

// 1. Two copies of one folder take new predictions: a laptop and a stick carried to another
// computer, or the per-user copy of a read-only program folder and the folder itself. One copy's
// file is brought back over the other's: the rows saved meanwhile on either side all stay, and
// after more saves they are still in the files.
TEST(HistoryFaults, TwoCopiesOfOneFolderKeepEveryNewRow)
{
    for (const bool stick : {true, false}) {
        SCOPED_TRACE(stick ? "a stick" : "the per-user copy copied back");
        TempFolder program, home, stickFolder, otherHome;
        const DataLocations here = LocationsFor(program.path(), home.path());
        const std::string database = CPredictApp::DatabasePath(program.path());
        SaveRun(program.path(), here, {600001, 600002});
        if (stick) {
            Copy(database, CPredictApp::DatabasePath(stickFolder.path()));
            SaveRun(program.path(), here, {600003});
            SaveRun(stickFolder.path(), LocationsFor(stickFolder.path(), otherHome.path()), {700001});
            Copy(CPredictApp::DatabasePath(stickFolder.path()), database);
        } else {
            const DataLocations perUser = InDataHome(program.path(), home.path());
            SaveRun(program.path(), perUser, {700001});
            SaveRun(program.path(), here, {600003});
            Copy(CPredictApp::DatabasePath(perUser.dataFolder), database); // as the notice suggested
        }
        {
            Program p(program.path(), here);
            p.Start();
            EXPECT_EQ(p.Listed(), Codes({600001, 600002, 600003, 700001}));
            EXPECT_TRUE(p.Save(600004));
            p.Exit();
        }
        SaveRun(program.path(), here, {600005});
        Program p(program.path(), here);
        p.Start();
        EXPECT_EQ(p.Listed(), Codes({600001, 600002, 600003, 600004, 600005, 700001}));
        EXPECT_TRUE(p.services.m_questions.empty()) << "nothing left to tell: " << p.services.m_questions.front();
    }
}

// 2. A copy of the database brought back over it: one that counted fewer changes but holds rows
// the backup lacks; or an older copy written over the database while the program runs, then a
// save. Every row of both stays.
TEST(HistoryFaults, ACopyBroughtBackOverTheDatabaseLosesNothing)
{
    {
        SCOPED_TRACE("a copy that counted fewer changes");
        TempFolder program, home, stickFolder, otherHome;
        const DataLocations here = LocationsFor(program.path(), home.path());
        const std::string database = CPredictApp::DatabasePath(program.path());
        SaveRun(program.path(), here, {600001});
        Copy(database, CPredictApp::DatabasePath(stickFolder.path()));
        SaveRun(program.path(), here, {600002, 600003, 600004});
        SaveRun(stickFolder.path(), LocationsFor(stickFolder.path(), otherHome.path()), {700001});
        Copy(CPredictApp::DatabasePath(stickFolder.path()), database);
        Program p(program.path(), here);
        p.Start();
        EXPECT_EQ(p.Listed(), Codes({600001, 600002, 600003, 600004, 700001}));
    }
    {
        SCOPED_TRACE("an older copy written over the running program's database");
        TempFolder program, home;
        const DataLocations here = LocationsFor(program.path(), home.path());
        const std::string database = CPredictApp::DatabasePath(program.path());
        SaveRun(program.path(), here, {600001});
        const std::string older = FileBytes(database);
        SaveRun(program.path(), here, {600002});
        {
            Program p(program.path(), here);
            p.Start();
            std::ofstream(database, std::ios::binary | std::ios::trunc) << older;
            EXPECT_TRUE(p.Save(700001));
            p.Exit();
        }
        SaveRun(program.path(), here, {600003});
        Program p(program.path(), here);
        p.Start();
        EXPECT_EQ(p.Listed(), Codes({600001, 600002, 600003, 700001}));
    }
}

// 3. The database is damaged while the program runs, and the damage is found when a save or an
// import is backed up; the user lets the program rebuild it. What the page reports is what the
// database holds.
TEST(HistoryFaults, DamageFoundAfterASaveOrAnImportKeepsWhatWasReported)
{
    for (const bool import : {false, true}) {
        SCOPED_TRACE(import ? "an import" : "a save");
        TempFolder program, home;
        const DataLocations here = LocationsFor(program.path(), home.path());
        const std::string database = CPredictApp::DatabasePath(program.path());
        SaveRun(program.path(), here, Many(600101, 60)); // none of them 600036

        Program p(program.path(), here);
        p.Start();
        if (import) {
            // Two predictions of 600036, on 2026-07-06 and -07: the file gives both days.
            EXPECT_TRUE(p.Save(600036, 6));
            EXPECT_TRUE(p.Save(600036, 7));
        }
        // A bad sector where neither a save nor an import reads or writes: only the backup's check finds it.
        ASSERT_TRUE(ZeroPageOf(database, "data_history_renumbered"));
        p.services.m_answers = {1};
        if (!import) {
            const bool said = p.Save(700001);
            EXPECT_TRUE(p.Said(database)) << "the damage was told";
            EXPECT_TRUE(said);
            EXPECT_TRUE(p.app.m_history.IsOpen());
            const std::vector<std::string> listed = p.Listed();
            EXPECT_EQ(std::count(listed.begin(), listed.end(), Code(700001)), said ? 1 : 0)
                << "reported saved exactly when it is in the database";
            p.Exit();
            Program again(program.path(), here);
            again.Start();
            const std::vector<std::string> after = again.Listed();
            EXPECT_EQ(std::count(after.begin(), after.end(), Code(700001)), said ? 1 : 0);
            EXPECT_GE(after.size(), 60u) << "the backup's rows are all there";
            continue;
        }
        const std::string prices = program.file("history_A_stock_k_data.csv");
        std::ofstream(prices, std::ios::binary) << "date,code,close,tradestatus,pctChg\n"
                                                   "2026-07-06,sh.600036,17.00,1,0.59\n2026-07-07,sh.600036,17.10,1,0.59\n";
        p.dlg.findChild<QAbstractButton *>("1002")->click();
        p.Button("1095")->click(); // 结果统计
        ASSERT_TRUE(WaitFor([&] { return p.dlg.m_page == kStepJournal; }));
        auto *stats = qobject_cast<CUseJournalDlg *>(p.dlg.pageHost()->CurrentPage());
        ASSERT_NE(stats, nullptr);
        stats->m_open_file = [&] { return QString::fromStdString(prices); };
        // The target question and the preview come up inside the click: each is confirmed.
        int confirmed = 0;
        QTimer poll;
        QPointer<QWidget> last;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog || dialog == last)
                return;
            last = dialog;
            if (auto *ok = dialog->findChild<QAbstractButton *>("1")) {
                ++confirmed;
                ok->click();
            }
        });
        poll.start(5);
        const std::size_t asked = p.services.m_questions.size();
        p.Button("1101")->click();
        poll.stop();
        ASSERT_EQ(confirmed, 2);
        const bool reported = std::any_of(p.services.m_questions.begin() + static_cast<long>(asked), p.services.m_questions.end(),
                                          [](const std::string &q) { return q.find("已写入 2 条") != std::string::npos; });
        EXPECT_TRUE(reported) << (p.services.m_questions.empty() ? std::string() : p.services.m_questions.back());
        std::vector<JournalRow> rows;
        ASSERT_TRUE(p.app.m_journal.ReadAll(rows));
        const auto withOutcome = std::count_if(rows.begin(), rows.end(), [](const JournalRow &r) { return r.has_outcome; });
        EXPECT_EQ(withOutcome, reported ? 2 : 0) << "reported written exactly when the outcomes are in the database";
    }
}

// 4. A new version unpacked into a new folder, the old folder removed: the old folder's backup is
// offered with its folder, its rows and its last change, and taken in when chosen.
TEST(HistoryFaults, ANewFolderIsOfferedTheOldFoldersBackup)
{
    TempFolder home, old, fresh;
    SaveRun(old.path(), LocationsFor(old.path(), home.path()), {600001, 600002});
    std::filesystem::remove_all(old.path());

    Program p(fresh.path(), home.path());
    p.services.m_copy_answers = {0};
    p.Start();
    ASSERT_EQ(p.services.m_copy_offers.size(), 1u);
    ASSERT_EQ(p.services.m_copy_offers[0].size(), 1u);
    const CServices::CopyChoice &offered = p.services.m_copy_offers[0][0];
    EXPECT_EQ(offered.folder, old.path());
    EXPECT_EQ(offered.rows, 2);
    EXPECT_EQ(offered.lastChange, "2026-07-20 18:00");
    EXPECT_EQ(p.Listed(), Codes({600001, 600002}));
    p.Exit();

    Program again(fresh.path(), home.path());
    again.Start();
    EXPECT_TRUE(again.services.m_copy_offers.empty()) << "a folder with rows is offered nothing";
}

// 5. The backup goes bad on the disk while it is in step with the database: the next backup never
// pushes the good previous generation out for it.
TEST(HistoryFaults, ABackupGoneBadNeverPushesOutTheGoodOne)
{
    TempFolder program, home;
    const DataLocations here = LocationsFor(program.path(), home.path());
    std::vector<int> codes = Many(600001, 60);
    SaveRun(program.path(), here, codes);
    const std::string previous = PreviousBackupPath(here.backupPath);
    ASSERT_TRUE(HistoryStore::Inspect(previous, false, true).usable());
    // A bad sector among the backup's older rows: its counts and names still read.
    ASSERT_TRUE(DamagePageHolding(here.backupPath, "data_history", 20));
    SaveRun(program.path(), here, {600061});
    EXPECT_TRUE(HistoryStore::Inspect(previous, false, true).usable()) << "a good previous generation";
    EXPECT_TRUE(HistoryStore::Inspect(here.backupPath, false, true).usable());

    std::filesystem::remove(CPredictApp::DatabasePath(program.path()));
    codes.push_back(600061);
    Program p(program.path(), here);
    p.Start();
    std::vector<std::string> expected;
    for (int code : codes)
        expected.push_back(Code(code));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(p.Listed(), expected);
}

#ifndef _WIN32
// The program ends the moment the notice after a damaged database was kept aside comes up.
class KilledAtTheNotice : public CScriptedServices {
public:
    int ask(const std::string &text, bool onlyOk) override
    {
        if (onlyOk)
            ::kill(::getpid(), SIGKILL);
        return CScriptedServices::ask(text, onlyOk);
    }
};

// 6. The program is killed right after it kept the damaged database aside: every later start names
// the kept file until the user has seen the notice.
TEST(HistoryFaults, AKillRightAfterTheDamagedFileWasKeptAsideStillNamesIt)
{
    TempFolder program, home;
    const DataLocations here = LocationsFor(program.path(), home.path());
    const std::string database = CPredictApp::DatabasePath(program.path());
    SaveRun(program.path(), here, Many(600001, 60));
    ASSERT_TRUE(DamagePageHolding(database, "data_history", 20));

    const ChildRun run = RunInChild([&](int fd) {
        KilledAtTheNotice services;
        services.m_answers = {1};
        CPredictApp app(services, program.path(), here);
        Tell(fd, "starting", "yes");
        app.OpenDatabase();
    });
    ASSERT_TRUE(KilledBySigkill(run.status)) << "status " << run.status;
    std::string kept;
    for (const auto &e : std::filesystem::directory_iterator(program.path()))
        if (e.path().filename().string().starts_with("tanvel-") && e.path().extension() == ".mdb")
            kept = e.path().string();
    ASSERT_FALSE(kept.empty()) << "the damaged file was kept aside";

    {
        Program p(program.path(), here);
        p.Start();
        EXPECT_TRUE(p.Said(kept));
        EXPECT_GE(p.Listed().size(), 59u);
        p.Exit();
    }
    Program p(program.path(), here);
    p.Start();
    EXPECT_FALSE(p.Said(kept)) << "seen once, told once";
}
#endif

// 7. The user declines the damage question: nothing is ever written into the damaged file, no save
// is reported that is not kept, and the question names what each side still holds. Accepted at the
// next start, every row the damaged file still holds and every row of the backup is there.
TEST(HistoryFaults, DecliningTheDamageQuestionNeverWritesIntoTheDamagedFile)
{
    TempFolder program, home;
    const DataLocations here = LocationsFor(program.path(), home.path());
    const std::string database = CPredictApp::DatabasePath(program.path());
    SaveRun(program.path(), here, Many(600001, 60));
    {
        Program p(program.path(), here);
        p.Start();
        p.services.m_copy_fails = true; // this save reaches no backup: only the damaged file will have it
        EXPECT_TRUE(p.Save(700001));
        p.Exit();
    }
    ASSERT_TRUE(DamagePageHolding(database, "data_history", 20));
    const std::string damaged = FileBytes(database);
    const std::string backup = FileBytes(here.backupPath);
    {
        Program p(program.path(), here);
        p.services.m_answers = {2};
        p.Start();
        EXPECT_FALSE(p.Save(700002)) << "no save is reported that is not kept";
        p.Exit();
        EXPECT_EQ(FileBytes(database), damaged) << "nothing written into the damaged file";
        EXPECT_EQ(FileBytes(here.backupPath), backup);
    }
    Program p(program.path(), here);
    p.services.m_answers = {1};
    p.Start();
    ASSERT_FALSE(p.services.m_questions.empty());
    const std::string &question = p.services.m_questions.front();
    EXPECT_NE(question.find("60 条"), std::string::npos) << "the backup's rows: " << question;
    const std::vector<std::string> listed = p.Listed();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), Code(700001)), 1) << "the row only the damaged file had";
    EXPECT_EQ(std::count(listed.begin(), listed.end(), Code(700002)), 0);
    EXPECT_EQ(listed.size(), 61u);
}

} // namespace
