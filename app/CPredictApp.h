#pragma once

// The application object: the state of the prediction in progress, the saved predictions and the
// outside world, in one place that every page reads and calls. Nothing here needs a window, so a
// whole reading is built, saved and reloaded in tests.

#include "casting/CGuaEngine.h"
#include "CServices.h"
#include "DatabaseFiles.h"
#include "casting/HistoryRecord.h"
#include "HistoryStore.h"
#include "JournalStore.h"
#include "RowLedger.h"
#include "calendar/LunarDate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tanvel {

// The state of one prediction that the pages share.
struct PredictionState {
    COleDateTime m_obj_date;   // the target trading date
    LunarDate m_calendar;      // m_obj_date in the traditional reckoning
    std::string m_sex;         // "男" or "女"
    std::string m_shengxiao;   // "鼠" … "猪"
    std::unique_ptr<CGuaEngine> m_pZhuGua; // main, mutual and changed hexagram of the current reading
    std::unique_ptr<CGuaEngine> m_pHuGua;
    std::unique_ptr<CGuaEngine> m_pBianGua;
    HistoryRecord m_current;   // the record of the prediction in progress
    long long m_viewed_id = 0; // the saved prediction opened again (its hidden key); 0 for a new one
};

class CPredictApp : public PredictionState {
public:
    static constexpr const char *kDatabaseName = "tanvel.mdb";
    static constexpr const char *kConnectFailed = "连接数据库失败!";
    static constexpr const char *kFileMissing = "文件不存在！";
    static constexpr std::size_t kMaxTextFile = 50000;
    // A database larger than this (some 100,000 predictions) is backed up at the exit and at the
    // start, not after every change: the check of each copy would take a good part of a second.
    static constexpr std::uintmax_t kLargestBackupAtEveryChange = 8u << 20;
    // Notices of the program's own message dialog about the database's files; "%1" is a path.
    static constexpr const char *kBackupFailed = "\r\n  数据库的备份无法写入这个文件夹：\r\n  %1\r\n\r\n"
                                                 "  已保存的预测结果仍在数据库中，不受影响。\r\n"
                                                 "  请检查该文件夹能否写入、磁盘是否已满。";
    static constexpr const char *kNoBackup = "\r\n\r\n  找不到您的主目录（没有设置 HOME），\r\n"
                                             "  本次运行不备份数据库。";
    static constexpr const char *kReadOnly = "\r\n  数据库文件无法写入：\r\n  %1\r\n\r\n"
                                             "  可以查看以往的预测，但不能保存\r\n  新的预测结果，也不能删除记录。";
    static constexpr const char *kBusy = "\r\n  数据库文件正被另一个程序使用：\r\n  %1\r\n\r\n"
                                         "  等了几秒仍未释放。本次运行不打开\r\n  数据库，也不用备份恢复它。\r\n"
                                         "  请关闭那个程序，再重新启动 tanvel。";
    // A question: 【确定】 makes a new database of what the damaged file ("%1") still holds ("%2"
    // predictions) and the last good backup ("%3"); 【取消】 leaves the program without a database
    // it writes to.
    static constexpr const char *kDamaged = "\r\n  数据库文件已损坏：\r\n  %1\r\n"
                                            "  仍能读出 %2 条，备份中有 %3 条。\r\n"
                                            "  【确定】两者合并成新的数据库，损坏的\r\n"
                                            "  文件改名留在原处。【取消】本次运行\r\n"
                                            "  不写入数据库。";
    static constexpr const char *kDamagedNoBackup = "\r\n  数据库文件已损坏：\r\n  %1\r\n"
                                                    "  仍能读出 %2 条，没有完好的备份。\r\n"
                                                    "  【确定】用它们建立新的数据库，损坏的\r\n"
                                                    "  文件改名留在原处。【取消】本次运行\r\n"
                                                    "  不写入数据库。";
    // After 【确定】: "%1" predictions read from the damaged file, "%2" added from the backup, "%3"
    // in all, "%4" the damaged file's new name.
    static constexpr const char *kRecovered = "\r\n  已建立新的数据库：仍能读出 %1 条，\r\n"
                                              "  从备份补回 %2 条，共 %3 条。\r\n\r\n"
                                              "  损坏的文件没有删除，改名为：\r\n  %4";
    // Recorded before the damaged file is moved, so that a run ending before kRecovered is shown
    // still names it at the next start.
    static constexpr const char *kDamagedKept = "\r\n  数据库文件损坏过，已建立新的数据库。\r\n\r\n"
                                                "  损坏的文件没有删除，改名为：\r\n  %1";
    // A change asked for while the damaged file is kept ("%1").
    static constexpr const char *kNotWriting = "\r\n  数据库文件已损坏，这次的改动没有保存：\r\n  %1\r\n\r\n"
                                               "  本次运行不写入损坏的文件。重新启动后，\r\n"
                                               "  在询问时点击【确定】，即可用仍能读出\r\n"
                                               "  的记录和备份建立新的数据库。";
    // The backup in this folder's backup's place is another database's: "%1" and "%2" the
    // database's predictions and the day of its last change, "%3" and "%4" the backup's.
    static constexpr const char *kOfferBackup = "\r\n  备份与数据库不是同一份：\r\n"
                                                "  数据库 %1 条，最后改动 %2；\r\n"
                                                "  备份 %3 条，最后改动 %4。\r\n\r\n"
                                                "  【确定】把备份中的记录合并进来；\r\n"
                                                "  【取消】不合并，备份改名留存。";
    static constexpr const char *kOtherBackupKept = "\r\n  原来的备份与数据库不是同一份，没有\r\n"
                                                    "  合并。它没有删除，改名为：\r\n  %1";
    // The other copy of the user's database ("%1", beside the program or in the data home) is
    // another database: "%2" its predictions, "%3" the day of its last change.
    static constexpr const char *kOfferOtherCopy = "\r\n  另一份数据库中有这里没有的记录：\r\n  %1\r\n"
                                                   "  （%2 条，最后改动 %3）\r\n\r\n"
                                                   "  【确定】合并进现在使用的数据库；\r\n"
                                                   "  【取消】不合并，它有改动时再问。";
    // An older generation of the backup held predictions the new one lacks (rows deleted before
    // deletes were recorded): kept under "%1" rather than dropped.
    static constexpr const char *kPreviousKept = "\r\n  较早的一份备份中有现在的备份里没有的\r\n"
                                                 "  记录（也许是以前删除的），没有丢弃，\r\n"
                                                 "  改名为：\r\n  %1";
    // Told after a copy was taken in: the heading ("%1" the copy taken in), then each kind of change.
    static constexpr const char *kMergedBackup = "\r\n  数据库与它的备份已经合并，一条不少：\r\n";
    static constexpr const char *kMergedOtherCopy = "\r\n  已把另一份数据库合并进来（它保持原样）：\r\n"
                                                    "  %1\r\n";
    static constexpr const char *kMergedChosen = "\r\n  所选的备份已经合并进来：\r\n  %1\r\n";
    // Above the list of other folders' backups, for a folder that holds no prediction yet.
    static constexpr const char *kChooseCopy = "这个文件夹里还没有预测记录。数据文件夹中有下面这些备份，"
                                               "可以选一份合并进来：";

    // programFolder: where the program's own files live (help, character files, first copies of
    // the user's files); backupPath: the database's backup copy outside the data folder;
    // dataFolder: where the user's files are written (database, "cur_user.txt", "exp.kx"), the
    // program's folder when empty.
    CPredictApp(CServices &services, std::string programFolder, std::string backupPath,
                std::string dataFolder = {});
    // As the program starts: the folders that ChooseDataLocations picked, with the backup of
    // earlier versions.
    CPredictApp(CServices &services, std::string programFolder, const DataLocations &data);

    // What a merge brought, as the user is told it: the heading (kMerged…, filled in), a line for
    // each kind of change, and the predictions there are now.
    static std::string MergedText(const std::string &heading, const RowLedger::MergeCounts &counts, int total);

    // A notice of the program with its "%1" … "%4" filled in.
    static std::string Fill(const char *text, const std::string &first = {}, const std::string &second = {},
                            const std::string &third = {}, const std::string &fourth = {});

    CServices &services() { return m_services; }
    const std::string &programFolder() const { return m_program_folder; }
    const std::string &dataFolder() const { return m_data_folder; }
    std::string databasePath() const;
    // The database file in a data folder.
    static std::string DatabasePath(const std::string &dataFolder);
    const std::string &backupPath() const { return m_backup_path; }

    // Start-up, once per run (later calls do nothing): removes what killed copies left, shows the
    // notices about files kept aside that were not seen yet, brings the program folder's database
    // along to a data folder of its own, checks the database with SQLite's own check and opens it.
    // The database and its backup are merged both ways when their digests differ (a backup in step
    // costs two small reads): the backup's rows, tombstones and later outcomes are taken in, the
    // user told afterwards; another database's backup is offered, with both counts and dates. The
    // other copy of the user's database is taken in likewise, and a database that holds nothing is
    // offered the backups of other folders. A damaged database is kept aside (renamed, never
    // written) and what it still holds is merged with the last good backup into a new one, or, when
    // the user declines, nothing is written at all in this run. A database that another program
    // keeps locked is waited for a few seconds, then left alone. "连接数据库失败!" when it cannot be
    // opened; the program runs on, with nothing saved. Then the backup is written when it is not in
    // step.
    void OpenDatabase();
    // Exit: close the database, then back it up if it changed since its last backup. Nothing opens
    // it again afterwards, not even an open that was still waiting for the window's first paint.
    void CloseDatabase();

    // A new target date: stored, then converted; "日期超出范围！" when the calendar cannot.
    void SetTargetDate(const COleDateTime &date);

    // Builds the reading of a cast (or of a saved prediction opened again) and fills m_current.
    // upper, lower 1..8 and line 1..6; the calendar must hold the target date.
    void SetCurrentRecord(int upper, int lower, int line, const std::string &methodText,
                          const std::string &combinationText);

    // Reads up to 50,000 bytes of the file of that name into text: the user's copy in the data
    // folder when there is one, else the program's.
    // "文件不存在！" and text unchanged when it cannot be opened; returns whether it was read.
    bool ReadTextFile(const std::string &name, std::string &text);

    // The saved predictions. A save or delete reports success only once the database open at that
    // moment holds it: a damaged database replaced in between gets the change carried into the new
    // one, or the change fails with "保存失败!". A change is backed up at once (a database over
    // kLargestBackupAtEveryChange at the exit). A backup is written from the database's rows and
    // whatever the backup in place holds that they lack, checked with SQLite's check, and only then
    // put in place; the backup before it stays as the previous generation, which is dropped only
    // for one that holds every identity of it. A backup that cannot be written takes nothing from
    // the change; the user is told once per run where it failed.
    bool SaveCurrentRecord();
    void LoadHistory() { m_history.LoadHistory(); }
    bool DeleteRecord(int position);

    HistoryStore m_history;

    // Outcomes of saved predictions. Like a save or delete, every change is read back and backed up
    // at once; a failed write shows "保存失败!".
    bool SetOutcome(long long id, double change);
    bool ClearOutcome(long long id);
    // An import's writes, source being the file's name: the number written, or -1 when nothing was.
    int ImportOutcomes(const std::vector<ImportWrite> &writes, const std::string &source);
    bool UndoLastImport(JournalStore::Undone &undone);
    JournalStore m_journal{m_history};

private:
    using FileState = HistoryStore::FileState;

    void RemoveUnfinishedCopies();
    void ShowKeptNotices();
    // False only when a copy it had to make failed; brought tells whether the program folder's
    // database was copied.
    bool BringProgramDatabaseAlong(bool &brought);
    // Asks about a damaged database; true when a new database of what it still holds and the last
    // good backup is open in its place. Otherwise it stays, opened only to be read.
    bool RecoverFromDamage();
    bool KeepDamaged();
    // Damage found in the running database or at the exit.
    void DamageFound();
    void MergeWithBackups();
    void MergeOtherCopy(bool broughtAlong);
    void OfferOtherFolders();
    // Takes a copy into the open database (which, holding nothing yet, becomes a copy of it).
    bool TakeIn(const StoredCopy &copy, RowLedger::MergeCounts &counts);
    // Renames a file aside, the notice naming it recorded before and shown after; the new name, or
    // empty when it could not be moved.
    std::string KeepAsideTold(const std::string &path, const char *notice);
    // The backup and its previous generation, newest first; none without a backup.
    std::vector<std::string> BackupGenerations() const;
    // The newest generation of the backup that opens (with check, that also passes the check),
    // with its state; nothing when neither does.
    std::optional<std::pair<std::string, FileState>> LastGoodBackup(bool check) const;
    // The digest of the open database (of the file when it is closed): the one it keeps, else read
    // from its ledger and kept for the next time, the ledger then given in read as well.
    bool DatabaseDigest(std::string &digest, StoredCopy *read = nullptr);
    // Writes the backup when the database moved on since the last one; a failure is told once per
    // run.
    bool Backup();
    void BackupAfterChange();
    bool BackupFailed();
    // An outcome change (write, by the row's key) that counts only once the database open after its
    // backup holds it (holds), written again into a database that replaced the one written.
    bool ChangeOutcome(long long id, const std::function<bool(long long id)> &write,
                       const std::function<bool(const JournalRow &row)> &holds);
    // A change asked for while nothing may be written: told, and refused.
    bool NothingWritten();
    // The notice in the program's own message dialog, "%1" … "%4" filled in.
    void Tell(const char *text, const std::string &first = {}, const std::string &second = {},
              const std::string &third = {}, const std::string &fourth = {});
    // The time for the name of a file kept aside.
    std::string Stamp();
    // The services' clock as the ledger's stamps.
    tanvel::Stamp Now();
    // When a copy last changed, "2026-05-01 14:30": its newest stamp, else its file's time.
    std::string LastChangeText(const Ledger &ledger, const std::string &file);

    // What the backup in place holds, as this run wrote or found it.
    struct KnownBackup {
        std::string digest;
        std::optional<Ledger> ledger; // when known without reading it
        bool checked = false;         // passed SQLite's check in this run
        bool coversPrevious = false;  // holds every identity of the previous generation
    };

    CServices &m_services;
    std::string m_program_folder;
    std::string m_backup_path;
    std::string m_old_backup_path;
    std::string m_data_folder;
    std::string m_other_data_folder;
    bool m_database_opened = false;
    bool m_told_backup_failed = false;
    // The database is damaged and the user kept it: it is only read, never written or copied.
    bool m_damaged = false;
    std::optional<KnownBackup> m_backed_up;
};

} // namespace tanvel
