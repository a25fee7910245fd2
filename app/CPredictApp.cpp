#include "CPredictApp.h"

#include "TextCatalogue.h"

#include <array>
#include <filesystem>
#include <fstream>

namespace tanvel {

CPredictApp::CPredictApp(CServices &services, std::string programFolder, std::string backupPath,
                         std::string dataFolder)
    : m_history([&services](const std::string &text) { services.alert(text); }), m_services(services),
      m_program_folder(std::move(programFolder)), m_backup_path(std::move(backupPath)),
      m_data_folder(dataFolder.empty() ? m_program_folder : std::move(dataFolder))
{
}

CPredictApp::CPredictApp(CServices &services, std::string programFolder, const DataLocations &data)
    : CPredictApp(services, std::move(programFolder), data.backupPath, data.dataFolder)
{
    m_old_backup_path = data.oldBackupPath;
}

std::string CPredictApp::DatabasePath(const std::string &dataFolder)
{
    return (std::filesystem::path(dataFolder) / kDatabaseName).string();
}

std::string CPredictApp::databasePath() const
{
    return DatabasePath(m_data_folder);
}

void CPredictApp::OpenDatabase()
{
    if (m_database_opened)
        return;
    m_database_opened = true;
    const std::string database = databasePath();
    // Copies that a kill stopped before their rename; this run's lock keeps any other run of this
    // data folder from copying now.
    for (const std::string &target : {database, m_backup_path, m_old_backup_path})
        if (!target.empty())
            RemoveLeftoverCopies(target);
    // A copy that was needed and failed leaves the store closed: a new, empty database opened in
    // its place would be backed up over the history that the copy was to bring.
    bool broughtAlong = false, restoredOld = false;
    const bool copied = BringProgramDatabaseAlong(broughtAlong) && (broughtAlong || RestoreNewerBackup(restoredOld));

    if (!copied || !m_history.Open(database)) {
        m_services.alert(kConnectFailed);
        m_history.LoadHistory();
        return;
    }
    m_history.LoadHistory();
    if (!m_history.IsWritable())
        Tell(kReadOnly, database);
    if (m_backup_path.empty()) {
        Tell(kNoBackup);
        return;
    }
    const HistoryStore::FileState backup = HistoryStore::Inspect(m_backup_path, false);
    const bool inStep = backup.usable && backup.counted && backup.changes == m_history.Changes();
    // The old backup has a successor now; left in place, another copy of the program could take it.
    std::error_code ec;
    if ((inStep || Backup()) && restoredOld)
        std::filesystem::remove(m_old_backup_path, ec);
}

bool CPredictApp::BringProgramDatabaseAlong(bool &brought)
{
    if (m_data_folder == m_program_folder)
        return true;
    // The history the user had beside the program comes along into a data folder of its own that
    // holds none yet: on first use, or when an earlier version opened an empty database here and hid
    // those rows. Not when a backup of this folder's own database holds rows: those are restored.
    std::error_code ec;
    const std::string database = databasePath();
    const bool missing = !std::filesystem::exists(database, ec);
    if (!missing) {
        const HistoryStore::FileState here = HistoryStore::Inspect(database, true);
        if (!here.usable || !HistoryStore::IsUntouched(here))
            return true;
    }
    if (!m_backup_path.empty() && std::filesystem::exists(m_backup_path, ec) &&
        HistoryStore::Inspect(m_backup_path, false).rows > 0)
        return true;
    const std::string program = DatabasePath(m_program_folder);
    const HistoryStore::FileState there = HistoryStore::Inspect(program, false);
    if (!there.usable || there.rows == 0) // nothing to bring: a backup may still have rows to restore
        return true;
    // A journal left by a database since removed would be played back into the copy.
    RemoveJournal(database);
    if (!m_services.copyFile(program, database))
        return false;
    brought = true;
    return true;
}

bool CPredictApp::RestoreNewerBackup(bool &restoredOld)
{
    std::error_code ec;
    std::string from = m_backup_path;
    const bool old = (from.empty() || !std::filesystem::exists(from, ec)) && !m_old_backup_path.empty() &&
                     std::filesystem::exists(m_old_backup_path, ec);
    if (old)
        from = m_old_backup_path;
    if (from.empty() || !std::filesystem::exists(from, ec))
        return true;

    const std::string database = databasePath();
    const HistoryStore::FileState now = std::filesystem::exists(database, ec)
                                            ? HistoryStore::Inspect(database, true)
                                            : HistoryStore::FileState{};
    const HistoryStore::FileState backup = HistoryStore::Inspect(from, false);
    // The old backup carries no mark of the copy of the program it came from: it is restored only
    // into a database that has nothing to lose.
    const bool restore = old ? backup.usable && backup.rows > 0 && (!now.usable || HistoryStore::IsUntouched(now))
                             : HistoryStore::BackupIsNewer(now, backup);
    if (!restore)
        return true;
    // A journal left beside the replaced file would be played back into the restored one.
    RemoveJournal(database);
    if (!m_services.copyFile(from, database))
        return false;
    restoredOld = old;
    return true;
}

void CPredictApp::CloseDatabase()
{
    m_database_opened = true; // an open still pending (the first paint after a quick exit) never comes
    const bool wasOpen = m_history.IsOpen();
    m_history.Close();
    // Never replace a good backup with a file that could not even be opened.
    if (wasOpen)
        Backup();
}

bool CPredictApp::Backup()
{
    // A database whose rows could not be read may be damaged: the backup keeps what it holds.
    if (m_backup_path.empty() || !m_history.LoadedWhole())
        return false;
    if (m_services.copyFile(databasePath(), m_backup_path))
        return true;
    if (!m_told_backup_failed) {
        m_told_backup_failed = true;
        Tell(kBackupFailed, std::filesystem::path(m_backup_path).parent_path().string());
    }
    return false;
}

void CPredictApp::Tell(const char *text, const std::string &path)
{
    std::string notice = text;
    if (const auto at = notice.find("%1"); at != std::string::npos)
        notice.replace(at, 2, path);
    m_services.ask(notice, true);
}

void CPredictApp::SetTargetDate(const COleDateTime &date)
{
    m_obj_date = date;
    if (!m_calendar.SetSolarDate(date))
        m_services.alert(LunarDate::kOutOfRangeText);
}

void CPredictApp::SetCurrentRecord(int upper, int lower, int line, const std::string &methodText,
                                   const std::string &combinationText)
{
    Reading r = MakeReading(upper, lower, line, m_calendar.m_month_zhi, m_calendar.m_day_zhi);
    m_pZhuGua = std::move(r.zhu);
    m_pHuGua = std::move(r.hu);
    m_pBianGua = std::move(r.bian);

    static constexpr std::array<const char *, 6> kYao = {"初爻动", "二爻动", "三爻动",
                                                         "四爻动", "五爻动", "六爻动"};
    HistoryRecord &c = m_current;
    c.order = m_history.m_total_count + 1;
    c.obj_date = m_obj_date;
    c.zhu_gua = m_pZhuGua->GetGuaName();
    c.hu_gua = m_pHuGua->GetGuaName();
    c.bian_gua = m_pBianGua->GetGuaName();
    if (line >= 1 && line <= 6)
        c.yao = kYao[static_cast<std::size_t>(line - 1)];
    c.make_gua_way = methodText;
    c.peihe_way = combinationText;
    c.m_top_gua = upper;
    c.m_bottom_gua = lower;
    c.m_change_yao = line;
    const int n = m_pZhuGua->GetGuaNo();
    c.m_advice = TextCatalogue::AdviceText(n, line);
    c.m_scores = TextCatalogue::Ratings(n, line);
}

bool CPredictApp::ReadTextFile(const std::string &name, std::string &text)
{
    std::error_code ec;
    std::filesystem::path path = std::filesystem::path(m_data_folder) / name;
    if (!std::filesystem::exists(path, ec))
        path = std::filesystem::path(m_program_folder) / name;
    std::ifstream in;
    if (!std::filesystem::is_directory(path, ec))
        in.open(path, std::ios::binary);
    if (!in.is_open()) {
        m_services.alert(kFileMissing);
        return false;
    }
    std::string buf(kMaxTextFile, '\0');
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    buf.resize(static_cast<std::size_t>(in.gcount()));
    text = std::move(buf);
    return true;
}

bool CPredictApp::SaveCurrentRecord()
{
    const bool saved = m_history.SaveCurrentRecord(m_current);
    if (saved)
        Backup();
    return saved;
}

bool CPredictApp::DeleteRecord(int position)
{
    const bool deleted = m_history.DeleteRecord(position);
    if (deleted)
        Backup();
    return deleted;
}

bool CPredictApp::SetOutcome(long long id, double change) { return OutcomeWritten(m_journal.SetOutcome(id, change)); }

bool CPredictApp::ClearOutcome(long long id) { return OutcomeWritten(m_journal.ClearOutcome(id)); }

bool CPredictApp::OutcomeWritten(bool written)
{
    if (written)
        Backup();
    else
        m_services.alert(HistoryStore::kSaveFailed);
    return written;
}

int CPredictApp::ImportOutcomes(const std::vector<ImportWrite> &writes, const std::string &source)
{
    const int written = m_journal.ApplyImport(writes, source);
    if (written != 0)
        OutcomeWritten(written > 0);
    return written;
}

bool CPredictApp::UndoLastImport(JournalStore::Undone &undone)
{
    return OutcomeWritten(m_journal.UndoLastImport(undone));
}

} // namespace tanvel
