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
#include "calendar/LunarDate.h"

#include <cstdint>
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
    // A question: 【确定】 restores the backup ("%2" is its number of rows).
    static constexpr const char *kDamaged = "\r\n  数据库文件已损坏：\r\n  %1\r\n\r\n"
                                            "  点击【确定】，用最近一次完好的备份\r\n  （%2 条预测记录）恢复，损坏的文件\r\n"
                                            "  改名留在原处；点击【取消】暂不恢复，\r\n  备份保持原样。";
    static constexpr const char *kDamagedNoBackup = "\r\n  数据库文件已损坏：\r\n  %1\r\n\r\n"
                                                    "  没有完好的备份可以恢复。仍能读出的\r\n  记录可以查看，"
                                                    "但本次运行不会用它\r\n  写备份。";
    static constexpr const char *kRestoredDamaged = "\r\n  已用备份恢复数据库。\r\n\r\n"
                                                    "  损坏的数据库文件没有删除，改名为：\r\n  %1";
    static constexpr const char *kRestoredNewer = "\r\n  数据库的备份比数据库文件新，\r\n  已用备份恢复。\r\n\r\n"
                                                  "  原来的数据库文件没有删除，改名为：\r\n  %1";
    static constexpr const char *kOtherBackupKept = "\r\n  原来的备份与现在的数据库文件对不上\r\n"
                                                    "  （也许数据库是从别处复制来的）。现在\r\n"
                                                    "  使用这个数据库，并为它重新备份。\r\n\r\n"
                                                    "  原来的备份没有删除，改名为：\r\n  %1";
    static constexpr const char *kOtherCopyHoldsRows = "\r\n  另一份数据库中有这里看不到的预测记录：\r\n  %1\r\n\r\n"
                                                       "  现在使用的是：\r\n  %2\r\n\r\n"
                                                       "  两份不会自动合并，另一份保持原样。";

    // programFolder: where the program's own files live (help, character files, first copies of
    // the user's files); backupPath: the database's backup copy outside the data folder;
    // dataFolder: where the user's files are written (database, "cur_user.txt", "exp.kx"), the
    // program's folder when empty.
    CPredictApp(CServices &services, std::string programFolder, std::string backupPath,
                std::string dataFolder = {});
    // As the program starts: the folders that ChooseDataLocations picked, with the backup of
    // earlier versions.
    CPredictApp(CServices &services, std::string programFolder, const DataLocations &data);

    // A notice of the program with its "%1" and "%2" filled in.
    static std::string Fill(const char *text, const std::string &first = {}, const std::string &second = {});

    CServices &services() { return m_services; }
    const std::string &programFolder() const { return m_program_folder; }
    const std::string &dataFolder() const { return m_data_folder; }
    std::string databasePath() const;
    // The database file in a data folder.
    static std::string DatabasePath(const std::string &dataFolder);
    const std::string &backupPath() const { return m_backup_path; }

    // Start-up, once per run (later calls do nothing): removes what killed copies left, brings the
    // program folder's database along to a data folder of its own, checks the database with
    // SQLite's own check, and opens it. The backup takes the database's place only when the
    // database is missing or never held a row, or when the backup is a newer copy of the same
    // database (the database is then kept aside under a name with the time, and the user told
    // where); a damaged database is replaced only when the user chooses so. A database that another
    // program keeps locked is waited for a few seconds, then left alone: nothing is opened or
    // restored, and the user is told. "连接数据库失败!" when it cannot be opened, or when a copy it
    // needed failed; the program runs on, with nothing saved and nothing backed up. Then it loads
    // the saved predictions, says when the file cannot be written or when the other copy of the
    // user's database holds rows this one does not show, and backs the database up when the backup
    // is not in step with it.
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

    // The saved predictions. A successful save or delete is backed up at once (a database over
    // kLargestBackupAtEveryChange at the exit). A backup is a copy
    // that has passed SQLite's check; it never replaces the backup of another database, and the
    // backup it replaces stays beside it as the previous generation. A backup that cannot be
    // written takes nothing from the change (the row is in the database, and a start never
    // restores an older backup over it); the user is told once per run where it failed. A copy
    // that fails the check while the database fails it too is damage: the user is told at once and
    // may put the last good backup in the database's place.
    bool SaveCurrentRecord();
    void LoadHistory() { m_history.LoadHistory(); }
    bool DeleteRecord(int position);

    HistoryStore m_history;

    // Outcomes of saved predictions. Like a save or delete, every change is backed up at once;
    // a failed write shows "保存失败!".
    bool SetOutcome(long long id, double change);
    bool ClearOutcome(long long id);
    // An import's writes, source being the file's name: the number written, or -1 when nothing was.
    int ImportOutcomes(const std::vector<ImportWrite> &writes, const std::string &source);
    bool UndoLastImport(JournalStore::Undone &undone);
    JournalStore m_journal{m_history};

private:
    using FileState = HistoryStore::FileState;

    void RemoveUnfinishedCopies();
    // Both return false only when a copy they had to make failed.
    // brought tells whether the program folder's database was copied.
    bool BringProgramDatabaseAlong(bool &brought);
    // Restores the backup in the database's place where the rules say so (asking first when the
    // database is damaged); restoredOld tells whether it was the old backup of earlier versions.
    bool RestoreFromBackup(const FileState &database, bool &restoredOld);
    // Keeps the database aside (unless it has nothing to lose) and copies the backup in its place;
    // then tells the user where the database went, with the notice given.
    bool PutBackupInPlace(const std::string &from, bool keepTheDatabase, const char *notice);
    // The backup and its previous generation, newest first; none without a backup.
    std::vector<std::string> BackupGenerations() const;
    // The newest generation of the backup that opens (with check, that also passes the check),
    // with its state; nothing when neither does.
    std::optional<std::pair<std::string, FileState>> LastGoodBackup(bool check) const;
    // Damage found in the running database or at the exit.
    void DamageFound();
    // Copies the database to the backup; a failure is told once per run.
    bool Backup();
    void BackupAfterChange();
    bool BackupFailed();
    bool InStepWithTheBackup(const FileState &database) const;
    // The other copy of the user's database holds rows that this one does not show.
    void TellAboutTheOtherCopy(bool broughtAlong);
    // After an outcome change: backed up when written, "保存失败!" when not.
    bool OutcomeWritten(bool written);
    // The notice in the program's own message dialog, "%1" and "%2" filled in.
    void Tell(const char *text, const std::string &first = {}, const std::string &second = {});
    // The time for the name of a file kept aside.
    std::string Stamp();

    CServices &m_services;
    std::string m_program_folder;
    std::string m_backup_path;
    std::string m_old_backup_path;
    std::string m_data_folder;
    std::string m_other_data_folder;
    bool m_database_opened = false;
    bool m_told_backup_failed = false;
    // The database is damaged and the user kept it: nothing of it is copied to the backup.
    bool m_damaged = false;
    // The database as its backup holds it, once a backup was written or found in step.
    std::optional<FileState> m_backed_up;
};

} // namespace tanvel
