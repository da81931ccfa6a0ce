// The external rasterizer path: the program started with an argument vector
// (paths with blanks, quotes and backslashes stay whole), its exit code, the
// bitmap it writes read through the imaging component, and the head that
// passes it on in bands with a fixed frame.
#include "TestSupport.h"

#include "base/imaging/WicBitmapUtility.h"
#include "inkforge/PrintTicketParams.h"
#include "inkforge/XpsToRasterFilterCom.h"

#include <platform/Utf8.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace rastertest {
namespace {

const std::string kFakeProgram = FAKE_XPSTORASTER;

std::wstring Wide(const std::string& text)
{
    return platform::Utf8ToWide(text);
}

// Splits at newlines and drops whatever follows the last one: "a\nb\n" gives a and b, but "a\nb"
// gives only a. Each line of the input must therefore end in a newline.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Member order matters: the two file paths are built from m_dir, so it has to be declared before
// them. m_com comes first and is thus destroyed last.
class ExternalRasterizerTest : public ::testing::Test {
protected:
    // Runs the fake program in a folder whose name tries to break out of its
    // quotes; answers the exception text, empty when it succeeded.
    std::string Run(const std::string& spoolContent, unsigned int pageIndex, const std::string& program = kFakeProgram)
    {
        WriteFile(m_spool, spoolContent);
        // Removes the argument record of an earlier run, so a test cannot read old arguments as
        // new ones. The result is ignored because the file is usually absent.
        std::remove((m_bitmap + ".args").c_str());
        try {
            // Only std::runtime_error is turned into text; an exception of another type leaves Run
            // and fails the test.
            inkforge::RunXpsToRaster(Wide(program), Wide(m_spool), pageIndex, Wide(m_bitmap));
            return "";
        } catch (const std::runtime_error& error) {
            return MessageOf(error);
        }
    }

    ComScope m_com;
    TempDir m_dir{"job \" -save \"x\\\" 9 \\\\ 'q' \\"};
    std::string m_spool = m_dir.File("brx 1F \"a\" b.tmp");
    std::string m_bitmap = m_dir.File("brx 1F \"a\" b.bmp");
};

TEST_F(ExternalRasterizerTest, ArgumentsArriveWholeWhateverThePathsHold)
{
    // Page index 2 must arrive as "2", neither shifted nor padded, and 600 follows as the last
    // argument without Run having passed it.
    ASSERT_EQ(Run("bmp 8 8", 2), "");
    EXPECT_EQ(Lines(ReadFile(m_bitmap + ".args")),
              (std::vector<std::string>{kFakeProgram, "/save", m_spool, "2", m_bitmap, "600"}));
}

TEST_F(ExternalRasterizerTest, CommandLineKeepsTheWindowsFormForPlainPaths)
{
    // Paths are wrapped in quotes, while the page index and the resolution stay bare.
    EXPECT_EQ(inkforge::BuildXpsToRasterCommandLine(L"C:\\drv\\xpstoraster.exe", L"C:\\Temp\\brx1F.tmp", 2,
                                                    L"C:\\Temp\\brx1F.bmp", 600),
              L"\"C:\\drv\\xpstoraster.exe\" /save \"C:\\Temp\\brx1F.tmp\" 2 \"C:\\Temp\\brx1F.bmp\" 600");
    // A program path with a quote cannot be given safely.
    EXPECT_EQ(inkforge::BuildXpsToRasterCommandLine(L"/opt/a\"b", L"s", 0, L"b", 600), L"");
}

// A negative exit code means failure and the others mean success, even 1 and 127. POSIX keeps only
// eight bits of the status: -1 arrives as 255 and -128 as 128, so the value has to be read as a
// signed byte, whose largest positive value is 127.
TEST_F(ExternalRasterizerTest, ExitCodes)
{
    struct Case {
        const char* spool;
        const char* expected;
    } cases[] = {
        {"exit -1", "XpsToRaster failed."},
        {"exit -128", "XpsToRaster failed."},
        {"exit 0", ""},
        {"exit 1", ""},
        {"exit 127", ""},
        {"abort", "XpsToRaster failed."},  // a crash is a failure
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.spool, 0), c.expected) << c.spool;
    // The spool content would lead to success, so only the start of the program can fail here, and
    // that has a message of its own.
    EXPECT_EQ(Run("exit 0", 0, m_dir.File("no such program")), "CreateProcess(XpsToRaster) failed.");
}

// Both runs use the same bitmap path. If the first bitmap stayed, the second page would silently
// print the first one's image.
TEST_F(ExternalRasterizerTest, AStaleBitmapIsNotTakenForTheNewPage)
{
    ASSERT_EQ(Run("bmp 8 8", 0), "");
    ASSERT_EQ(Run("exit 0", 1), "");  // succeeds but writes nothing
    struct stat info;
    // lstat looks at the entry itself, so even a dangling link left at that path would count as a
    // file.
    EXPECT_NE(lstat(m_bitmap.c_str(), &info), 0);
}

TEST_F(ExternalRasterizerTest, BitmapReadInBandsWithAFixedFrame)
{
    // 4096 pixels wide: 2048 rows a band; 50 rows more give a second band.
    ASSERT_EQ(Run("bmp 4096 2098", 0), "");
    CComPtr<IWICImagingFactory> factory;
    ASSERT_EQ(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IWICImagingFactory),
                               reinterpret_cast<void**>(&factory.p)),
              S_OK);
    CComPtr<IWICBitmap> bitmap;
    // Assigning to p takes over the returned reference without adding another; the smart pointer
    // releases it at the end of the test.
    bitmap.p = base::imaging::WicBitmapUtility::CreateFromFile(factory, Wide(m_bitmap).c_str());

    CaptureFilter capture;
    CountingLiveness liveness(0);  // this path does not ask it
    inkforge::PrintTicketParams params;
    // The head is given pointers to the filter and the liveness object, so both are declared first
    // and outlive it.
    inkforge::XpsToRasterFilterCom head(&capture, &liveness);
    ASSERT_TRUE(head.StartDocument());
    ASSERT_TRUE(head.StartPageAndWriteRasterBlock(bitmap, params, 3, false));
    ASSERT_TRUE(head.EndPage());
    EXPECT_EQ(liveness.Calls(), 0);

    EXPECT_EQ(capture.width, 4096u);
    EXPECT_EQ(capture.height, 2098u);
    EXPECT_EQ(capture.stride, 4096u * 4);
    // The page is announced with its full size, 16384 bytes a row times 2098 rows, and not with
    // the size of the first band.
    EXPECT_EQ(capture.dataSize, 4096u * 4 * 2098);
    ASSERT_EQ(capture.blocks.size(), 2u);
    EXPECT_EQ(capture.blocks[0].height, 2048u);
    EXPECT_EQ(capture.blocks[1].height, 50u);
    EXPECT_EQ(capture.blocks[1].dataSize, 4096u * 4 * 50);
    inkforge::rasterfilter::PaperInfo paper;
    capture.configuration.GetPaperInfo(&paper);
    EXPECT_EQ(paper.feed, 1);  // the default bin's feed direction
    EXPECT_EQ(capture.configuration.GetPageIndex(), 3u);

    // Mismatches are counted instead of checked one by one, since more than eight million pixels
    // could each print a failure.
    size_t wrong = 0;
    for (uint32_t y = 0; y < 2098; ++y) {
        for (uint32_t x = 0; x < 4096; ++x) {
            const unsigned char* p = capture.Pixel(x, y);
            // The frame is 94 pixels on every side, leaving columns 94 to 4001 and rows 94 to 2003
            // of the image visible.
            const bool frame = y < 94 || y >= 2098 - 94 || x < 94 || x >= 4096 - 94;
            // The moduli differ per channel and do not divide the band height, so swapped channels
            // or a misplaced band show up. Column 300 in row 1000, for instance, has 1300 % 239 =
            // 105 in the third channel.
            const unsigned char expected[4] = {(unsigned char)(frame ? 255 : x % 251),
                                               (unsigned char)(frame ? 255 : y % 241),
                                               (unsigned char)(frame ? 255 : (x + y) % 239), 255};
            wrong += std::memcmp(p, expected, 4) != 0;
        }
    }
    EXPECT_EQ(wrong, 0u);
}

// With 90 rows the page is lower than the 94-row top frame, so the frame has to be cut at the
// page's end, and no image pixel remains.
TEST_F(ExternalRasterizerTest, APageShorterThanTheFrameIsWhite)
{
    ASSERT_EQ(Run("bmp 300 90", 0), "");
    CComPtr<IWICImagingFactory> factory;
    ASSERT_EQ(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IWICImagingFactory),
                               reinterpret_cast<void**>(&factory.p)),
              S_OK);
    CComPtr<IWICBitmap> bitmap;
    bitmap.p = base::imaging::WicBitmapUtility::CreateFromFile(factory, Wide(m_bitmap).c_str());
    CaptureFilter capture;
    CountingLiveness liveness(0);
    inkforge::PrintTicketParams params;
    inkforge::XpsToRasterFilterCom head(&capture, &liveness);
    ASSERT_TRUE(head.StartPageAndWriteRasterBlock(bitmap, params, 0, false));
    EXPECT_EQ(std::count(capture.page.begin(), capture.page.end(), 0xFF), 300 * 90 * 4);
}

}  // namespace
}  // namespace rastertest
