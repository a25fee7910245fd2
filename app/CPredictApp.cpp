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
    // A missing backup is no error; a damaged one is left alone, and the next backup replaces it.
    if (HistoryStore::IsUsableFile(m_backup_path))
        m_services.copyFile(m_backup_path, databasePath());
    if (!m_history.Open(databasePath()))
        m_services.alert(kConnectFailed);
    m_history.LoadHistory();
}

void CPredictApp::CloseDatabase()
{
    const bool wasOpen = m_history.IsOpen();
    m_history.Close();
    // Never replace a good backup with a file that could not even be opened.
    if (wasOpen)
        Backup();
}

void CPredictApp::Backup()
{
    m_services.copyFile(databasePath(), m_backup_path);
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

bool CPredictApp::SetOutcome(long long id, double change)
{
    const bool written = m_journal.SetOutcome(id, change);
    if (written)
        Backup();
    else
        m_services.alert(HistoryStore::kSaveFailed);
    return written;
}

bool CPredictApp::ClearOutcome(long long id)
{
    const bool cleared = m_journal.ClearOutcome(id);
    if (cleared)
        Backup();
    else
        m_services.alert(HistoryStore::kSaveFailed);
    return cleared;
}

int CPredictApp::ImportOutcomes(const ImportPlan &plan, bool overwriteTyped)
{
    const int written = m_journal.ApplyImport(plan, overwriteTyped);
    if (written > 0)
        Backup();
    else if (written < 0)
        m_services.alert(HistoryStore::kSaveFailed);
    return written;
}

} // namespace tanvel
