// The VirtualAlloc stand-in: zero-filled whole blocks, released once, and the
// requests it does not serve.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

TEST(VirtualMemoryTest, BlocksAreZeroWritableAndReleasedOnce)
{
    // Below and above a huge page, and one that does not end on one.
    for (const SIZE_T bytes : {SIZE_T(1), SIZE_T(4096), SIZE_T(5) << 20 | 123}) {
        SCOPED_TRACE(bytes);
        auto* block = static_cast<unsigned char*>(VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(std::all_of(block, block + bytes, [](unsigned char byte) { return byte == 0; }));
        std::memset(block, 0xA5, bytes);
        EXPECT_EQ(block[bytes - 1], 0xA5);
        EXPECT_TRUE(VirtualFree(block, 0, MEM_RELEASE));
        SetLastError(0);
        EXPECT_FALSE(VirtualFree(block, 0, MEM_RELEASE));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_ADDRESS));
    }
    int notMapped = 0;
    EXPECT_FALSE(VirtualFree(&notMapped, 0, MEM_RELEASE));
}

TEST(VirtualMemoryTest, RefusedRequests)
{
    int somewhere = 0;
    const struct {
        const char* name;
        LPVOID address;
        SIZE_T bytes;
        DWORD type;
        DWORD protect;
    } allocations[] = {
        {"an address asked for", &somewhere, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE},
        {"no bytes", nullptr, 0, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE},
        {"reserve only", nullptr, 4096, MEM_RESERVE, PAGE_READWRITE},
        {"commit only", nullptr, 4096, MEM_COMMIT, PAGE_READWRITE},
        {"another protection", nullptr, 4096, MEM_COMMIT | MEM_RESERVE, 0x02},
    };
    for (const auto& a : allocations) {
        SCOPED_TRACE(a.name);
        SetLastError(0);
        EXPECT_EQ(VirtualAlloc(a.address, a.bytes, a.type, a.protect), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    // A block is released whole, by its address alone; a refused release
    // leaves it in place.
    auto* block = static_cast<unsigned char*>(VirtualAlloc(nullptr, 8192, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(VirtualFree(block, 8192, MEM_RELEASE));
    EXPECT_FALSE(VirtualFree(block, 0, 0x4000));
    block[8191] = 1;
    EXPECT_TRUE(VirtualFree(block, 0, MEM_RELEASE));
}

}  // namespace
