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

TEST(ChooseDataLocations, BesideTheProgramOrInTheUsersDataHome)
{
    TempFolder program, other, home;
    const ScopedEnv xdg("XDG_DATA_HOME", home.path().c_str());
    const std::string backups = home.file("tanvel/backup");

    const DataLocations beside = ChooseDataLocations(program.path());
    EXPECT_EQ(beside.dataFolder, program.path());
    EXPECT_EQ(std::filesystem::path(beside.backupPath).parent_path(), backups);
    EXPECT_EQ(beside.oldBackupPath, home.file("tanvel/tanvel.bak"));

    // Two copies of the program never share a backup; one folder however named keeps its own.
    EXPECT_NE(ChooseDataLocations(other.path()).backupPath, beside.backupPath);
    EXPECT_EQ(ChooseDataLocations(program.path() + "/.").backupPath, beside.backupPath);
    std::filesystem::create_directory_symlink(program.path(), other.file("link"));
    EXPECT_EQ(ChooseDataLocations(other.file("link")).backupPath, beside.backupPath);

    // A folder the user cannot write (here: one that is not there) sends the user's files home,
    // with the backup in a folder of its own.
    const DataLocations installed = ChooseDataLocations(program.file("not-writable"));
    EXPECT_EQ(installed.dataFolder, home.file("tanvel"));
    EXPECT_EQ(std::filesystem::path(installed.backupPath).parent_path(), backups);
    EXPECT_EQ(installed.oldBackupPath, home.file("tanvel/backup/tanvel.bak"));
    EXPECT_TRUE(std::filesystem::is_directory(installed.dataFolder));
    EXPECT_NE(installed.backupPath, beside.backupPath);
}

TEST(ChooseDataLocations, NoBackupWithoutAHome)
{
    TempFolder program;
    const ScopedEnv xdg("XDG_DATA_HOME", nullptr), home("HOME", nullptr);
    for (const std::string &folder : {program.path(), program.file("not-writable")}) {
        const DataLocations where = ChooseDataLocations(folder);
        EXPECT_EQ(where.dataFolder, folder); // nowhere else to go
        EXPECT_EQ(where.backupPath, "");
        EXPECT_EQ(where.oldBackupPath, "");
    }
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
