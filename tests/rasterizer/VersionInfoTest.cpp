// The version resource that tells the driver the rasterization service can be used.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Looks up the version data of XpsRasterService.dll in the system folder in the usual order, size
// first, then the block, then one value inside the block. A second path gets size zero and an
// error code instead.
TEST(VersionInfoTest, TheServiceDllReportsAUsableProductVersion)
{
    wchar_t folder[304];
    const UINT length = GetSystemDirectoryW(folder, 304);
    ASSERT_GT(length, 0u);
    ASSERT_LT(length, 304u);
    const std::wstring dll = std::wstring(folder) + L"\\XpsRasterService.dll";
    // Starts at 1, so the later check for 0 proves that the call wrote to it.
    DWORD handle = 1;
    const DWORD size = GetFileVersionInfoSizeW(dll.c_str(), &handle);
    ASSERT_GT(size, 0u);
    EXPECT_EQ(handle, 0u);
    std::vector<unsigned char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(dll.c_str(), 0, size, block.data()));
    void* value = nullptr;
    UINT valueLength = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\StringFileInfo\\040904b0\\ProductVersion", &value, &valueLength));
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(value)), L"7.0.6002.18107");
    // The length counts the closing null: 14 characters and 1 make 15.
    EXPECT_EQ(valueLength, 15u);
    EXPECT_FALSE(VerQueryValueW(block.data(), L"\\StringFileInfo\\040904b0\\FileVersion", &value, &valueLength));
}

TEST(VersionInfoTest, OtherFilesHaveNoVersion)
{
    DWORD handle = 0;
    EXPECT_EQ(GetFileVersionInfoSizeW(L"C:\\Windows\\system32\\other.dll", &handle), 0u);
    // Read straight after the failed size call, since a later API call may replace the code.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_TYPE_NOT_FOUND));
    unsigned char block[256];
    EXPECT_FALSE(GetFileVersionInfoW(L"C:\\Windows\\system32\\other.dll", 0, sizeof(block), block));
    wchar_t small[4];
    EXPECT_GT(GetSystemDirectoryW(small, 4), 4u);  // too small: the size needed
}

}  // namespace
