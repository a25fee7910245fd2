#include "CPredictApp.h"

#include "casting/TextCatalogue.h"
#include "base/Utf8Path.h"

#include <array>
#include <cstdio>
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
    m_other_data_folder = data.otherDataFolder;
}

std::string CPredictApp::DatabasePath(const std::string &dataFolder)
{
    return PathUtf8(Utf8Path(dataFolder) / kDatabaseName);
}

std::string CPredictApp::databasePath() const
{
    return DatabasePath(m_data_folder);
}

using Kind = HistoryStore::FileState::Kind;

void CPredictApp::OpenDatabase()
{
    if (m_database_opened)
        return;
    m_database_opened = true;
    const std::string database = databasePath();
    RemoveUnfinishedCopies();
    auto stayClosed = [this] {
        m_services.alert(kConnectFailed);
        m_history.LoadHistory();
    };
    // A copy that was needed and failed leaves the store closed: a new, empty database opened in
    // its place would be backed up over the history that the copy was to bring.
    bool broughtAlong = false;
    if (!BringProgramDatabaseAlong(broughtAlong))
        return stayClosed();
    const FileState now = HistoryStore::Inspect(database, true, true);
    if (now.kind == Kind::Busy) { // a lock is no damage: nothing is opened, nothing replaced
        Tell(kBusy, database);
        return;
    }
    bool restoredOld = false;
    if (!RestoreFromBackup(now, restoredOld) || !m_history.Open(database))
        return stayClosed();
    m_history.LoadHistory();
    if (!m_history.IsWritable())
        Tell(kReadOnly, database);
    TellAboutTheOtherCopy(broughtAlong);
    if (m_backup_path.empty()) {
        Tell(kNoBackup);
        return;
    }
    if (m_damaged)
        return;
    FileState here;
    here.kind = Kind::Usable;
    here.identity = m_history.Identity();
    here.changes = m_history.Changes();
    here.counted = here.changes >= 0;
    const FileState backup = HistoryStore::Inspect(m_backup_path, false);
    const bool inStep = backup.usable() && HistoryStore::SameDatabase(backup, here) && here.counted &&
                        backup.counted && backup.changes == here.changes;
    if (inStep)
        m_backed_up = backup;
    // The old backup has a successor now; left in place, another copy of the program could take it.
    std::error_code ec;
    if ((inStep || Backup()) && restoredOld)
        std::filesystem::remove(Utf8Path(m_old_backup_path), ec);
}

void CPredictApp::RemoveUnfinishedCopies()
{
    // Copies that a kill stopped before their rename; this run's lock keeps any other run of this
    // data folder from copying now.
    const std::string incoming = m_backup_path.empty() ? std::string() : IncomingBackupPath(m_backup_path);
    for (const std::string &target : {databasePath(), m_backup_path, incoming, m_old_backup_path})
        if (!target.empty())
            RemoveLeftoverCopies(target);
    // A backup killed before its check: the one in place is the last good one.
    std::error_code ec;
    if (!incoming.empty())
        std::filesystem::remove(Utf8Path(incoming), ec);
}

std::vector<std::string> CPredictApp::BackupGenerations() const
{
    if (m_backup_path.empty())
        return {};
    return {m_backup_path, PreviousBackupPath(m_backup_path)};
}

std::optional<std::pair<std::string, HistoryStore::FileState>> CPredictApp::LastGoodBackup(bool check) const
{
    for (const std::string &path : BackupGenerations()) {
        const FileState state = HistoryStore::Inspect(path, false, check);
        if (state.usable())
            return std::make_pair(path, state);
    }
    return std::nullopt;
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
    if (std::filesystem::exists(Utf8Path(database), ec)) {
        const FileState here = HistoryStore::Inspect(database, true);
        if (!here.usable() || !HistoryStore::IsUntouched(here))
            return true;
    }
    if (const auto backup = LastGoodBackup(false); backup && backup->second.rows > 0)
        return true;
    const std::string program = DatabasePath(m_program_folder);
    const FileState there = HistoryStore::Inspect(program, false);
    if (!there.usable() || there.rows == 0) // nothing to bring: a backup may still have rows to restore
        return true;
    // A journal left by a database since removed would be played back into the copy.
    RemoveJournal(database);
    if (!m_services.copyFile(program, database))
        return false;
    brought = true;
    return true;
}

bool CPredictApp::RestoreFromBackup(const FileState &database, bool &restoredOld)
{
    const std::string path = databasePath();
    // The newest generation that opens decides; one that fails the check when it is to be restored
    // gives way to the generation before it.
    for (const std::string &from : BackupGenerations()) {
        const FileState backup = HistoryStore::Inspect(from, false);
        if (!backup.usable())
            continue;
        const HistoryStore::Restore what = HistoryStore::ChooseRestore(database, backup);
        if (what == HistoryStore::Restore::Keep)
            return true;
        if (!HistoryStore::Inspect(from, false, true).usable())
            continue;
        switch (what) {
        case HistoryStore::Restore::Replace:
            return PutBackupInPlace(from, false, nullptr);
        case HistoryStore::Restore::ReplaceKeepingIt:
            return PutBackupInPlace(from, true, kRestoredNewer);
        case HistoryStore::Restore::Ask:
            if (m_services.ask(Fill(kDamaged, path, std::to_string(backup.rows)), false) == 2) {
                m_damaged = true; // kept as the user chose, and never copied over the backup
                return true;
            }
            return PutBackupInPlace(from, true, kRestoredDamaged);
        case HistoryStore::Restore::Keep:
            break;
        }
    }
    if (database.kind == Kind::Damaged) {
        m_damaged = true;
        Tell(kDamagedNoBackup, path);
        return true;
    }
    // The old backup carries no mark of the copy of the program it came from: it is restored only
    // into a database that has nothing to lose, and only where this folder has no backup of its own.
    std::error_code ec;
    for (const std::string &own : BackupGenerations())
        if (std::filesystem::exists(Utf8Path(own), ec))
            return true;
    if (m_old_backup_path.empty() || !std::filesystem::exists(Utf8Path(m_old_backup_path), ec))
        return true;
    const bool nothingToLose =
        database.kind == Kind::Missing || (database.usable() && HistoryStore::IsUntouched(database));
    const FileState old = HistoryStore::Inspect(m_old_backup_path, false, true);
    if (!nothingToLose || !old.usable() || old.rows == 0)
        return true;
    if (!PutBackupInPlace(m_old_backup_path, false, nullptr))
        return false;
    restoredOld = true;
    return true;
}

bool CPredictApp::PutBackupInPlace(const std::string &from, bool keepTheDatabase, const char *notice)
{
    const std::string database = databasePath();
    std::string aside;
    if (keepTheDatabase) {
        aside = KeepAside(database, Stamp());
        if (aside.empty())
            return false;
    }
    // A journal beside the replaced file would be played back into the restored one: it goes with
    // the file kept aside, or (the database missing or never used) it belongs to nothing kept.
    if (aside.empty())
        RemoveJournal(database);
    else
        MoveJournal(database, aside);
    if (!m_services.copyFile(from, database)) {
        if (!aside.empty()) { // the database is still in place: its journal goes back to it
            MoveJournal(aside, database);
            std::error_code ec;
            std::filesystem::remove(Utf8Path(aside), ec);
        }
        return false;
    }
    if (notice)
        Tell(notice, aside);
    return true;
}

void CPredictApp::DamageFound()
{
    m_damaged = true;
    const std::string database = databasePath();
    const auto backup = LastGoodBackup(true);
    if (!backup) {
        Tell(kDamagedNoBackup, database);
        return;
    }
    if (m_services.ask(Fill(kDamaged, database, std::to_string(backup->second.rows)), false) == 2)
        return;
    const bool wasOpen = m_history.IsOpen();
    m_history.Close();
    if (PutBackupInPlace(backup->first, true, kRestoredDamaged)) {
        m_damaged = false;
        m_backed_up = backup->second;
    }
    if (wasOpen) {
        if (!m_history.Open(database))
            m_services.alert(kConnectFailed);
        m_history.LoadHistory();
    }
}

void CPredictApp::CloseDatabase()
{
    m_database_opened = true; // an open still pending (the first paint after a quick exit) never comes
    if (!m_history.IsOpen())
        return; // never opened (or another program held it): nothing of it is copied
    m_history.Close();
    if (m_damaged || m_backup_path.empty())
        return;
    // Only what changed since the last backup is copied (the close writes a delete's renumbering).
    if (!InStepWithTheBackup(HistoryStore::Inspect(databasePath(), false)))
        Backup();
}

bool CPredictApp::InStepWithTheBackup(const FileState &database) const
{
    return m_backed_up && database.usable() && database.counted && m_backed_up->counted &&
           database.identity == m_backed_up->identity && database.changes == m_backed_up->changes;
}

bool CPredictApp::Backup()
{
    if (m_backup_path.empty() || m_damaged)
        return false;
    const std::string database = databasePath();
    const std::string incoming = IncomingBackupPath(m_backup_path);
    if (!m_services.copyFile(database, incoming))
        return BackupFailed();
    std::error_code ec;
    // Only a copy that passes SQLite's own check takes the backup's place.
    const FileState copy = HistoryStore::Inspect(incoming, false, true);
    if (!copy.usable()) {
        std::filesystem::remove(Utf8Path(incoming), ec);
        // The database itself, or only the copy (another program wrote in the middle of it)?
        if (HistoryStore::Inspect(database, false, true).kind == Kind::Damaged) {
            DamageFound();
            return false;
        }
        return BackupFailed();
    }
    bool keepPrevious = false;
    switch (HistoryStore::ChooseSucceed(HistoryStore::Inspect(m_backup_path, false), copy)) {
    case HistoryStore::Succeed::InStep:
        std::filesystem::remove(Utf8Path(incoming), ec);
        m_backed_up = copy;
        return true;
    case HistoryStore::Succeed::Rotate:
        keepPrevious = true;
        break;
    case HistoryStore::Succeed::Freely:
        break;
    case HistoryStore::Succeed::KeepAside: {
        // The backup of another database (a database copied in, a backup put there from elsewhere)
        // or one ahead of this database: it stays, under a name of its own.
        const std::string aside = KeepAside(m_backup_path, Stamp());
        if (aside.empty()) {
            std::filesystem::remove(Utf8Path(incoming), ec);
            return BackupFailed();
        }
        Tell(kOtherBackupKept, aside);
        break;
    }
    }
    if (!InstallBackup(incoming, m_backup_path, keepPrevious)) {
        std::filesystem::remove(Utf8Path(incoming), ec);
        return BackupFailed();
    }
    m_backed_up = copy;
    return true;
}

void CPredictApp::BackupAfterChange()
{
    // The check reads the whole file: for a large database it waits for the exit (or, after a kill,
    // the next start), where the copy is checked like any other. The change itself is on the disk.
    std::error_code ec;
    const auto size = std::filesystem::file_size(Utf8Path(databasePath()), ec);
    if (!ec && size > kLargestBackupAtEveryChange)
        return;
    Backup();
}

bool CPredictApp::BackupFailed()
{
    if (!m_told_backup_failed) {
        m_told_backup_failed = true;
        Tell(kBackupFailed, PathUtf8(Utf8Path(m_backup_path).parent_path()));
    }
    return false;
}

void CPredictApp::TellAboutTheOtherCopy(bool broughtAlong)
{
    if (m_other_data_folder.empty() || m_other_data_folder == m_data_folder)
        return;
    const std::string other = DatabasePath(m_other_data_folder);
    std::error_code ec;
    if (!std::filesystem::exists(Utf8Path(other), ec))
        return;
    const FileState there = HistoryStore::Inspect(other, false);
    if (!there.usable() || there.rows == 0)
        return;
    auto same = [](const FileState &a, const FileState &b) {
        return a.identity == b.identity && a.changes == b.changes && a.rows == b.rows;
    };
    // Brought from it just now: it holds nothing this one lacks.
    if (broughtAlong) {
        m_history.NoteCopy(other, there);
        return;
    }
    if (const auto known = m_history.NotedCopy(other); known && same(*known, there))
        return; // told before, and unchanged since
    if (m_data_folder == m_program_folder) {
        // The per-user copy beside a program folder that takes writes again: it is news only if it
        // was this folder's copy (brought from it, or told of it) and took changes of its own since
        // (a copy counts on from where the file it was brought from stood), or if an earlier
        // version, which kept no notes, made it.
        bool keepsNotes = false;
        const auto origin = HistoryStore::NotedIn(other, databasePath(), keepsNotes);
        if (keepsNotes && (!origin || origin->changes == there.changes))
            return;
    }
    Tell(kOtherCopyHoldsRows, other, databasePath());
    m_history.NoteCopy(other, there);
}

void CPredictApp::Tell(const char *text, const std::string &first, const std::string &second)
{
    m_services.ask(Fill(text, first, second), true);
}

std::string CPredictApp::Fill(const char *text, const std::string &first, const std::string &second)
{
    std::string notice = text;
    if (const auto at = notice.find("%1"); at != std::string::npos)
        notice.replace(at, 2, first);
    if (const auto at = notice.find("%2"); at != std::string::npos)
        notice.replace(at, 2, second);
    return notice;
}

std::string CPredictApp::Stamp()
{
    const COleDateTime t = m_services.now();
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(),
                  t.GetMinute(), t.GetSecond());
    return text;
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
    m_viewed_id = 0; // a saved prediction's page sets it after this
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
    std::filesystem::path path = Utf8Path(m_data_folder) / Utf8Path(name);
    if (!std::filesystem::exists(path, ec))
        path = Utf8Path(m_program_folder) / Utf8Path(name);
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
        BackupAfterChange();
    return saved;
}

bool CPredictApp::DeleteRecord(int position)
{
    const bool deleted = m_history.DeleteRecord(position);
    if (deleted)
        BackupAfterChange();
    return deleted;
}

bool CPredictApp::SetOutcome(long long id, double change) { return OutcomeWritten(m_journal.SetOutcome(id, change)); }

bool CPredictApp::ClearOutcome(long long id) { return OutcomeWritten(m_journal.ClearOutcome(id)); }

bool CPredictApp::OutcomeWritten(bool written)
{
    if (written)
        BackupAfterChange();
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
