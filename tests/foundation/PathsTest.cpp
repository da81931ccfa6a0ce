#include "TempFolder.h"

#include <platform/Paths.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

namespace {

class DrivePaths : public ::testing::Test {
protected:
    void SetUp() override { setenv("BRIX_DRIVE_ROOT", (m_folder.Path() / "drives").c_str(), 1); }
    void TearDown() override { unsetenv("BRIX_DRIVE_ROOT"); }
    std::string Root() const { return (m_folder.Path() / "drives").string(); }
    TempFolder m_folder;
};

TEST_F(DrivePaths, DrivePathsMoveBelowTheRoot)
{
    const std::pair<std::string, std::string> cases[] = {
        {"c:\\temp\\log%d.xps", Root() + "/c/temp/log%d.xps"},
        {"D:/spool//copies\\x.xps", Root() + "/d/spool/copies/x.xps"},
        {"/var/tmp/brx.xps", "/var/tmp/brx.xps"},
        {"relative\\name.xps", "relative\\name.xps"},
        {"c:\\temp\\..\\..\\etc\\passwd", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::MapWindowsPath(c.first), c.second) << c.first;
}

TEST_F(DrivePaths, FoldersArePrivateAndLinksRefused)
{
    std::string folder = Root() + "/c/temp";
    ASSERT_TRUE(platform::CreatePrivateFolders(folder));
    struct stat info;
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(symlink(m_folder.Path().c_str(), (Root() + "/e").c_str()), 0);
    EXPECT_FALSE(platform::CreatePrivateFolders(Root() + "/e/inside"));
}

}  // namespace
