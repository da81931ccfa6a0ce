// The colour stage converting bands through the DLUT bridge: tables from a
// DACS file of the driver folder that the ticket names, or the built-in table.
#include "StageTestSupport.h"

#include "../dacs/DacsWriter.h"
#include "../foundation/TempFolder.h"

#include "base/exception/NotSupportedException.h"
#include "base/xml/XmlUtility.h"
#include "base/xps/printschema/PrintSchemaHandler.h"
#include "inkforge/CstConfiguration.h"
#include "inkforge/PrintTicketParams.h"
#include "inkforge/RasDlutParameterBridge.h"
#include "inkforge/rasterfilter/Alla5chAddMarkerRasterFilter.h"
#include "inkforge/rasterfilter/DlutRasterFilter.h"
#include "inkforge/rasterfilter/JbigAligneRasterFilter.h"

#include <atlbase.h>
#include <objbase.h>
#include <gtest/gtest.h>

#include <fstream>
#include <cstring>
#include <functional>
#include <memory>

namespace stages_test {
namespace {

using namespace inkforge::rasterfilter;
using namespace base::imaging;
using base::xps::printschema::PrintTicketManager;

// DacsFile stores its tables under this name and the bridge looks them up by it. A file whose only
// block has another name loads, but asking it for a table throws, as
// DacsFileWithoutTheTableFailsTheBlock checks.
const char* const DlutBlock = "P_DLUT_______PRT_QK7_V01";

// Wraps features in a PrintTicket root. The root declares each prefix the features use; xsi and
// xsd are there for the typed Value elements, and ns0000 must be the same prefix that SetUp gives
// to PrintSchemaHandler.
std::string Ticket(const std::string& content)
{
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<psf:PrintTicket xmlns:psf="http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework"
                 xmlns:psk="http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords"
                 xmlns:ns0000="http://schemas.brixdriver.local/2010/printing/printschemakeywords"
                 xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
                 xmlns:xsd="http://www.w3.org/2001/XMLSchema" version="1">
)") + content + "</psf:PrintTicket>\n";
}

// An empty dacsFile picks the Debug option, which leads to the built-in table; otherwise the File
// option carries the name. Image, text and graphics all get index 1, so the kind of content makes
// no difference to the table used. Both arguments are pasted in unescaped and must hold no markup
// characters.
std::string ColourTicket(const std::string& output, const std::string& dacsFile)
{
    const std::string dacs =
        dacsFile.empty()
            ? std::string(R"(<psf:Feature name="ns0000:JobDacsType"><psf:Option name="ns0000:Debug"/></psf:Feature>)")
            : R"(<psf:Feature name="ns0000:JobDacsType"><psf:Option name="ns0000:File">
      <psf:Property name="ns0000:FileName"><psf:Value xsi:type="xsd:string">)" +
                  dacsFile + R"(</psf:Value></psf:Property></psf:Option></psf:Feature>)";
    return Ticket(R"(<psf:Feature name="psk:PageOutputColor"><psf:Option name="psk:)" + output +
                  R"("/></psf:Feature>
  <psf:Feature name="ns0000:JobIcmMode"><psf:Option name="ns0000:BxAcct"/></psf:Feature>
  <psf:Feature name="ns0000:JobDlutContentType"><psf:Option name="ns0000:DlutIndex">
      <psf:Property name="ns0000:Image"><psf:Value xsi:type="xsd:integer">1</psf:Value></psf:Property>
      <psf:Property name="ns0000:Text"><psf:Value xsi:type="xsd:integer">1</psf:Value></psf:Property>
      <psf:Property name="ns0000:Graphics"><psf:Value xsi:type="xsd:integer">1</psf:Value></psf:Property>
  </psf:Option></psf:Feature>
  )" + dacs + "\n");
}

// Table 0 and table 1 differ, so the ticket's index shows which is used.
std::uint32_t TableEntry(unsigned table, unsigned r, unsigned g, unsigned b)
{
    // One byte per ink, C on top, then M, Y and K. With nodes 0 to 16 and tables 0 and 1 the
    // largest fields are 113, 179, 208 and 241, so none carries into its neighbour. Node (3, 4, 5)
    // of table 1 gives 22, 47, 65 and 61, which is 0x162F413D. The Y byte does not depend on the
    // table; the other three do.
    return (r * 7 + table) << 24 | (g * 11 + 3 * table) << 16 | (b * 13) << 8 | ((r + g + b) * 5 + table);
}

// Builds the file in memory with one block holding the tables DL00, DL01 and so on. Calling it
// with 1 gives a well-formed file that lacks the table at index 1, which the tickets of
// ColourTicket ask for.
dacstest::Bytes DacsFile(unsigned tables = 2)
{
    dacstest::BlockSpec block{DlutBlock, "", {}, {}};
    for (unsigned t = 0; t < tables; ++t) {
        block.parameters.push_back(
            dacstest::DlutBytes("DL0" + std::to_string(t), [t](unsigned r, unsigned g, unsigned b) {
                return TableEntry(t, r, g, b);
            }));
        // The index maps each number to the table at the same position, so the ticket's index 1
        // means TableEntry(1, ...).
        block.index.push_back(std::uint16_t(t));
    }
    return dacstest::WriteDacs({block}).bytes;
}

// Stands in for the print system: whatever page is asked for, it hands out the one ticket that
// ApplyTicket loaded, and it fails while none is loaded. Print capabilities always fail, so
// nothing run with this manager may depend on them.
class PageTicketManager : public PrintTicketManager {
public:
    HRESULT GetTicket(int, IXMLDOMDocument2** ticket) override
    {
        *ticket = m_ticket;
        return m_ticket ? S_OK : E_FAIL;
    }
    HRESULT GetPrintCapabilities(IXMLDOMDocument2*, IXMLDOMDocument2**) override { return E_FAIL; }
    CComPtr<IXMLDOMDocument2> m_ticket;
};

// A params object that reads the ticket's features but asks for no
// imageable area (the colour stage does not use it).
class ColourParams : public inkforge::PrintTicketParams {
public:
    void UpdateImageableArea(PrintTicketManager*) override {}
};

// Settings flow one way: ticket text to m_manager, from there to m_params, and from m_params to
// m_cstConfiguration and m_bridge, which the stages use by pointer. A test calls ApplyTicket
// before it converts. The bridge lives for the whole test, so several tickets in a row show what
// it keeps from one to the next.
class ColourStage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // COM comes first because the ticket is an MSXML document. The printer must be registered
        // before DriverInfo is made, as that is built from its handle.
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        base::xps::printschema::PrintSchemaHandler::SetPrivatePrefix(CComBSTR(L"ns0000"));
        m_printer = RegisterTestPrinter(m_driverFolder, {});
        m_driverInfo.reset(new base::utility::DriverInfo(m_printer));
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse. The ticket is a COM object held by a member that outlives
        // TearDown, so it has to be let go here, before CoUninitialize. DriverInfo goes before the
        // printer it was built on.
        m_manager.m_ticket.Release();
        m_driverInfo.reset();
        platform::UnregisterPrinter(m_printer);
        CoUninitialize();
    }
    void WriteDriverFile(const std::string& name, const dacstest::Bytes& bytes)
    {
        // Binary mode keeps bytes of value 10 from being expanded on Windows. The stream is a
        // temporary, closed at the end of the statement, so the file is complete before a
        // following ApplyTicket reads it. An existing file is truncated, which lets a test replace
        // a good file by a broken one.
        std::ofstream(m_driverFolder.Path() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Reads the ticket into the settings and refreshes the bridge and the
    // colour configuration, as the chain's configurations are refreshed.
    void ApplyTicket(const std::string& text)
    {
        // The smart pointer must be empty before its address is taken below: ATL asserts on that
        // in debug builds, and otherwise the old document would leak.
        m_manager.m_ticket.Release();
        // Each char is widened on its own, which is right for ASCII text only.
        base::xml::XmlUtility::LoadXml(std::wstring(text.begin(), text.end()).c_str(), &m_manager.m_ticket);
        ASSERT_TRUE(m_manager.m_ticket);
        // Parse has to run first, since both SetUp calls read their settings from m_params.
        // Exceptions pass through to the caller; the test with a broken DACS file relies on that.
        m_params.Parse(m_manager.m_ticket, &m_manager);
        m_cstConfiguration.SetUp(m_params);
        m_bridge.SetUp(*m_driverInfo, m_params);
    }
    // A BGRA band of grid-node colours: pixel x of line y is node (x + y, 2x, 3y) mod 16.
    static Bytes NodeBand(std::uint32_t width, std::uint32_t height, std::uint32_t stride)
    {
        // Padding keeps the value 0xEE, so a stage that took padding for pixels or copied it to
        // its output would show up in the comparisons.
        Bytes band(std::size_t(stride) * height, 0xEE);
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x) {
                std::uint8_t* pixel = band.data() + y * stride + 4 * x;
                // Bytes lie in the order B, G, R, A. A node number times 16 is at most 240, and
                // dividing by 16 gives the node back, so expected values can be read from the
                // table without interpolation. Pixel x = 4 of line y = 2 is node (6, 8, 6), stored
                // as 96, 128, 96, 255.
                pixel[0] = std::uint8_t(16 * ((3 * y) % 16));
                pixel[1] = std::uint8_t(16 * ((2 * x) % 16));
                pixel[2] = std::uint8_t(16 * ((x + y) % 16));
                pixel[3] = 255;
            }
        return band;
    }
    // Runs one page of one band through the stage.
    Page Convert(const Bytes& band, std::uint32_t width, std::uint32_t height, std::uint32_t stride)
    {
        // Recorder and stage are new on each call, so the result depends only on the band and on
        // the settings of the last ApplyTicket. Checks in here are EXPECT, as the ASSERT macros
        // need a function returning void.
        RecordingFilter next;
        DlutRasterFilter stage(&next, &m_bridge, &m_cstConfiguration);
        RasterInformation page(width, height, stride, 32, ImageTypeBgra, CompressNone, std::uint32_t(band.size()));
        PageConfiguration configuration = SamplePageConfiguration();
        EXPECT_TRUE(stage.StartPage(&page, &configuration));
        RasterImage block(width, height, stride, 32, ImageTypeBgra, CompressNone, band.data(),
                          std::uint32_t(band.size()));
        EXPECT_TRUE(stage.WriteRasterBlock(&block));
        EXPECT_TRUE(stage.EndPage());
        // The next link must receive the caller's own configuration object, not a copy of it.
        EXPECT_EQ(&configuration, next.lastConfiguration);
        // Returned by value because the recorder ends with this call. If no page was recorded,
        // at() throws and the test fails.
        return next.pages.at(0);
    }

    // Declared first and therefore destroyed last, so the folder is still there while the other
    // members are torn down.
    TempFolder m_driverFolder;
    HANDLE m_printer = nullptr;
    // A pointer because DriverInfo can only be made once SetUp has registered the printer.
    std::unique_ptr<base::utility::DriverInfo> m_driverInfo;
    PageTicketManager m_manager;
    ColourParams m_params;
    inkforge::CstConfiguration m_cstConfiguration;
    RasDlutParameterBridge m_bridge;
};

TEST_F(ColourStage, ColourBandThroughTheDacsTableOfTheTicket)
{
    WriteDriverFile("colour.dacs", DacsFile());
    ApplyTicket(ColourTicket("Color", "colour.dacs"));
    // A line has 20 bytes of pixels and 4 of padding, so mixing up stride and width would be
    // noticed.
    const std::uint32_t width = 5, height = 3, stride = 24;
    const Bytes band = NodeBand(width, height, stride);
    const Page page = Convert(band, width, height, stride);

    EXPECT_EQ(ImageTypeCmyk, page.information.GetImageType());
    EXPECT_EQ(stride, page.information.GetStride());
    // The depth reported is 8 although a CMYK pixel takes four bytes; the stride stays that of the
    // BGRA input.
    EXPECT_EQ(8, page.information.GetBitsPerPixel());
    ASSERT_EQ(1u, page.blocks.size());
    const Block& block = page.blocks[0];
    EXPECT_EQ(ImageTypeCmyk, block.information.GetImageType());
    EXPECT_EQ(stride, block.information.GetStride());
    ASSERT_EQ(band.size(), block.data.size());
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t* in = band.data() + y * stride + 4 * x;
            const std::uint8_t* out = block.data.data() + y * stride + 4 * x;
            // The ticket asks for index 1, so table 1 is expected. For x = 4, y = 2 the node (6,
            // 8, 6) gives C 43, M 91, Y 78 and K 101; table 0 would give 42, 88, 78 and 100.
            const std::uint32_t entry = TableEntry(1, in[2] / 16, in[1] / 16, in[0] / 16);
            const bool white = in[0] == 255 && in[1] == 255 && in[2] == 255;
            const std::uint32_t expected = white ? 0 : entry;
            EXPECT_EQ(expected >> 24, out[0]) << x << "," << y;
            EXPECT_EQ((expected >> 16) & 0xFF, out[1]) << x << "," << y;
            EXPECT_EQ((expected >> 8) & 0xFF, out[2]) << x << "," << y;
            EXPECT_EQ(expected & 0xFF, out[3]) << x << "," << y;
        }
        // Output padding is zero, not the 0xEE of the input.
        for (std::uint32_t b = 4 * width; b < stride; ++b) EXPECT_EQ(0, block.data[y * stride + b]) << "padding";
    }
}

TEST_F(ColourStage, MonochromeBandIsOneBytePerPixelWithoutPadding)
{
    ApplyTicket(ColourTicket("Monochrome", ""));
    const std::uint32_t width = 5, height = 3, stride = 24;
    const Bytes band = NodeBand(width, height, stride);
    const Page page = Convert(band, width, height, stride);
    EXPECT_EQ(ImageTypeK, page.information.GetImageType());
    EXPECT_EQ(width, page.information.GetStride());
    ASSERT_EQ(1u, page.blocks.size());
    const Block& block = page.blocks[0];
    EXPECT_EQ(width, block.information.GetStride());
    // Lines are packed to 5 bytes, yet the data size stays that of the input: 72 bytes, of which
    // the 3 lines fill the first 15.
    EXPECT_EQ(band.size(), block.information.GetDataSize());
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t* in = band.data() + y * stride + 4 * x;
            // The weights add up to 256, so white gives 0 and black 255. For x = 4, y = 2 the sum
            // is 77 * 96 + 151 * 128 + 28 * 96 = 29408; divided by 256 that is 114, and K becomes
            // 141.
            const int expected = 255 - (77 * in[2] + 151 * in[1] + 28 * in[0]) / 256;
            EXPECT_EQ(expected, block.data[y * width + x]) << x << "," << y;
        }
    // The 57 bytes after the packed lines must be cleared, not left with old contents.
    for (std::size_t i = width * height; i < block.data.size(); ++i) EXPECT_EQ(0, block.data[i]);
}

// The stage converts every block into one buffer it keeps; what an earlier,
// larger or differently laid out block left there never shows in a later one.
TEST_F(ColourStage, ReusedOutputBufferHoldsOnlyTheCurrentBlock)
{
    // Input sizes go 168, 72, 32, 320, 16 and 96 bytes, so the buffer has to serve smaller blocks
    // after larger ones and also grow in between. The output kind changes at each step, and with
    // it the line layout.
    const struct {
        const char* output;
        std::uint32_t width, height, stride;
    } blocks[] = {
        {"Monochrome", 7, 6, 28}, {"Color", 5, 3, 24}, {"Monochrome", 3, 2, 16},
        {"Color", 9, 8, 40},      {"Color", 2, 2, 8},  {"Monochrome", 6, 4, 24},
    };
    // This one stage lives through all the blocks, while Convert makes a new one each time and so
    // supplies the reference. The stage holds a pointer to m_cstConfiguration, which is how each
    // ApplyTicket in the loop reaches it.
    RecordingFilter next;
    DlutRasterFilter stage(&next, &m_bridge, &m_cstConfiguration);
    for (const auto& b : blocks) {
        SCOPED_TRACE(std::string(b.output) + " " + std::to_string(b.width) + "x" + std::to_string(b.height));
        ApplyTicket(ColourTicket(b.output, ""));
        const Bytes band = NodeBand(b.width, b.height, b.stride);
        const Page fresh = Convert(band, b.width, b.height, b.stride);
        RasterInformation page(b.width, b.height, b.stride, 32, ImageTypeBgra, CompressNone, std::uint32_t(band.size()));
        PageConfiguration configuration = SamplePageConfiguration();
        ASSERT_TRUE(stage.StartPage(&page, &configuration));
        RasterImage block(b.width, b.height, b.stride, 32, ImageTypeBgra, CompressNone, band.data(),
                          std::uint32_t(band.size()));
        ASSERT_TRUE(stage.WriteRasterBlock(&block));
        ASSERT_TRUE(stage.EndPage());
        // The recorder gathers the pages of all rounds, so the current one is the last. Whole
        // buffers are compared, including the bytes behind the lines.
        EXPECT_TRUE(next.pages.back().blocks.at(0).data == fresh.blocks.at(0).data);
    }
}

// A tall block goes on in pieces of whole lines, one after the other: each
// line as it converts on its own, the pieces' data sizes adding up to the
// block's; a piece the next link refuses ends the block.
TEST_F(ColourStage, TallBlockGoesOnInPiecesOfWholeLines)
{
    // The strides cover no padding (4000), 8 bytes (4004 for 3996) and 4 bytes (4008 for 4004).
    // Even the smallest band, 41 * 4004 = 164164 bytes, has to be split.
    const struct {
        const char* output;
        std::uint32_t width, height, stride;
    } blocks[] = {{"Color", 1000, 70, 4000}, {"Color", 999, 41, 4004}, {"Monochrome", 1001, 90, 4008}};
    for (const auto& b : blocks) {
        SCOPED_TRACE(std::string(b.output) + " " + std::to_string(b.width) + "x" + std::to_string(b.height));
        ApplyTicket(ColourTicket(b.output, ""));
        const Bytes band = NodeBand(b.width, b.height, b.stride);
        Bytes expected;
        for (std::uint32_t y = 0; y < b.height; ++y) {
            const Bytes line(band.begin() + std::ptrdiff_t(y) * b.stride,
                             band.begin() + std::ptrdiff_t(y + 1) * b.stride);
            // The reference is made line by line with one-line pages, so it does not depend on
            // where the stage cuts.
            const Page one = Convert(line, b.width, 1, b.stride);
            const Block& block = one.blocks.at(0);
            // Only the stride's worth of bytes is the line. A monochrome line of the last case has
            // 1001 of them, while its data size is still 4008.
            expected.insert(expected.end(), block.data.begin(), block.data.begin() + block.information.GetStride());
        }
        RecordingFilter next;
        DlutRasterFilter stage(&next, &m_bridge, &m_cstConfiguration);
        RasterInformation page(b.width, b.height, b.stride, 32, ImageTypeBgra, CompressNone, std::uint32_t(band.size()));
        PageConfiguration configuration = SamplePageConfiguration();
        ASSERT_TRUE(stage.StartPage(&page, &configuration));
        RasterImage block(b.width, b.height, b.stride, 32, ImageTypeBgra, CompressNone, band.data(),
                          std::uint32_t(band.size()));
        ASSERT_TRUE(stage.WriteRasterBlock(&block));
        const std::vector<Block>& pieces = next.pages.at(0).blocks;
        EXPECT_GT(pieces.size(), 1u);
        Bytes lines;
        std::uint64_t rows = 0, dataSizes = 0;
        for (const Block& piece : pieces) {
            const std::uint32_t stride = piece.information.GetStride();
            EXPECT_GT(piece.information.GetHeight(), 0u);
            // A piece may report more data than its lines fill, but never less. The monochrome
            // case fills 90 * 1001 = 90090 bytes in all, while the sizes must add up to 360720.
            EXPECT_LE(std::uint64_t(piece.information.GetHeight()) * stride, piece.information.GetDataSize());
            rows += piece.information.GetHeight();
            dataSizes += piece.information.GetDataSize();
            const std::ptrdiff_t used = std::ptrdiff_t(piece.information.GetHeight()) * stride;
            lines.insert(lines.end(), piece.data.begin(), piece.data.begin() + used);
        }
        EXPECT_EQ(b.height, rows);
        EXPECT_EQ(band.size(), dataSizes);
        EXPECT_TRUE(lines == expected);

        RecordingFilter refusing;
        // The refusing recorder still notes what it is given. StartPage already returns false, and
        // the test writes the block all the same: one recorded block shows that the stage stopped
        // at the first refused piece instead of offering the rest.
        refusing.result = false;
        DlutRasterFilter refused(&refusing, &m_bridge, &m_cstConfiguration);
        ASSERT_FALSE(refused.StartPage(&page, &configuration));
        EXPECT_FALSE(refused.WriteRasterBlock(&block));
        EXPECT_EQ(1u, refusing.pages.at(0).blocks.size());
    }
}

// A BGRA band as the rasterizer draws one: white margins, grid-node colours
// in the middle, a run of one tint and translucent pixels.
Bytes MixedBand(std::uint32_t width, std::uint32_t height, std::uint32_t stride)
{
    Bytes band(std::size_t(stride) * height, 0xEE);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* pixel = band.data() + std::size_t(y) * stride + 4 * x;
            // The side margins are an eighth of the width, for width 301 the columns below 37 and
            // from 264 on. Widths below 8 have none. The first 3 of every 23 lines are white
            // across the whole width.
            const bool margin = x < width / 8 || x >= width - width / 8 || y % 23 < 3;
            // Gives runs of up to 40 equal pixels, broken off where a margin begins.
            const bool tint = !margin && x % 97 < 40;
            if (margin) {
                std::memset(pixel, 0xFF, 4);
            } else if (tint) {
                pixel[0] = 0x40, pixel[1] = 0x80, pixel[2] = 0xC0, pixel[3] = 255;
            } else {
                pixel[0] = std::uint8_t(16 * ((3 * y) % 16));
                pixel[1] = std::uint8_t(16 * ((2 * x) % 16));
                pixel[2] = std::uint8_t(16 * ((x + y) % 16));
                // Every fifth column gets an alpha that changes with the position and wraps at
                // 256: x = 40, y = 10 gives 290, stored as 34.
                pixel[3] = x % 5 == 0 ? std::uint8_t(x * 7 + y) : 255;
            }
        }
    return band;
}

// The encoders take each converted line straight into their own memory
// (alla: into its line; JBIG: into its line, screened there); the page each
// writes is the one it writes from the converted block in memory, with or
// without a marker before each line, at odd and even widths.
TEST_F(ColourStage, LinesConvertedIntoTheEncoderEncodeAsTheConvertedBlock)
{
    ScopedTemporaryFolder temporary;
    // A factory instead of an encoder, because each case needs two of them, each bound to its own
    // recorder.
    typedef std::function<std::unique_ptr<IRasterFilter>(IRasterFilter*)> Encoder;
    struct Case {
        const char* name;
        const char* output;
        Encoder encoder;
        bool anyWidth;  // false: the alla encoder, given the one width whose padded stride its line holds
    };
    const Case cases[] = {
        {"alla", "Color", [](IRasterFilter* p) { return std::make_unique<Alla5chAligneRasterFilter>(8, 1u << 30, p); }, false},
        {"alla marked", "Color",
         [](IRasterFilter* p) { return std::make_unique<Alla5chAddMarkerRasterFilter>(8, 1u << 30, p); }, false},
        {"alla", "Monochrome",
         [](IRasterFilter* p) { return std::make_unique<Alla5chAligneRasterFilter>(8, 1u << 30, p); }, false},
        {"alla marked", "Monochrome",
         [](IRasterFilter* p) { return std::make_unique<Alla5chAddMarkerRasterFilter>(8, 1u << 30, p); }, false},
        {"jbig aligned", "Monochrome",
         [](IRasterFilter* p) { return std::make_unique<JbigAligneRasterFilter>(p, 8); }, true},
        {"jbig", "Monochrome", [](IRasterFilter* p) { return std::make_unique<JbigRasterFilter>(p); }, true},
    };
    for (const Case& c : cases)
        for (const std::uint32_t width : {1u, 7u, 64u, 301u, 1000u}) {
            if (!c.anyWidth && width != 301) continue;
            SCOPED_TRACE(std::string(c.name) + ", " + c.output + ", width " + std::to_string(width));
            ApplyTicket(ColourTicket(c.output, ""));
            // Every line has 12 bytes of padding, whatever the width; width 301 has a stride of
            // 1216.
            const std::uint32_t height = 70, stride = 4 * width + 12;
            const Bytes band = MixedBand(width, height, stride);
            RasterInformation page(width, height, stride, 32, ImageTypeBgra, CompressNone, std::uint32_t(band.size()));
            PageConfiguration configuration = SamplePageConfiguration();
            RasterImage block(width, height, stride, 32, ImageTypeBgra, CompressNone, band.data(),
                              std::uint32_t(band.size()));

            // First way: the encoder sits directly behind the stage. The recorder is declared
            // before the encoder and the encoder before the stage, so that each link outlives the
            // one that points to it.
            RecordingFilter fused;
            std::unique_ptr<IRasterFilter> fusedEncoder = c.encoder(&fused);
            DlutRasterFilter stage(fusedEncoder.get(), &m_bridge, &m_cstConfiguration);
            ASSERT_TRUE(stage.StartPage(&page, &configuration));
            ASSERT_TRUE(stage.WriteRasterBlock(&block));
            ASSERT_TRUE(stage.EndPage());

            // Second way: the stage writes into a plain recorder, and the recorded pieces then go
            // through a second encoder of the same kind.
            RecordingFilter converted;
            DlutRasterFilter converter(&converted, &m_bridge, &m_cstConfiguration);
            ASSERT_TRUE(converter.StartPage(&page, &configuration));
            ASSERT_TRUE(converter.WriteRasterBlock(&block));
            ASSERT_TRUE(converter.EndPage());
            RecordingFilter fromMemory;
            std::unique_ptr<IRasterFilter> memoryEncoder = c.encoder(&fromMemory);
            const Page& lines = converted.pages.at(0);
            // The encoder has to start with the page as the stage announced it, with the converted
            // image type and stride, not with the BGRA page. The cast is needed because StartPage
            // takes a non-const pointer.
            ASSERT_TRUE(memoryEncoder->StartPage(const_cast<RasterInformation*>(&lines.information), &configuration));
            for (const Block& piece : lines.blocks) {
                const RasterInformation& p = piece.information;
                // Each piece keeps its own height, stride and compression, so this encoder gets
                // the same lines in the cuts the stage made.
                RasterImage copy(p.GetWidth(), p.GetHeight(), p.GetStride(), p.GetBitsPerPixel(), p.GetImageType(),
                                 p.GetCompressKind(), piece.data.data(), std::uint32_t(piece.data.size()));
                ASSERT_TRUE(memoryEncoder->WriteRasterBlock(&copy));
            }
            ASSERT_TRUE(memoryEncoder->EndPage());

            ASSERT_EQ(1u, fused.pages.size());
            ASSERT_EQ(1u, fromMemory.pages.size());
            // Two empty pages would compare equal, so the result must hold something before the
            // comparison means anything.
            EXPECT_GT(fused.pages[0].Data().size(), 0u);
            EXPECT_TRUE(fused.pages[0].Data() == fromMemory.pages[0].Data());
        }
}

TEST_F(ColourStage, BuiltInTableWithoutDacsFile)
{
    ApplyTicket(ColourTicket("Color", ""));
    // An empty path is how the bridge shows that no DACS file is in use.
    EXPECT_TRUE(m_bridge.GetDacsPath().empty());
    // Black, and a dark grey node, convert to K only.
    const Bytes band = {0, 0, 0, 255, 64, 64, 64, 255};
    const Page page = Convert(band, 2, 1, 8);
    const Bytes& out = page.blocks.at(0).data;
    // The value 64 is node 4, and K 210 is the fifth number of the grey list in TellingEntries.
    EXPECT_EQ((Bytes{0, 0, 0, 255, 0, 0, 0, 210}), out);
}

TEST_F(ColourStage, MissingDacsFileKeepsTheTableInUseUntilOneExists)
{
    ApplyTicket(ColourTicket("Color", "later.dacs"));
    EXPECT_TRUE(m_bridge.GetDacsPath().empty());
    // The built-in table answers for every index asked here, so both calls give the same object.
    // With the two tables of DacsFile the results could not stand for the same colours.
    EXPECT_EQ(m_bridge.DoGetDlutParameter(1), m_bridge.DoGetDlutParameter(0)) << "the built-in table";

    WriteDriverFile("later.dacs", DacsFile());
    ApplyTicket(ColourTicket("Color", "later.dacs"));
    EXPECT_EQ((m_driverFolder.Path() / "later.dacs").wstring(), m_bridge.GetDacsPath());
    const IDlutParameter* table = m_bridge.DoGetDlutParameter(1);
    ASSERT_NE(nullptr, table);
    std::uint32_t entry = 0;
    // Behind the curves the entries are 4 bytes each, with red running fastest, then green, then
    // blue. Node (3, 4, 5) is entry 3 + 68 + 1445 = 1516, at byte 6064. The copy avoids reading an
    // integer through a pointer that may be unaligned.
    std::memcpy(&entry, table->GetLut() + IDlutParameter::CurveBytes + 4 * (3 + 17 * 4 + 289 * 5), 4);
    EXPECT_EQ(TableEntry(1, 3, 4, 5), entry);

    // The same path again is not read again: a file broken since stays unread.
    WriteDriverFile("later.dacs", dacstest::Bytes(10, 0));
    EXPECT_NO_THROW(ApplyTicket(ColourTicket("Color", "later.dacs")));
    // The same pointer shows that the loaded table was kept and not merely replaced by an equal
    // one.
    EXPECT_EQ(table, m_bridge.DoGetDlutParameter(1));

    // Debug goes back to the built-in table.
    ApplyTicket(ColourTicket("Color", ""));
    EXPECT_TRUE(m_bridge.GetDacsPath().empty());
    EXPECT_NE(table, m_bridge.DoGetDlutParameter(1));
}

TEST_F(ColourStage, DacsFileOutsideTheDriverFolderIsNeverRead)
{
    TempFolder outside;
    std::ofstream(outside.Path() / "outside.dacs", std::ios::binary) << "HOST_DRV";
    // One name climbs out through the parent folder, one is absolute, and one first goes down into
    // a folder and then up twice, so looking only at how a name begins would not catch it.
    const std::string escapes[] = {
        "../" + outside.Path().filename().string() + "/outside.dacs",
        (outside.Path() / "outside.dacs").string(),
        "sub/../../outside.dacs",
    };
    for (const std::string& name : escapes) {
        ApplyTicket(ColourTicket("Color", name));
        EXPECT_TRUE(m_bridge.GetDacsPath().empty()) << name;
        // A refused name does not leave the bridge empty: it still has a table to offer.
        EXPECT_NE(nullptr, m_bridge.DoGetDlutParameter(0));
    }
}

TEST_F(ColourStage, BrokenDacsFileLeavesThePreviousTableInUse)
{
    WriteDriverFile("good.dacs", DacsFile());
    WriteDriverFile("broken.dacs", dacstest::Bytes(40, 0x41));
    ApplyTicket(ColourTicket("Color", "good.dacs"));
    const IDlutParameter* table = m_bridge.DoGetDlutParameter(0);
    // The failure reaches the caller, but path and table must both stay those of the good file.
    // The bridge may therefore give up the old file only after the new one has loaded in full.
    EXPECT_ANY_THROW(ApplyTicket(ColourTicket("Color", "broken.dacs")));
    EXPECT_EQ((m_driverFolder.Path() / "good.dacs").wstring(), m_bridge.GetDacsPath());
    EXPECT_EQ(table, m_bridge.DoGetDlutParameter(0));
}

TEST_F(ColourStage, DacsFileWithoutTheTableFailsTheBlock)
{
    // The file holds only table 0 while the ticket asks for index 1. It loads without complaint;
    // the gap is noticed when a block is converted.
    WriteDriverFile("one.dacs", DacsFile(1));
    dacstest::BlockSpec other{"P_DLUT_______PRT_OTHER", "", {dacstest::DlutBytes("XXXX", [](unsigned, unsigned, unsigned) {
                                  return 0u;
                              })},
                              {0}};
    WriteDriverFile("noblock.dacs", dacstest::WriteDacs({other}).bytes);

    ApplyTicket(ColourTicket("Color", "one.dacs"));
    const Bytes band = NodeBand(2, 1, 8);
    try {
        Convert(band, 2, 1, 8);
        ADD_FAILURE() << "table 1 is not in the file";
    } catch (const std::logic_error& error) {
        // The text is matched to the letter, spelling included, so the message and this line have
        // to change together.
        EXPECT_NE(std::string::npos, std::string(error.what()).find("IDlutParameter couldn't be retrieved form dacs."))
            << error.what();
    }
    ApplyTicket(ColourTicket("Color", "noblock.dacs"));
    try {
        // Index 0 fails as well, because without the block there is nothing to look an index up
        // in. The message differs from the one for a missing table.
        m_bridge.DoGetDlutParameter(0);
        ADD_FAILURE() << "the file has no DLUT block";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string::npos, std::string(error.what()).find("IParameterBlock couldn't be retrieved form dacs."));
    }
}

TEST_F(ColourStage, OnlyBgraInputIsAccepted)
{
    RecordingFilter next;
    DlutRasterFilter stage(&next, &m_bridge, &m_cstConfiguration);
    PageConfiguration configuration;
    // CMYK is a type the filter knows but does not take, hence NotSupportedException; the 5 below
    // is no known type at all, hence invalid_argument.
    RasterInformation cmykPage(4, 1, 16, 32, ImageTypeCmyk, CompressNone, 16);
    EXPECT_THROW(stage.StartPage(&cmykPage, &configuration), base::exception::NotSupportedException);
    EXPECT_TRUE(next.pages.empty()) << "the next link never heard of the page";
    RasterInformation unknownPage(4, 1, 16, 32, 5, CompressNone, 16);
    EXPECT_THROW(stage.StartPage(&unknownPage, &configuration), std::invalid_argument);

    const Bytes bytes(16, 0);
    // No page was started successfully, so this shows that blocks are checked on their own and not
    // only through StartPage.
    RasterImage monoBlock(4, 1, 16, 8, ImageTypeK, CompressNone, bytes.data(), 16);
    EXPECT_THROW(stage.WriteRasterBlock(&monoBlock), base::exception::NotSupportedException);
    // A block whose data is shorter than its lines is refused, not overread.
    RasterImage shortBlock(4, 2, 16, 32, ImageTypeBgra, CompressNone, bytes.data(), 16);
    EXPECT_THROW(stage.WriteRasterBlock(&shortBlock), std::invalid_argument);
    EXPECT_TRUE(next.orphanBlocks.empty());

    EXPECT_TRUE(DlutRasterFilter::CheckImageType(ImageTypeBgra));
    // For known types other than BGRA the check answers false; it throws only for values it does
    // not know.
    for (int type = 1; type <= 4; ++type) EXPECT_FALSE(DlutRasterFilter::CheckImageType(type));
    EXPECT_THROW(DlutRasterFilter::CheckImageType(-1), std::invalid_argument);
}

TEST(DefaultDlutParameter, TellingEntries)
{
    DefaultDlutParameter table;
    const std::uint8_t* lut = table.GetLut();
    // The three curves come first, 256 bytes each, and map every value to itself, so a colour
    // reaches the grid unchanged.
    for (unsigned curve = 0; curve < 3; ++curve)
        for (unsigned n = 0; n < 256; ++n) ASSERT_EQ(n, lut[curve * 256 + n]);
    // The arguments are the red, green and blue nodes, 0 to 16 each: entry(1, 1, 1) reads entry 1
    // + 17 + 289 = 307.
    auto entry = [lut](unsigned i, unsigned j, unsigned k) {
        std::uint32_t value = 0;
        std::memcpy(&value, lut + IDlutParameter::CurveBytes + 4 * (i + 17 * j + 289 * k), 4);
        return value;
    };
    auto cmyk = [](unsigned c, unsigned m, unsigned y, unsigned k) { return c << 24 | m << 16 | y << 8 | k; };
    EXPECT_EQ(cmyk(0, 0, 0, 255), entry(0, 0, 0));
    EXPECT_EQ(cmyk(0, 0, 0, 0), entry(16, 16, 16));
    EXPECT_EQ(cmyk(0, 254, 255, 0), entry(16, 0, 0));
    EXPECT_EQ(cmyk(202, 0, 232, 0), entry(0, 16, 0));
    EXPECT_EQ(cmyk(255, 184, 0, 0), entry(0, 0, 16));
    EXPECT_EQ(cmyk(0, 0, 254, 0), entry(16, 16, 0));
    EXPECT_EQ(cmyk(0, 255, 0, 0), entry(16, 0, 16));
    EXPECT_EQ(cmyk(217, 0, 54, 0), entry(0, 16, 16));
    // Along the grey diagonal only K is used. The first two nodes are both full black, and from
    // there K falls to 0 at white.
    const unsigned grey[17] = {255, 255, 250, 230, 210, 190, 171, 153, 134, 115, 97, 79, 63, 47, 31, 15, 0};
    for (unsigned t = 0; t < 17; ++t) EXPECT_EQ(cmyk(0, 0, 0, grey[t]), entry(t, t, t)) << t;
}

}  // namespace
}  // namespace stages_test
