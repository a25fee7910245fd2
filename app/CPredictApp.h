#pragma once

// The application object: the state of the prediction in progress, the saved predictions and the
// outside world, in one place that every page reads and calls. Nothing here needs a window, so a
// whole reading is built, saved and reloaded in tests.

#include "CGuaEngine.h"
#include "CServices.h"
#include "DatabaseFiles.h"
#include "HistoryRecord.h"
#include "HistoryStore.h"
#include "JournalStore.h"
#include "LunarDate.h"

#include <memory>
#include <string>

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
};

class CPredictApp : public PredictionState {
public:
    static constexpr const char *kDatabaseName = "tanvel.mdb";
    static constexpr const char *kConnectFailed = "连接数据库失败!";
    static constexpr const char *kFileMissing = "文件不存在！";
    static constexpr std::size_t kMaxTextFile = 50000;
    // Notices of the program's own message dialog about the database's files; "%1" is a path.
    static constexpr const char *kBackupFailed = "\r\n  数据库的备份无法写入这个文件夹：\r\n  %1\r\n\r\n"
                                                 "  已保存的预测结果仍在数据库中，不受影响。\r\n"
                                                 "  请检查该文件夹能否写入、磁盘是否已满。";
    static constexpr const char *kNoBackup = "\r\n\r\n  找不到您的主目录（没有设置 HOME），\r\n"
                                             "  本次运行不备份数据库。";
    static constexpr const char *kReadOnly = "\r\n  数据库文件无法写入：\r\n  %1\r\n\r\n"
                                             "  可以查看以往的预测，但不能保存\r\n  新的预测结果，也不能删除记录。";

    // programFolder: where the program's own files live (help, character files, first copies of
    // the user's files); backupPath: the database's backup copy outside the data folder;
    // dataFolder: where the user's files are written (database, "cur_user.txt", "exp.kx"), the
    // program's folder when empty.
    CPredictApp(CServices &services, std::string programFolder, std::string backupPath,
                std::string dataFolder = {});
    // As the program starts: the folders that ChooseDataLocations picked, with the backup of
    // earlier versions.
    CPredictApp(CServices &services, std::string programFolder, const DataLocations &data);

    CServices &services() { return m_services; }
    const std::string &programFolder() const { return m_program_folder; }
    const std::string &dataFolder() const { return m_data_folder; }
    std::string databasePath() const;
    // The database file in a data folder.
    static std::string DatabasePath(const std::string &dataFolder);
    const std::string &backupPath() const { return m_backup_path; }

    // Start-up, once per run (later calls do nothing): removes what killed copies left, brings the
    // program folder's database along to a data folder of its own, restores the backup only when
    // it is newer than the database (or the database is missing or unusable), opens the database
    // ("连接数据库失败!" when it cannot be opened, or when a copy it needed failed; the program
    // runs on, with nothing saved and nothing backed up), loads the saved
    // predictions, says when the file cannot be written, and backs the database up when the backup
    // is not in step with it.
    void OpenDatabase();
    // Exit: close the database, then copy it to the backup. Nothing opens it again afterwards, not
    // even an open that was still waiting for the window's first paint.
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

    // The saved predictions. A successful save or delete is backed up at once. A backup that cannot
    // be written takes nothing from the change (the row is in the database, and a start never
    // restores an older backup over it); the user is told once per run where it failed.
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
    // Both return false only when a copy they had to make failed.
    // brought tells whether the program folder's database was copied (no backup is restored then).
    bool BringProgramDatabaseAlong(bool &brought);
    // Restores the backup over the database when it is the newer; restoredOld tells whether it was
    // the old backup of earlier versions.
    bool RestoreNewerBackup(bool &restoredOld);
    // Copies the database to the backup; a failure is told once per run.
    bool Backup();
    // After an outcome change: backed up when written, "保存失败!" when not.
    bool OutcomeWritten(bool written);
    void Tell(const char *text, const std::string &path = {});

    CServices &m_services;
    std::string m_program_folder;
    std::string m_backup_path;
    std::string m_old_backup_path;
    std::string m_data_folder;
    bool m_database_opened = false;
    bool m_told_backup_failed = false;
};

} // namespace tanvel
