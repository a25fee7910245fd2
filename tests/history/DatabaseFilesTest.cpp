#include "DatabaseFiles.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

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

TEST(DefaultBackupPath, FollowsXdgDataHome)
{
    const char *oldXdg = std::getenv("XDG_DATA_HOME");
    const std::string saved = oldXdg ? oldXdg : "";
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(DefaultBackupPath(), "/data/home/tanvel/tanvel.bak");
    ::setenv("HOME", ::getenv("HOME") ? ::getenv("HOME") : "/root", 1);
    const std::string home = ::getenv("HOME");
    ::setenv("XDG_DATA_HOME", "relative/path", 1); // not absolute: ignored
    EXPECT_EQ(DefaultBackupPath(), home + "/.local/share/tanvel/tanvel.bak");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DefaultBackupPath(), home + "/.local/share/tanvel/tanvel.bak");
    if (oldXdg)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

TEST(ChooseDataLocations, BesideTheProgramOrInTheUsersDataHome)
{
    TempFolder program, home;
    const char *oldXdg = std::getenv("XDG_DATA_HOME");
    const std::string saved = oldXdg ? oldXdg : "";
    ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);

    const DataLocations beside = ChooseDataLocations(program.path());
    EXPECT_EQ(beside.dataFolder, program.path());
    EXPECT_EQ(beside.backupPath, home.file("tanvel/tanvel.bak"));

    // A folder the user cannot write (here: one that is not there) sends the user's files home,
    // with the backup in a folder of its own.
    const DataLocations installed = ChooseDataLocations(program.file("not-writable"));
    EXPECT_EQ(installed.dataFolder, home.file("tanvel"));
    EXPECT_EQ(installed.backupPath, home.file("tanvel/backup/tanvel.bak"));
    EXPECT_TRUE(std::filesystem::is_directory(installed.dataFolder));
    EXPECT_NE(std::filesystem::path(installed.backupPath).parent_path(), installed.dataFolder);

    if (oldXdg)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

} // namespace
