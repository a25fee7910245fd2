// A user moves between Linux and Windows with the same files: a database and its backup written on
// one system must open, whole and with every row, on the other. scripts/windows.sh runs this suite
// on Linux, then under wine, then on Linux again, with TANVEL_EXCHANGE naming one folder for all
// three runs and TANVEL_EXCHANGE_FROM the system whose files a run must find there: each run checks
// those and leaves its own. Without the folder a run checks only its own files, in a folder of its
// own. The files lie in a folder with a Chinese name, as a Chinese user's would.

#include "DatabaseFiles.h"
#include "HistoryStore.h"
#include "TempFolder.h"
#include "base/Utf8Path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace tanvel;

namespace {

#ifdef _WIN32
constexpr const char *kThisSystem = "windows";
#else
constexpr const char *kThisSystem = "linux";
#endif

std::vector<HistoryRecord> Readings()
{
    HistoryRecord a;
    a.order = 1;
    a.obj_date = COleDateTime(2011, 10, 4, 0, 0, 0);
    a.zhu_gua = "同人";
    a.yao = "三爻动";
    a.hu_gua = "姤";
    a.bian_gua = "乾";
    a.make_gua_way = "测字起卦法：天 地";
    a.peihe_way = "股票代码：600036";
    a.m_top_gua = 1;
    a.m_bottom_gua = 3;
    a.m_change_yao = 3;
    HistoryRecord b = a;
    b.order = 2;
    b.obj_date = COleDateTime(2100, 12, 31, 0, 0, 0);
    b.zhu_gua = "益";
    b.make_gua_way = "时间起卦法";
    b.peihe_way = "股市行情";
    return {a, b};
}

std::string Database(const std::string &folder, const std::string &system)
{
    return PathUtf8(Utf8Path(folder) / Utf8Path("股票 预测") / Utf8Path("made-on-" + system + ".mdb"));
}

std::string Backup(const std::string &database)
{
    return database + ".bak";
}

void Write(const std::string &database)
{
    std::filesystem::create_directories(Utf8Path(database).parent_path());
    std::filesystem::remove(Utf8Path(database));
    std::vector<std::string> alerts;
    HistoryStore store([&alerts](const std::string &text) { alerts.push_back(text); });
    ASSERT_TRUE(store.Open(database));
    for (const HistoryRecord &r : Readings())
        ASSERT_TRUE(store.SaveCurrentRecord(r));
    store.Close();
    ASSERT_TRUE(AtomicCopyFile(database, Backup(database)));
    EXPECT_TRUE(alerts.empty());
}

void Check(const std::string &file)
{
    SCOPED_TRACE(file);
    const HistoryStore::FileState state = HistoryStore::Inspect(file, false, true);
    ASSERT_TRUE(state.usable());
    EXPECT_EQ(state.rows, 2);
    EXPECT_FALSE(state.identity.empty());
    std::vector<std::string> alerts;
    HistoryStore store([&alerts](const std::string &text) { alerts.push_back(text); });
    ASSERT_TRUE(store.Open(file));
    store.LoadHistory();
    const std::vector<HistoryRecord> expected = Readings();
    ASSERT_EQ(store.m_total_count, 2);
    ASSERT_EQ(store.m_loaded_count, 2);
    for (int k = 1; k <= 2; ++k) {
        const HistoryRecord &got = store.m_records[k], &want = expected[k - 1];
        EXPECT_EQ(got.order, want.order);
        EXPECT_EQ(got.obj_date.GetYear(), want.obj_date.GetYear());
        EXPECT_EQ(got.obj_date.GetDay(), want.obj_date.GetDay());
        EXPECT_EQ(got.zhu_gua, want.zhu_gua);
        EXPECT_EQ(got.make_gua_way, want.make_gua_way);
        EXPECT_EQ(got.peihe_way, want.peihe_way);
        EXPECT_EQ(got.m_change_yao, want.m_change_yao);
    }
    EXPECT_TRUE(alerts.empty());
}

TEST(CrossSystem, DatabaseAndBackupOpenOnTheOtherSystem)
{
    TempFolder own;
    const char *exchange = std::getenv("TANVEL_EXCHANGE");
    const std::string folder = exchange && *exchange ? exchange : own.path();
    if (const char *from = std::getenv("TANVEL_EXCHANGE_FROM"); from && *from) {
        const std::string theirs = Database(folder, from);
        ASSERT_TRUE(std::filesystem::exists(Utf8Path(theirs))) << "nothing left by " << from << " at " << theirs;
        Check(theirs);
        Check(Backup(theirs));
    }
    const std::string mine = Database(folder, kThisSystem);
    Write(mine);
    Check(mine);
    Check(Backup(mine));
}

} // namespace
