#include "CPredictApp.h"

#include "KeptNotices.h"
#include "Salvage.h"
#include "casting/TextCatalogue.h"
#include "base/Utf8Path.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace tanvel {

CPredictApp::CPredictApp(CServices &services, std::string programFolder, std::string backupPath,
                         std::string dataFolder)
    : m_history([&services](const std::string &text) { services.alert(text); }), m_services(services),
      m_program_folder(std::move(programFolder)), m_backup_path(std::move(backupPath)),
      m_data_folder(dataFolder.empty() ? m_program_folder : std::move(dataFolder))
{
    m_history.SetClock([this] { return Now(); });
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
namespace fs = std::filesystem;

namespace {

HistoryStore::Alert Silent()
{
    return [](const std::string &) {};
}

bool Exists(const std::string &path)
{
    std::error_code ec;
    return !path.empty() && fs::exists(Utf8Path(path), ec);
}

} // namespace

void CPredictApp::OpenDatabase()
{
    if (m_database_opened)
        return;
    m_database_opened = true;
    const std::string database = databasePath();
    RemoveUnfinishedCopies();
    ShowKeptNotices();
    auto stayClosed = [this] {
        m_services.alert(kConnectFailed);
        m_history.LoadHistory();
    };
    // A copy that was needed and failed leaves the store closed: a new, empty database opened in
    // its place would hide the history that the copy was to bring.
    bool broughtAlong = false;
    if (!BringProgramDatabaseAlong(broughtAlong))
        return stayClosed();
    const FileState now = HistoryStore::Inspect(database, true, true);
    if (now.kind == Kind::Busy) { // a lock is no damage: nothing is opened, nothing replaced
        Tell(kBusy, database);
        return;
    }
    if (now.kind == Kind::Damaged) {
        if (!RecoverFromDamage())
            return;
    } else {
        // A journal left by a database since removed would be played back into the new one.
        if (now.kind == Kind::Missing)
            RemoveJournal(database);
        if (!m_history.Open(database))
            return stayClosed();
    }
    m_history.LoadHistory();
    if (!m_history.IsWritable()) {
        Tell(kReadOnly, database);
    } else {
        std::error_code ec;
        RowLedger::NoteFolder(m_history.connection(), PathUtf8(fs::absolute(Utf8Path(m_data_folder), ec).lexically_normal()));
        MergeWithBackups();
        MergeOtherCopy(broughtAlong);
        OfferOtherFolders();
    }
    if (m_backup_path.empty()) {
        Tell(kNoBackup);
        return;
    }
    Backup();
}

void CPredictApp::RemoveUnfinishedCopies()
{
    // Copies that a kill stopped before their rename; this run's lock keeps any other run of this
    // data folder from copying now.
    const std::string incoming = m_backup_path.empty() ? std::string() : IncomingBackupPath(m_backup_path);
    const std::string notices = PathUtf8(Utf8Path(m_data_folder) / KeptNotices::kFileName);
    for (const std::string &target : {databasePath(), m_backup_path, incoming, m_old_backup_path, notices})
        if (!target.empty())
            RemoveLeftoverCopies(target);
    // A backup killed before its check: the one in place is the last good one.
    std::error_code ec;
    if (!incoming.empty())
        fs::remove(Utf8Path(incoming), ec);
}

void CPredictApp::ShowKeptNotices()
{
    KeptNotices notices(m_data_folder);
    for (const KeptNotices::Notice &n : notices.Pending()) {
        // A notice recorded by a run that ended before the move names nothing.
        if (Exists(n.kept))
            m_services.ask(n.text, true);
        notices.Seen(n.kept);
    }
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
    // those rows. Not when a backup of this folder's own database holds rows: those are taken in.
    const std::string database = databasePath();
    if (Exists(database)) {
        const FileState here = HistoryStore::Inspect(database, true);
        if (!here.usable() || !HistoryStore::IsUntouched(here))
            return true;
    }
    if (const auto backup = LastGoodBackup(false); backup && backup->second.rows > 0)
        return true;
    const std::string program = DatabasePath(m_program_folder);
    const FileState there = HistoryStore::Inspect(program, false);
    if (!there.usable() || there.rows == 0) // nothing to bring: a backup may still have rows to take in
        return true;
    // A journal left by a database since removed would be played back into the copy.
    RemoveJournal(database);
    if (!m_services.copyFile(program, database))
        return false;
    brought = true;
    return true;
}

bool CPredictApp::RecoverFromDamage()
{
    const std::string database = databasePath();
    m_history.Close(false); // nothing is written into a damaged file, not even the close's orders
    Salvage::Result salvaged = Salvage::FromFile(database);
    const auto good = LastGoodBackup(true);
    std::optional<StoredCopy> backup = good ? RowLedger::ReadFile(good->first) : std::nullopt;
    const std::string read = std::to_string(salvaged.copy.Rows());
    const std::string question =
        backup ? Fill(kDamaged, database, read, std::to_string(backup->Rows())) : Fill(kDamagedNoBackup, database, read);
    if (m_services.ask(question, false) == 2)
        return KeepDamaged();
    if (backup)
        Salvage::NameLike(salvaged, *backup);
    // Named before it moves: a run that ends in between still tells the user where it went.
    const std::string aside = AsideName(database, Stamp());
    KeptNotices notices(m_data_folder);
    notices.Record({aside, Fill(kDamagedKept, aside)});
    if (!MoveAside(database, aside)) {
        notices.Seen(aside);
        m_services.alert(kConnectFailed);
        return KeepDamaged();
    }
    if (!m_history.Open(database)) {
        m_services.alert(kConnectFailed);
        m_history.LoadHistory();
        return false;
    }
    RowLedger::MergeCounts fromDamaged, fromBackup;
    if (!TakeIn(salvaged.copy, fromDamaged) || (backup && !TakeIn(*backup, fromBackup)))
        m_services.alert(HistoryStore::kSaveFailed);
    m_history.LoadHistory();
    Tell(kRecovered, std::to_string(fromDamaged.added), std::to_string(fromBackup.added),
         std::to_string(m_history.m_total_count), aside);
    notices.Seen(aside);
    m_damaged = false;
    m_backed_up.reset();
    return true;
}

bool CPredictApp::KeepDamaged()
{
    m_damaged = true;
    // Shown as far as it reads, and never written.
    if (m_history.OpenReadOnly(databasePath()))
        m_history.LoadHistory();
    return false;
}

void CPredictApp::DamageFound()
{
    if (RecoverFromDamage())
        Backup();
}

bool CPredictApp::TakeIn(const StoredCopy &copy, RowLedger::MergeCounts &counts)
{
    counts = RowLedger::MergeCounts{};
    sqlite3 *db = m_history.connection();
    StoredCopy here;
    if (!db || !RowLedger::Read(db, here))
        return false;
    // A database that holds nothing yet becomes a copy of the one it takes in.
    if (here.ledger.empty() && !copy.identity.empty() && copy.identity != here.identity &&
        !RowLedger::SetIdentity(db, copy.identity))
        return false;
    return RowLedger::MergeInto(db, here, copy, counts);
}

std::string CPredictApp::KeepAsideTold(const std::string &path, const char *notice)
{
    const std::string aside = AsideName(path, Stamp());
    const std::string text = Fill(notice, aside);
    KeptNotices notices(m_data_folder);
    notices.Record({aside, text});
    if (!MoveAside(path, aside)) {
        notices.Seen(aside);
        return {};
    }
    m_services.ask(text, true);
    notices.Seen(aside);
    return aside;
}

void CPredictApp::MergeWithBackups()
{
    if (m_backup_path.empty())
        return;
    std::string digest;
    if (!DatabaseDigest(digest))
        return;
    // In step: the two digests, and nothing else read.
    const auto current = RowLedger::FileDigest(m_backup_path);
    if (current && *current == digest) {
        m_backed_up = KnownBackup{digest, std::nullopt, false, false};
        return;
    }
    RowLedger::MergeCounts total;
    for (const std::string &generation : BackupGenerations()) {
        if (!Exists(generation))
            continue;
        std::optional<StoredCopy> copy = RowLedger::ReadFile(generation);
        const bool whole = copy.has_value();
        if (!copy) { // what a damaged backup still holds
            Salvage::Result salvaged = Salvage::FromFile(generation);
            if (!salvaged.copy.ledger.empty())
                copy = std::move(salvaged.copy);
        }
        if (copy && !copy->ledger.empty()) {
            StoredCopy here;
            if (!RowLedger::Read(m_history.connection(), here))
                return;
            // Another database's backup (a database copied in from elsewhere, a backup put here
            // from another folder) is merged only when the user says so.
            const bool another = !here.ledger.empty() && !here.identity.empty() && !copy->identity.empty() &&
                                 here.identity != copy->identity;
            if (another && m_services.ask(Fill(kOfferBackup, std::to_string(here.Rows()),
                                               LastChangeText(here.ledger, databasePath()).substr(0, 10),
                                               std::to_string(copy->Rows()), LastChangeText(copy->ledger, generation).substr(0, 10)),
                                          false) != 1) {
                copy.reset();
                KeepAsideTold(generation, kOtherBackupKept);
                break;
            }
            RowLedger::MergeCounts counts;
            if (!TakeIn(*copy, counts)) {
                m_services.alert(HistoryStore::kSaveFailed);
                break;
            }
            total.added += counts.added;
            total.removed += counts.removed;
            total.updated += counts.updated;
        }
        if (whole)
            break; // the previous generation only where this one could not be read whole
    }
    if (total.Any()) {
        m_history.LoadHistory();
        m_services.ask(MergedText(kMergedBackup, total, m_history.m_total_count), true);
    }
}

void CPredictApp::MergeOtherCopy(bool broughtAlong)
{
    if (m_other_data_folder.empty() || m_other_data_folder == m_data_folder)
        return;
    const std::string other = DatabasePath(m_other_data_folder);
    std::error_code ec;
    const auto size = fs::file_size(Utf8Path(other), ec);
    if (ec)
        return;
    const auto written = fs::last_write_time(Utf8Path(other), ec);
    if (ec)
        return;
    sqlite3 *db = m_history.connection();
    RowLedger::SeenCopy seen{static_cast<long long>(size),
                             static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(written.time_since_epoch()).count()),
                             {}};
    const auto known = RowLedger::Seen(db, other);
    if (known && known->size == seen.size && known->mtime == seen.mtime)
        return; // unchanged since it was last taken in or offered
    // Brought from it just now, or told about by an earlier version and unchanged since: nothing new.
    bool unchanged = broughtAlong;
    if (!known && !unchanged)
        if (const auto noted = m_history.NotedCopy(other)) {
            const FileState there = HistoryStore::Inspect(other, false);
            unchanged = there.usable() && there.identity == noted->identity && there.changes == noted->changes &&
                        there.rows == noted->rows;
        }
    std::optional<StoredCopy> copy = unchanged ? std::nullopt : RowLedger::ReadFile(other);
    // Another database: beside the program, where this one was brought from, offered; in the data
    // home, a copy of some other program folder's database, left alone.
    const bool another = copy && !copy->identity.empty() && copy->identity != m_history.Identity();
    if (another && m_data_folder == m_program_folder)
        copy.reset();
    StoredCopy here;
    if (copy && RowLedger::Read(db, here) && Merge(here.ledger, copy->ledger) != here.ledger) {
        RowLedger::MergeCounts counts;
        if (!another || m_services.ask(Fill(kOfferOtherCopy, other, std::to_string(copy->Rows()),
                                            LastChangeText(copy->ledger, other).substr(0, 10)),
                                       false) == 1) {
            if (TakeIn(*copy, counts)) {
                m_history.LoadHistory();
                m_services.ask(MergedText(Fill(kMergedOtherCopy, other), counts, m_history.m_total_count), true);
            } else {
                m_services.alert(HistoryStore::kSaveFailed);
            }
        }
    }
    if (copy || unchanged || another)
        RowLedger::NoteSeen(db, other, seen);
}

void CPredictApp::OfferOtherFolders()
{
    sqlite3 *db = m_history.connection();
    // Only where nothing is saved: no prediction (as loaded) and no mark of a deleted one, known
    // without reading the whole ledger at every start.
    if (m_backup_path.empty() || m_history.m_total_count != 0 || RowLedger::HasTombstones(db))
        return;
    std::vector<std::string> files = BackupsIn(PathUtf8(Utf8Path(m_backup_path).parent_path()));
    if (Exists(m_old_backup_path) && std::find(files.begin(), files.end(), m_old_backup_path) == files.end())
        files.push_back(m_old_backup_path);
    struct Offer {
        StoredCopy copy;
        RowLedger::SeenCopy seen;
        CServices::CopyChoice choice;
        tanvel::Stamp last = 0;
    };
    std::vector<Offer> offers;
    bool news = false;
    for (const std::string &file : files) {
        if (file == m_backup_path)
            continue;
        std::optional<StoredCopy> copy = RowLedger::ReadFile(file);
        if (!copy || copy->Rows() == 0)
            continue;
        std::error_code ec;
        const auto size = fs::file_size(Utf8Path(file), ec);
        Offer offer{std::move(*copy), {static_cast<long long>(size), 0, {}}, {}, 0};
        offer.seen.digest = RowLedger::Digest(offer.copy);
        const auto known = RowLedger::Seen(db, file);
        news = news || !known || known->digest != offer.seen.digest;
        offer.choice = {offer.copy.folder, file, static_cast<long long>(offer.copy.Rows()), LastChangeText(offer.copy.ledger, file)};
        offer.last = LastChange(offer.copy.ledger);
        offers.push_back(std::move(offer));
    }
    // Asked again only when a backup is new or changed since the user last chose.
    if (offers.empty() || !news)
        return;
    std::stable_sort(offers.begin(), offers.end(), [](const Offer &a, const Offer &b) { return a.last > b.last; });
    std::vector<CServices::CopyChoice> choices;
    for (const Offer &o : offers)
        choices.push_back(o.choice);
    const int chosen = m_services.chooseCopy(kChooseCopy, choices);
    for (const Offer &o : offers)
        RowLedger::NoteSeen(db, o.choice.file, o.seen);
    if (chosen < 0 || chosen >= static_cast<int>(offers.size()))
        return;
    const Offer &taken = offers[static_cast<std::size_t>(chosen)];
    RowLedger::MergeCounts counts;
    if (!TakeIn(taken.copy, counts)) {
        m_services.alert(HistoryStore::kSaveFailed);
        return;
    }
    m_history.LoadHistory();
    m_services.ask(MergedText(Fill(kMergedChosen, taken.choice.folder.empty() ? taken.choice.file : taken.choice.folder),
                              counts, m_history.m_total_count),
                   true);
}

std::string CPredictApp::MergedText(const std::string &heading, const RowLedger::MergeCounts &counts, int total)
{
    std::string text = heading + "\r\n";
    if (counts.added > 0)
        text += "  补回预测记录 " + std::to_string(counts.added) + " 条；\r\n";
    if (counts.removed > 0)
        text += "  别处删除的 " + std::to_string(counts.removed) + " 条，这里也删除了；\r\n";
    if (counts.updated > 0)
        text += "  " + std::to_string(counts.updated) + " 条的实际结果改用别处较新的；\r\n";
    return text + "  现在共有 " + std::to_string(total) + " 条预测记录。";
}

bool CPredictApp::DatabaseDigest(std::string &digest, StoredCopy *read)
{
    // Closed at the exit: a connection of its own for the moment.
    std::optional<HistoryStore> own;
    sqlite3 *db = m_history.connection();
    if (!db) {
        own.emplace(Silent());
        own->SetClock([this] { return Now(); });
        if (!own->Open(databasePath()))
            return false;
        db = own->connection();
    }
    if (const auto cached = RowLedger::CachedDigest(db)) {
        digest = *cached;
        return true;
    }
    StoredCopy copy;
    if (!RowLedger::Read(db, copy))
        return false;
    digest = RowLedger::Digest(copy);
    RowLedger::StoreDigest(db, digest); // a file that takes no writes computes it again next time
    if (read) { // its rows and where they stand, without the connection that goes now
        read->ledger = std::move(copy.ledger);
        read->keys = std::move(copy.keys);
        read->identity = copy.identity;
        read->evidence = std::move(copy.evidence);
    }
    return true;
}

void CPredictApp::CloseDatabase()
{
    m_database_opened = true; // an open still pending (the first paint after a quick exit) never comes
    if (!m_history.IsOpen())
        return; // never opened (or another program held it): nothing of it is copied
    if (m_damaged) {
        m_history.Close(false);
        return;
    }
    m_history.Close();
    if (!m_backup_path.empty())
        Backup();
}

bool CPredictApp::Backup()
{
    if (m_backup_path.empty() || m_damaged)
        return false;
    const std::string database = databasePath();
    std::string digest;
    StoredCopy read; // the database's ledger, when it had to be read for the digest
    if (!DatabaseDigest(digest, &read)) {
        if (HistoryStore::Inspect(database, false, true).kind == Kind::Damaged) {
            DamageFound();
            return false;
        }
        return BackupFailed();
    }
    if (m_backed_up && m_backed_up->digest == digest)
        return true; // nothing new since the backup this run wrote or found
    const auto current = RowLedger::FileDigest(m_backup_path);
    if (current && *current == digest) {
        m_backed_up = KnownBackup{digest, std::nullopt, false, false};
        return true;
    }
    // The backup in place as far as this run knows it.
    const bool known = m_backed_up && current && *current == m_backed_up->digest;
    const std::string incoming = IncomingBackupPath(m_backup_path);
    std::error_code ec;
    if (!m_services.copyFile(database, incoming))
        return BackupFailed();
    const auto failed = [&] {
        fs::remove(Utf8Path(incoming), ec);
        // The database itself, or only the copy (another program wrote in the middle of it)?
        if (HistoryStore::Inspect(database, false, true).kind == Kind::Damaged) {
            DamageFound();
            return false;
        }
        return BackupFailed();
    };
    // The new backup: the database's rows, and whatever the backup in place holds that they lack
    // (the database brought back from an older copy meanwhile), so it never loses a row of it.
    std::string written;
    Ledger holds;
    bool foreign = false;
    bool made = false;
    {
        HistoryStore copy(Silent());
        copy.SetClock([this] { return Now(); });
        // A copy of the database byte for byte: its ledger, where read already, is the copy's.
        StoredCopy fresh;
        made = copy.Open(incoming);
        if (made && !read.keys.empty())
            fresh = std::move(read);
        else
            made = made && RowLedger::Read(copy.connection(), fresh);
        if (made && Exists(m_backup_path) &&
            !(known && m_backed_up->ledger && Merge(fresh.ledger, *m_backed_up->ledger) == fresh.ledger)) {
            std::optional<StoredCopy> inPlace = RowLedger::ReadFile(m_backup_path);
            if (!inPlace) {
                Salvage::Result salvaged = Salvage::FromFile(m_backup_path);
                inPlace = std::move(salvaged.copy);
            }
            // Another database's backup put here meanwhile is not mixed in: it is kept aside.
            foreign = !inPlace->ledger.empty() && !inPlace->identity.empty() && !fresh.identity.empty() &&
                      inPlace->identity != fresh.identity && !HoldsEveryIdentity(fresh.ledger, inPlace->ledger);
            RowLedger::MergeCounts counts;
            if (!foreign && !inPlace->ledger.empty())
                made = RowLedger::MergeInto(copy.connection(), fresh, *inPlace, counts) &&
                       ((!counts.Any() && counts.days == 0) || RowLedger::Read(copy.connection(), fresh));
        }
        if (made) {
            written = RowLedger::Digest(fresh);
            RowLedger::StoreDigest(copy.connection(), written);
            holds = std::move(fresh.ledger);
        }
    }
    if (!made)
        return failed();
    if (!foreign && current && *current == written) {
        fs::remove(Utf8Path(incoming), ec);
        m_backed_up = KnownBackup{written, std::move(holds), false, false};
        return true;
    }
    // Only a copy that passes SQLite's own check takes the backup's place.
    if (!HistoryStore::Inspect(incoming, false, true).usable())
        return failed();
    if (foreign && KeepAsideTold(m_backup_path, kOtherBackupKept).empty()) {
        fs::remove(Utf8Path(incoming), ec);
        return BackupFailed();
    }
    // The backup in place becomes the previous generation when it is whole; the previous one goes
    // only when the new backup holds every identity of it, else it is kept aside.
    bool keepPrevious = false;
    if (Exists(m_backup_path)) {
        keepPrevious = (known && m_backed_up->checked) || HistoryStore::Inspect(m_backup_path, false, true).usable();
        const std::string previous = PreviousBackupPath(m_backup_path);
        if (keepPrevious && Exists(previous) && !(known && m_backed_up->coversPrevious)) {
            std::optional<StoredCopy> older = RowLedger::ReadFile(previous);
            if (!older) {
                Salvage::Result salvaged = Salvage::FromFile(previous);
                older = std::move(salvaged.copy);
            }
            const bool covered = HoldsEveryIdentity(holds, older->ledger);
            older.reset(); // Windows renames no open file
            if (!covered && KeepAsideTold(previous, kPreviousKept).empty()) {
                fs::remove(Utf8Path(incoming), ec);
                return BackupFailed();
            }
        }
    }
    if (!InstallBackup(incoming, m_backup_path, keepPrevious)) {
        fs::remove(Utf8Path(incoming), ec);
        return BackupFailed();
    }
    m_backed_up = KnownBackup{written, std::move(holds), true, keepPrevious};
    return true;
}

void CPredictApp::BackupAfterChange()
{
    // The check reads the whole file: for a large database it waits for the exit (or, after a kill,
    // the next start), where the copy is checked like any other. The change itself is on the disk.
    std::error_code ec;
    const auto size = fs::file_size(Utf8Path(databasePath()), ec);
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

void CPredictApp::Tell(const char *text, const std::string &first, const std::string &second, const std::string &third,
                       const std::string &fourth)
{
    m_services.ask(Fill(text, first, second, third, fourth), true);
}

std::string CPredictApp::Fill(const char *text, const std::string &first, const std::string &second,
                              const std::string &third, const std::string &fourth)
{
    std::string notice = text;
    const std::string *values[] = {&first, &second, &third, &fourth};
    for (int k = 0; k < 4; ++k) {
        const std::string mark = "%" + std::to_string(k + 1);
        if (const auto at = notice.find(mark); at != std::string::npos)
            notice.replace(at, mark.size(), *values[k]);
    }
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

tanvel::Stamp CPredictApp::Now()
{
    constexpr double kUnixEpoch = 25569; // 1970-01-01 as a day count
    return std::llround((m_services.now().m_dt - kUnixEpoch) * 86400000.0);
}

std::string CPredictApp::LastChangeText(const Ledger &ledger, const std::string &file)
{
    constexpr double kUnixEpoch = 25569;
    tanvel::Stamp last = LastChange(ledger);
    if (last == 0) { // a copy from before the times were kept: when the file was written
        std::error_code ec;
        const auto written = fs::last_write_time(Utf8Path(file), ec);
        if (ec)
            return {};
        const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
        const QDateTime local = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(seconds));
        last = (static_cast<tanvel::Stamp>(seconds) + local.offsetFromUtc()) * 1000;
    }
    const COleDateTime t(static_cast<double>(last) / 86400000.0 + kUnixEpoch);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(),
                  t.GetMinute());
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

bool CPredictApp::NothingWritten()
{
    Tell(kNotWriting, databasePath());
    return false;
}

bool CPredictApp::ChangeOutcome(long long id, const std::function<bool(long long id)> &write,
                                const std::function<bool(const JournalRow &row)> &holds)
{
    if (m_damaged)
        return NothingWritten();
    RowId uid;
    const bool named = m_history.RowIdOf(id, uid);
    if (!write(id)) {
        m_services.alert(HistoryStore::kSaveFailed);
        return false;
    }
    BackupAfterChange();
    if (!named)
        return true; // a file without identities: nothing to read back by
    // Read back from the database open now; in one that replaced the one written, written again.
    const auto held = [&](long long at) {
        JournalRow row;
        return m_journal.ReadById(at, row) && holds(row);
    };
    long long at = 0;
    if (!m_damaged && m_history.FindRow(uid, at)) {
        if (held(at))
            return true;
        if (write(at) && held(at)) {
            BackupAfterChange();
            return true;
        }
    }
    m_services.alert(HistoryStore::kSaveFailed);
    return false;
}

bool CPredictApp::SaveCurrentRecord()
{
    if (m_damaged)
        return NothingWritten();
    if (!m_history.SaveCurrentRecord(m_current))
        return false;
    const RowId uid = m_history.LastSaved();
    BackupAfterChange();
    long long id = 0;
    if (!m_damaged && m_history.FindRow(uid, id))
        return true;
    // Not in the database that replaced the one it was written into: saved again there.
    if (!m_damaged && m_history.SaveRecordAs(m_current, uid) && m_history.FindRow(uid, id)) {
        BackupAfterChange();
        return true;
    }
    m_services.alert(HistoryStore::kSaveFailed);
    return false;
}

bool CPredictApp::DeleteRecord(int position)
{
    if (m_damaged)
        return NothingWritten();
    RowId uid;
    const bool named = m_history.RowIdAt(position, uid);
    if (!m_history.DeleteRecord(position))
        return false;
    BackupAfterChange();
    long long id = 0;
    if (!named || m_damaged)
        return !m_damaged;
    if (m_history.FindRow(uid, id)) { // brought back by a database that replaced this one
        if (!m_history.DeleteRow(uid))
            return false;
        BackupAfterChange();
    }
    return true;
}

bool CPredictApp::SetOutcome(long long id, double change)
{
    return ChangeOutcome(
        id, [&](long long at) { return m_journal.SetOutcome(at, change); },
        [&](const JournalRow &row) { return row.has_outcome && row.by_hand && row.change == change; });
}

bool CPredictApp::ClearOutcome(long long id)
{
    return ChangeOutcome(
        id, [&](long long at) { return m_journal.ClearOutcome(at); },
        [](const JournalRow &row) { return !row.has_outcome && !row.suspended; });
}

int CPredictApp::ImportOutcomes(const std::vector<ImportWrite> &writes, const std::string &source)
{
    if (m_damaged) {
        NothingWritten();
        return -1;
    }
    // Each write by the identity of its prediction, to read it back wherever it stands afterwards.
    std::vector<std::pair<RowId, ImportWrite>> named;
    for (const ImportWrite &w : writes) {
        RowId uid;
        if (m_history.RowIdOf(w.id, uid))
            named.emplace_back(uid, w);
    }
    const int written = m_journal.ApplyImport(writes, source);
    if (written == 0)
        return 0;
    if (written < 0) {
        m_services.alert(HistoryStore::kSaveFailed);
        return -1;
    }
    BackupAfterChange();
    // What the database open now holds: each write there, or, where it is not, the writes again.
    const auto holds = [&](const ImportWrite &w, long long at) {
        JournalRow row;
        if (!m_journal.ReadById(at, row) || row.source != source)
            return false;
        return w.suspended ? row.suspended && !row.has_outcome : row.has_outcome && !row.by_hand && row.change == w.change;
    };
    std::vector<ImportWrite> again;
    int held = 0;
    for (const auto &[uid, w] : named) {
        long long at = 0;
        if (m_damaged || !m_history.FindRow(uid, at))
            continue; // deleted meanwhile, in this database or the one now in its place
        if (holds(w, at)) {
            ++held;
        } else {
            ImportWrite moved = w;
            moved.id = at;
            again.push_back(moved);
        }
    }
    if (!again.empty() && !m_damaged) {
        if (m_journal.ApplyImport(again, source) == static_cast<int>(again.size())) {
            held += static_cast<int>(again.size());
            again.clear();
            BackupAfterChange();
        }
    }
    if (named.empty())
        return written; // a file without identities: nothing to read back by
    if (m_damaged || !again.empty() || held == 0) {
        m_services.alert(HistoryStore::kSaveFailed);
        return -1;
    }
    return held;
}

bool CPredictApp::UndoLastImport(JournalStore::Undone &undone)
{
    if (m_damaged)
        return NothingWritten();
    if (!m_journal.UndoLastImport(undone)) {
        m_services.alert(HistoryStore::kSaveFailed);
        return false;
    }
    BackupAfterChange();
    return true;
}

} // namespace tanvel
