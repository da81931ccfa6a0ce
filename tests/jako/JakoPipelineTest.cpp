// The Jako fallback in the whole pipeline: a real document printed by
// xpspipe through the driver's filters with a size budget below what its
// page encodes to; the printer stream is read back record by record.
#include "JakoTestPages.h"

#include <gtest/gtest.h>

#include "Corpus.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace jakotest;

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

uint32_t LittleEndian(const std::string& bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | uint8_t(bytes[at + size_t(i)]);
    return value;
}

// One page record of the Brix stream: its size attribute and the page data.
struct PageData {
    uint32_t width = 0;
    uint32_t height = 0;
    std::string data;
    bool endsThePage = false;
};

std::vector<PageData> PagesOf(const std::string& stream)
{
    std::vector<PageData> pages;
    const std::string size("\x9A\xC4", 2), dataStart("\x51\x52\xA3\xA1\x00\xA4\xB1", 7);
    for (size_t at = stream.find('\x43'); at != std::string::npos && at < stream.size();) {
        size_t sizeAt = stream.find(size, at), dataAt = stream.find(dataStart, at);
        if (sizeAt == std::string::npos || dataAt == std::string::npos || sizeAt > dataAt) break;
        PageData page;
        page.width = LittleEndian(stream, sizeAt + 2, 4);
        page.height = LittleEndian(stream, sizeAt + 6, 4);
        size_t lengthAt = dataAt + dataStart.size();
        const char type = stream[lengthAt];
        const int lengthBytes = type == '\xA1' ? 1 : type == '\xA2' ? 2 : 4;
        const size_t length = LittleEndian(stream, lengthAt + 1, lengthBytes);
        const size_t begin = lengthAt + 1 + size_t(lengthBytes);
        if (begin + length > stream.size()) break;
        page.data = stream.substr(begin, length);
        page.endsThePage = stream.compare(begin + length, 2, "\x53\x44") == 0;
        pages.push_back(page);
        at = begin + length;
    }
    return pages;
}

}  // namespace

// The page encodes to 11.5 kB; with a budget of 10,000 bytes it is re-coded,
// and what the printer receives is a page that fits: the 48-byte header's
// four stream sizes and the fifth stream fill the page data exactly, and
// the five streams decode to the page's size.
TEST(JakoPipeline, PageRecodedToALowThresholdDecodesAndItsSizesAgree)
{
    BRIX_REQUIRE_CORPUS();
    const uint32_t threshold = 10000;
    namespace fs = std::filesystem;
    const std::string folder = MakeTemporaryFolder();
    ASSERT_FALSE(folder.empty());
    const std::string input = corpus::CopyTo("spreadsheet-zip64-data-descriptors.xps", folder).string();
    const fs::path driver = fs::path(BRIX_SOURCE_DIR) / "driver" / "default";
    std::string ticket = ReadAll((driver / "brix-defaultticket.xml").string());
    const std::string defaultThreshold = "1073741824";
    const size_t at = ticket.find(defaultThreshold);
    ASSERT_NE(at, std::string::npos);
    ticket.replace(at, defaultThreshold.size(), std::to_string(threshold));
    std::ofstream(folder + "/ticket.xml") << ticket;
    const std::string output = folder + "/out.prn";
    ASSERT_EQ(RunProgram({std::string(BRIX_BINARY_DIR) + "/host/xpspipe", "--driver", driver.string(), "--modules",
                          std::string(BRIX_BINARY_DIR) + "/modules", "--ticket", folder + "/ticket.xml", input,
                          output}),
              0);
    const std::vector<PageData> pages = PagesOf(ReadAll(output));
    fs::remove_all(folder);
    ASSERT_EQ(pages.size(), 1u);
    for (const PageData& page : pages) {
        EXPECT_TRUE(page.endsThePage);
        ASSERT_GT(page.data.size(), 48u);
        EXPECT_LE(page.data.size() - 48, threshold);
        CodeStreams code;
        size_t offset = 48;
        for (int i = 0; i < 4; ++i) {
            const uint32_t size = LittleEndian(page.data, 32 + 4 * size_t(i), 4);
            ASSERT_LE(offset + size, page.data.size()) << i;
            code.streams[i] = page.data.substr(offset, size);
            offset += size;
        }
        code.streams[4] = page.data.substr(offset);
        EXPECT_FALSE(code.streams[4].empty());
        CmykPage decoded;
        EXPECT_TRUE(DecodePage(code, page.width, page.height, decoded));
    }
}
