#include "DatabaseFiles.h"
#include "ScopedEnv.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace tanvel;

namespace {

std::string Read(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::size_t Entries(const std::string &folder)
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

TEST(AtomicCopyFile, CopiesExactlyAndCreatesTheFolder)
{
    TempFolder t;
    std::string data(200000, '\0');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7);
    std::ofstream(t.file("src"), std::ios::binary) << data;
    const std::string target = t.file("a/b/tanvel.bak");
    ASSERT_TRUE(AtomicCopyFile(t.file("src"), target));
    EXPECT_EQ(Read(target), data);
    std::ofstream(t.file("src"), std::ios::binary) << "new";
    ASSERT_TRUE(AtomicCopyFile(t.file("src"), target)); // replaces
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(Entries(t.file("a/b")), 1u); // no temporary left behind
}

TEST(AtomicCopyFile, FailureLeavesTheTargetAsItWas)
{
    TempFolder t;
    std::ofstream(t.file("target"), std::ios::binary) << "old";
    EXPECT_FALSE(AtomicCopyFile(t.file("missing"), t.file("target")));
    EXPECT_EQ(Read(t.file("target")), "old");
    std::filesystem::create_directory(t.file("dir"));
    EXPECT_FALSE(AtomicCopyFile(t.file("dir"), t.file("target"))); // a folder cannot be read as a file
    EXPECT_EQ(Read(t.file("target")), "old");
    std::ofstream(t.file("blocker")) << "x"; // a file where the target folder should be
    EXPECT_FALSE(AtomicCopyFile(t.file("target"), t.file("blocker/tanvel.bak")));
    EXPECT_EQ(Entries(t.path()), 3u);
}

// The variable that moves the user's data home: a test points it at a folder of its own.
#ifdef _WIN32
constexpr const char *kDataHomeVariable = "APPDATA";
#else
constexpr const char *kDataHomeVariable = "XDG_DATA_HOME";
#endif

#ifdef _WIN32
TEST(DataHome, FollowsAppData)
{
    TempFolder home;
    const ScopedEnv appData("APPDATA", home.path().c_str());
    EXPECT_EQ(DataHome(), home.file("tanvel"));
    const ScopedEnv relative("APPDATA", "relative");
    EXPECT_FALSE(DataHome().empty()); // the folder Windows names instead
    EXPECT_NE(DataHome(), "relative\\tanvel");
}

// An installer puts the program under Program Files or the user's Programs folder, and removes
// that folder again: the user's files live in %APPDATA% then, even where the folder takes writes
// (as under wine, which keeps no access rights).
TEST(ChooseDataLocations, NeverBesideAProgramInAProgramsFolder)
{
    TempFolder home;
    const ScopedEnv appData("APPDATA", home.path().c_str());
    for (const char *variable : {"ProgramFiles", "LOCALAPPDATA"}) {
        const char *root = std::getenv(variable);
        ASSERT_NE(root, nullptr) << variable;
        const std::filesystem::path folder =
            std::filesystem::path(root) / (std::string(variable) == "LOCALAPPDATA" ? "Programs" : "") / "tanvel-test";
        std::filesystem::create_directories(folder);
        const DataLocations where = ChooseDataLocations(folder.string());
        std::filesystem::remove_all(folder);
        EXPECT_EQ(where.dataFolder, home.file("tanvel")) << folder;
        EXPECT_EQ(where.otherDataFolder, folder.string());
    }
}
#else
TEST(DataHome, FollowsXdgDataHomeThenHomeAndNeverASharedFolder)
{
    const struct {
        const char *xdg, *home, *expected;
    } cases[] = {
        {"/data/home", "/home/u", "/data/home/tanvel"},
        {"relative/path", "/home/u", "/home/u/.local/share/tanvel"}, // not absolute: ignored
        {nullptr, "/home/u", "/home/u/.local/share/tanvel"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
        {"", "relative", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)"));
        const ScopedEnv xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
        EXPECT_EQ(DataHome(), c.expected);
    }
}
#endif

TEST(ChooseDataLocations, BesideTheProgramOrInTheUsersDataHome)
{
    TempFolder program, other, home;
    const ScopedEnv xdg(kDataHomeVariable, home.path().c_str());
    const std::string backups = home.file("tanvel/backup");

    const DataLocations beside = ChooseDataLocations(program.path());
    EXPECT_EQ(beside.dataFolder, program.path());
    EXPECT_EQ(std::filesystem::path(beside.backupPath).parent_path(), backups);
    EXPECT_EQ(beside.oldBackupPath, home.file("tanvel/tanvel.bak"));
    EXPECT_EQ(beside.otherDataFolder, home.file("tanvel")); // where an installed copy keeps them

    // Two copies of the program never share a backup; one folder however named keeps its own.
    EXPECT_NE(ChooseDataLocations(other.path()).backupPath, beside.backupPath);
    EXPECT_EQ(ChooseDataLocations(program.path() + "/.").backupPath, beside.backupPath);
#ifndef _WIN32
    std::filesystem::create_directory_symlink(program.path(), other.file("link"));
    EXPECT_EQ(ChooseDataLocations(other.file("link")).backupPath, beside.backupPath);
#endif

    // A folder the user cannot write (here: one that is not there) sends the user's files home,
    // with the backup in a folder of its own.
    const DataLocations installed = ChooseDataLocations(program.file("not-writable"));
    EXPECT_EQ(installed.dataFolder, home.file("tanvel"));
    EXPECT_EQ(std::filesystem::path(installed.backupPath).parent_path(), backups);
    EXPECT_EQ(installed.oldBackupPath, home.file("tanvel/backup/tanvel.bak"));
    EXPECT_EQ(installed.otherDataFolder, program.file("not-writable"));
    EXPECT_TRUE(std::filesystem::is_directory(installed.dataFolder));
    EXPECT_NE(installed.backupPath, beside.backupPath);
}

#ifndef _WIN32 // Windows always names a roaming folder
TEST(ChooseDataLocations, NoBackupWithoutAHome)
{
    TempFolder program;
    const ScopedEnv xdg("XDG_DATA_HOME", nullptr), home("HOME", nullptr);
    for (const std::string &folder : {program.path(), program.file("not-writable")}) {
        const DataLocations where = ChooseDataLocations(folder);
        EXPECT_EQ(where.dataFolder, folder); // nowhere else to go
        EXPECT_EQ(where.backupPath, "");
        EXPECT_EQ(where.oldBackupPath, "");
        EXPECT_EQ(where.otherDataFolder, "");
    }
}

// The backup's name is what finds the backups that earlier starts left: it must never change. The
// first 16 hex digits of the SHA-256 of the folder's path (from sha256sum), for a Chinese one too.
TEST(BackupPathFor, KeepsTheNamesThatEarlierStartsGaveTheirBackups)
{
    EXPECT_EQ(BackupPathFor("/opt/tanvel", "/backups"), "/backups/tanvel-518233a97210a124.bak");
    EXPECT_EQ(BackupPathFor("/home/用户/股票 工具", "/b"), "/b/tanvel-d0da1d39b54e9fb3.bak");
}
#endif

// The backup's two generations: a new copy takes the backup's place, and the backup it replaces
// becomes the previous generation only when asked; the previous one stays otherwise.
TEST(InstallBackup, KeepsThePreviousGenerationWhenAsked)
{
    TempFolder t;
    const std::string backup = t.file("tanvel-0123456789abcdef.bak");
    const std::string previous = PreviousBackupPath(backup), incoming = IncomingBackupPath(backup);
    EXPECT_EQ(previous, backup + ".1");
    EXPECT_EQ(incoming, backup + ".new");
    const struct {
        const char *incoming;
        bool keepPrevious;
        const char *backupAfter, *previousAfter;
    } steps[] = {
        {"first", true, "first", nullptr}, // nothing to keep yet
        {"second", true, "second", "first"},
        {"third", false, "third", "first"}, // the one replaced was no good: the generation before stays
        {"fourth", true, "fourth", "third"},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.incoming);
        std::ofstream(incoming, std::ios::binary) << step.incoming;
        ASSERT_TRUE(InstallBackup(incoming, backup, step.keepPrevious));
        EXPECT_EQ(Read(backup), step.backupAfter);
        EXPECT_EQ(std::filesystem::exists(previous), step.previousAfter != nullptr);
        if (step.previousAfter) {
            EXPECT_EQ(Read(previous), step.previousAfter);
        }
        EXPECT_FALSE(std::filesystem::exists(incoming));
    }
    EXPECT_FALSE(InstallBackup(incoming, backup, true)) << "no copy waiting";
    EXPECT_EQ(Read(backup), "fourth");
    EXPECT_EQ(Read(previous), "third");
}

// A file kept aside is renamed, never copied or written: its bytes and its journal go with it under
// a name with the time; a second one in the same second gets a name of its own.
TEST(MoveAside, KeepsTheFileAndItsJournalUnderANameWithTheTime)
{
    TempFolder t;
    const std::string database = t.file("tanvel.mdb");
    std::ofstream(database, std::ios::binary) << "rows of the first";
    std::ofstream(database + "-journal", std::ios::binary) << "its journal";
    const std::string first = AsideName(database, "20111004-102547");
    EXPECT_EQ(first, t.file("tanvel-20111004-102547.mdb"));
    ASSERT_TRUE(MoveAside(database, first));
    EXPECT_FALSE(std::filesystem::exists(database));
    EXPECT_FALSE(std::filesystem::exists(database + "-journal"));
    EXPECT_EQ(Read(first), "rows of the first");
    EXPECT_EQ(Read(first + "-journal"), "its journal");

    std::ofstream(database, std::ios::binary) << "the next";
    const std::string second = AsideName(database, "20111004-102547");
    EXPECT_EQ(second, t.file("tanvel-20111004-102547-2.mdb"));
    ASSERT_TRUE(MoveAside(database, second));
    EXPECT_EQ(Read(second), "the next");
    EXPECT_EQ(Read(first), "rows of the first");

    EXPECT_FALSE(MoveAside(t.file("missing.mdb"), t.file("missing-1.mdb")));
}

TEST(AtomicWriteFile, WritesTheWholeTextOrLeavesTheFile)
{
    TempFolder t;
    const std::string target = t.file("sub/notes.txt");
    ASSERT_TRUE(AtomicWriteFile(target, "first\n"));
    ASSERT_TRUE(AtomicWriteFile(target, "second"));
    EXPECT_EQ(Read(target), "second");
    std::filesystem::create_directory(t.file("folder"));
    EXPECT_FALSE(AtomicWriteFile(t.file("folder"), "over a folder"));
    EXPECT_TRUE(std::filesystem::is_directory(t.file("folder")));
}

TEST(RemoveLeftoverCopies, RemovesOnlyTheTemporariesOfThatTarget)
{
    TempFolder t;
    const std::string target = t.file("tanvel-0123456789abcdef.bak");
    for (const char *name : {".tanvel-0123456789abcdef.bak.a1B2c3", ".tanvel-0123456789abcdef.bak.zzzzzz"})
        std::ofstream(t.file(name)) << std::string(10000, 'x');
    const char *kept[] = {"tanvel-0123456789abcdef.bak", ".tanvel-0123456789abcdef.bak.short",
                          ".tanvel-0123456789abcdef.bak.toolong", ".tanvel-fedcba9876543210.bak.a1B2c3",
                          ".tanvel.mdb.a1B2c3"};
    for (const char *name : kept)
        std::ofstream(t.file(name)) << "keep";
    std::filesystem::create_directory(t.file(".tanvel-0123456789abcdef.bak.folder"));

    RemoveLeftoverCopies(target);
    std::vector<std::string> left;
    for (const auto &e : std::filesystem::directory_iterator(t.path()))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected(std::begin(kept), std::end(kept));
    expected.push_back(".tanvel-0123456789abcdef.bak.folder");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    RemoveLeftoverCopies(t.file("missing/tanvel.bak")); // no folder: nothing to do
}

} // namespace
