// The rasterization service stand-in, driven directly: band-by-band renders
// of a converted page against an independent mutool render, cancellation
// between bands and refused requests.
#include "TestSupport.h"

#include "base/imaging/WicBitmapUtility.h"
#include "base/imaging/XpsRasterSplitter.h"
#include "base/xps/FixedPageParams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace rastertest {
namespace {

// Gives every test of the fixture its own factory and a converted copy of the small page, which is
// 1 x 1.5 inch: 600 x 900 pixels at 600 dpi, 300 x 450 at 300, 150 x 225 at 150 and 96 x 144 at
// 96. The sizes in the tests below follow from that.
class ServiceRasterizerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(platform::CreateXpsRasterizationFactory(&m_factory.p)));
        m_package = BuildPackage(SmallTestPage());
        m_pages = LoadPages(m_package);
        // The next line takes the first page, so an empty list has to stop the set-up here.
        ASSERT_EQ(m_pages.size(), 1u);
        m_page.reset(new base::xps::FixedPageParams(m_pages[0]));
    }
    // Both rendering modes are aliased. On failure the check is recorded and a null pointer comes
    // back, so a caller that wants to stop has to test the result itself.
    CComPtr<IXpsRasterizer> MakeRasterizer(float dpi)
    {
        CComPtr<IXpsRasterizer> rasterizer;
        EXPECT_EQ(m_factory->CreateRasterizer(m_page->GetPage(), dpi, XPSRAS_RENDERING_MODE_ALIASED,
                                              XPSRAS_RENDERING_MODE_ALIASED, &rasterizer.p),
                  S_OK);
        return rasterizer;
    }

    // Destruction runs from the bottom up: the page parameters go before the pages they were made
    // from, and m_com goes last, after the COM pointers.
    ComScope m_com;
    TempDir m_dir;
    CComPtr<IXpsRasterizationFactory> m_factory;
    std::string m_package;
    std::vector<CComPtr<IFixedPage>> m_pages;
    std::unique_ptr<base::xps::FixedPageParams> m_page;
};

TEST_F(ServiceRasterizerTest, BandsAt600DpiMatchAnIndependentRender)
{
    const std::string xpsPath = m_dir.File("small.xps");
    // The same package bytes that the fixture's page was loaded from go to disk, so both renderers
    // start from one input.
    WriteFile(xpsPath, m_package);
    const RgbImage reference = RenderWithMutool(xpsPath, 600, 900, m_dir);
    ASSERT_EQ(reference.width, 600);
    ASSERT_EQ(reference.height, 900);

    CComPtr<IXpsRasterizer> rasterizer = MakeRasterizer(600.0f);
    ASSERT_TRUE(rasterizer);
    // 128 rows per band: seven full bands and a last one of 4 rows.
    base::imaging::XpsRasterSplitter splitter(rasterizer, nullptr, base::imaging::RasterWindow{0, 0, 600, 900},
                                              600 * 4 * 128);
    // The whole page, four bytes a pixel; the bands are copied into it one below the other.
    std::vector<unsigned char> page(size_t(600) * 900 * 4);
    std::vector<UINT> heights;
    UINT row = 0;
    for (;;) {
        CComPtr<IWICBitmap> band;
        // The splitter keeps its own position: each call gives the next band, and false after the
        // last one is the normal end of the page.
        if (!splitter.RasterizeBand(&band.p)) break;
        UINT width = 0, height = 0;
        ASSERT_EQ(band->GetSize(&width, &height), S_OK);
        ASSERT_EQ(width, 600u);
        // Keeps the copy below inside the page buffer if a band should come out too high.
        ASSERT_LE(row + height, 900u);
        WICRect rect{0, 0, INT(width), INT(height)};
        // The destination starts row * 600 * 4 bytes into the page. The stride equals the band's
        // width in bytes, so the rows follow each other without gaps.
        ASSERT_EQ(band->CopyPixels(&rect, width * 4, width * height * 4, page.data() + size_t(row) * 600 * 4), S_OK);
        heights.push_back(height);
        row += height;
    }
    // 7 * 128 = 896 rows, which leaves 4 of the 900 for the last band.
    EXPECT_EQ(heights, (std::vector<UINT>{128, 128, 128, 128, 128, 128, 128, 4}));

    size_t differing = 0, coloured = 0;
    for (size_t i = 0; i < size_t(600) * 900; ++i) {
        // The service delivers blue, green, red, alpha and mutool's picture is red, green, blue,
        // so indexes 0 and 2 are swapped when the channels are compared.
        const unsigned char* bgra = &page[i * 4];
        const unsigned char* rgb = &reference.pixels[i * 3];
        EXPECT_EQ(bgra[3], 255);
        int worst = std::max({std::abs(bgra[2] - rgb[0]), std::abs(bgra[1] - rgb[1]), std::abs(bgra[0] - rgb[2])});
        // A pixel differs only when its worst channel is more than 8 levels away, so small
        // rounding differences in colour do not count.
        if (worst > 8) ++differing;
        if (rgb[0] != 255 || rgb[1] != 255 || rgb[2] != 255) ++coloured;
    }
    // At least a quarter of the 540000 reference pixels must be coloured; otherwise two blank
    // pages would pass the comparison.
    EXPECT_GT(coloured, size_t(600) * 900 / 4);  // the page is not blank
    // Fewer than 540 pixels, one in a thousand, may differ.
    EXPECT_LT(differing, size_t(600) * 900 / 1000);
}

TEST_F(ServiceRasterizerTest, OffsetBandsAreTheSamePixelsAsOneWholeRender)
{
    CComPtr<IXpsRasterizer> rasterizer = MakeRasterizer(150.0f);
    CComPtr<IWICBitmap> whole, part;
    ASSERT_EQ(rasterizer->RasterizeRect(0, 0, 150, 225, nullptr, &whole.p), S_OK);
    ASSERT_EQ(rasterizer->RasterizeRect(40, 100, 60, 50, nullptr, &part.p), S_OK);
    std::vector<unsigned char> a(150 * 225 * 4), b(60 * 50 * 4);
    // A null rectangle means the whole bitmap.
    ASSERT_EQ(whole->CopyPixels(nullptr, 150 * 4, UINT(a.size()), a.data()), S_OK);
    ASSERT_EQ(part->CopyPixels(nullptr, 60 * 4, UINT(b.size()), b.data()), S_OK);
    // The same region, up to a few pixels on shape edges that the band's clip
    // rounds the other way.
    int differing = 0;
    // Pixel (x, y) of the part is pixel (x + 40, y + 100) of the whole render. The part's first
    // pixel, for example, is compared with index 100 * 150 + 40 = 15040. All four bytes must
    // agree, alpha included.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x)
            differing += std::memcmp(&b[(size_t(y) * 60 + x) * 4], &a[(size_t(y + 100) * 150 + x + 40) * 4], 4) != 0;
    // Fewer than 30 of the 3000 pixels.
    EXPECT_LT(differing, 60 * 50 / 100);
    GUID format;
    ASSERT_EQ(part->GetPixelFormat(&format), S_OK);
    EXPECT_TRUE(format == GUID_WICPixelFormat32bppPBGRA);
}

// The page is 144 rows high at 96 dpi, three bands of 48. The callback is asked once per
// RasterizeRect, so the limit of 2 lets two bands through and stops the third.
TEST_F(ServiceRasterizerTest, CancellationEndsTheBandWithTheCancelledResult)
{
    CComPtr<IXpsRasterizer> rasterizer = MakeRasterizer(96.0f);
    CountingLiveness liveness(2);
    CComPtr<IWICBitmap> band;
    EXPECT_EQ(rasterizer->RasterizeRect(0, 0, 96, 48, &liveness, &band.p), S_OK);
    // The next call writes straight into band.p, which does not release what the pointer held;
    // without this the first bitmap would leak.
    band.Release();
    EXPECT_EQ(rasterizer->RasterizeRect(0, 48, 96, 48, &liveness, &band.p), S_OK);
    band.Release();
    // The cast is needed because the literal is an unsigned value while HRESULT is signed.
    EXPECT_EQ(rasterizer->RasterizeRect(0, 96, 96, 48, &liveness, &band.p), HRESULT(0x8007003F));
    // A cancelled band leaves no bitmap behind, not even a partly drawn one.
    EXPECT_EQ(band.p, nullptr);
    // Three requests, three questions: the cancelled request asked once too and did not try again.
    EXPECT_EQ(liveness.Calls(), 3);

    // The splitter turns it into its own failure after the bands it made.
    CountingLiveness later(1);
    // The budget of 96 * 4 * 48 bytes gives 48 rows a band. With a limit of 1 the first band
    // succeeds and the second is cancelled.
    base::imaging::XpsRasterSplitter splitter(rasterizer, &later, base::imaging::RasterWindow{0, 0, 96, 144},
                                              96 * 4 * 48);
    CComPtr<IWICBitmap> first;
    EXPECT_TRUE(splitter.RasterizeBand(&first.p));
    CComPtr<IWICBitmap> second;
    try {
        // Cancellation arrives here as an exception, not as the false that means the page is
        // finished, so a caller cannot mistake a cancelled page for a complete one.
        splitter.RasterizeBand(&second.p);
        FAIL() << "no failure";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(MessageOf(error), "RasterizeRect failed.");
    }
}

// Bad arguments are answered with a result code and not with an exception: E_INVALIDARG for sizes,
// resolution and page, E_POINTER for a missing place to put the bitmap.
TEST_F(ServiceRasterizerTest, RefusedRequests)
{
    CComPtr<IXpsRasterizer> rasterizer = MakeRasterizer(96.0f);
    CComPtr<IWICBitmap> band;
    EXPECT_EQ(rasterizer->RasterizeRect(0, 0, 0, 10, nullptr, &band.p), E_INVALIDARG);
    EXPECT_EQ(rasterizer->RasterizeRect(0, 0, 10, -1, nullptr, &band.p), E_INVALIDARG);
    // Both sides are positive, but at four bytes a pixel the bitmap would need 14.4 billion bytes,
    // more than a 32-bit size can hold.
    EXPECT_EQ(rasterizer->RasterizeRect(0, 0, 60000, 60000, nullptr, &band.p), E_INVALIDARG);
    EXPECT_EQ(rasterizer->RasterizeRect(0, 0, 10, 10, nullptr, nullptr), E_POINTER);

    CComPtr<IXpsRasterizer> none;
    EXPECT_EQ(m_factory->CreateRasterizer(m_page->GetPage(), 0.0f, XPSRAS_RENDERING_MODE_ALIASED,
                                          XPSRAS_RENDERING_MODE_ALIASED, &none.p),
              E_INVALIDARG);
    EXPECT_EQ(m_factory->CreateRasterizer(nullptr, 96.0f, XPSRAS_RENDERING_MODE_ALIASED,
                                          XPSRAS_RENDERING_MODE_ALIASED, &none.p),
              E_INVALIDARG);
}

// Follows a chain of references: the page names a dictionary, and a brush in the dictionary names
// an image. At 96 dpi one page unit is one pixel, so the coordinates in the markup are also the
// pixel positions tested below.
TEST(ServiceResourcesTest, DictionaryAndImageResourcesReachTheRenderer)
{
    ComScope com;
    PackageSpec spec;
    const std::string page = "/Documents/1/Pages/1.fpage";
    spec.pages.push_back(page);
    spec.parts[page] =
        "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"96\" Height=\"96\" "
        "xml:lang=\"en-US\"><FixedPage.Resources><ResourceDictionary Source=\"/Resources/shapes.dict\"/>"
        "</FixedPage.Resources>"
        "<Path Fill=\"{StaticResource green}\" Data=\"M 0,0 L 48,0 48,48 0,48 Z\"/>"
        "<Path Fill=\"{StaticResource check}\" Data=\"M 48,48 L 96,48 96,96 48,96 Z\"/></FixedPage>";
    // The green brush fills the upper left quarter of the page and the image brush the lower right
    // one. The 4 x 4 image is stretched over 48 x 48 units, so a texel covers 12 x 12 pixels.
    spec.parts["/Resources/shapes.dict"] =
        "<ResourceDictionary xmlns=\"http://schemas.microsoft.com/xps/2005/06\" "
        "xmlns:x=\"http://schemas.microsoft.com/xps/2005/06/resourcedictionary-key\">"
        "<SolidColorBrush x:Key=\"green\" Color=\"#FF00FF00\"/>"
        "<ImageBrush x:Key=\"check\" ImageSource=\"/Resources/check.png\" Viewbox=\"0,0,4,4\" "
        "ViewboxUnits=\"Absolute\" Viewport=\"48,48,48,48\" ViewportUnits=\"Absolute\"/></ResourceDictionary>";
    spec.parts["/Resources/check.png"] = CheckerPng();
    // The dictionary stands before the image it refers to, so the conversion must not depend on
    // the image having come first.
    spec.pageResources[page] = {"/Resources/shapes.dict", "/Resources/check.png"};
    std::vector<CComPtr<IFixedPage>> pages = LoadPages(BuildPackage(spec));
    ASSERT_EQ(pages.size(), 1u);
    base::xps::FixedPageParams params(pages[0]);
    CComPtr<IXpsRasterizationFactory> factory;
    ASSERT_EQ(platform::CreateXpsRasterizationFactory(&factory.p), S_OK);
    CComPtr<IXpsRasterizer> rasterizer;
    ASSERT_EQ(factory->CreateRasterizer(params.GetPage(), 96.0f, XPSRAS_RENDERING_MODE_ALIASED,
                                        XPSRAS_RENDERING_MODE_ALIASED, &rasterizer.p),
              S_OK);
    CComPtr<IWICBitmap> bitmap;
    ASSERT_EQ(rasterizer->RasterizeRect(0, 0, 96, 96, nullptr, &bitmap.p), S_OK);
    std::vector<unsigned char> pixels(96 * 96 * 4);
    ASSERT_EQ(bitmap->CopyPixels(nullptr, 96 * 4, UINT(pixels.size()), pixels.data()), S_OK);
    // Copies the three colour bytes and leaves alpha out. They are widened to int so that a failed
    // comparison prints numbers and not characters.
    auto at = [&pixels](int x, int y) { return std::vector<int>(&pixels[(y * 96 + x) * 4], &pixels[(y * 96 + x) * 4 + 3]); };
    EXPECT_EQ(at(20, 20), (std::vector<int>{0x00, 0xFF, 0x00}));  // B, G, R
    // (54, 54) is 6 pixels into the image both ways, the middle of its first texel.
    EXPECT_EQ(at(54, 54), (std::vector<int>{0x10, 0x10, 0xE0}));  // red texel
    // (78 - 48) / 12 = 2.5, so this is the third row of texels, still in the first column.
    EXPECT_EQ(at(54, 78), (std::vector<int>{0x10, 0xD0, 0xE0}));  // yellow texel
    // A spot that neither path covers, so the white background shows.
    EXPECT_EQ(at(20, 80), (std::vector<int>{0xFF, 0xFF, 0xFF}));
}

// An obfuscated font part as XPS packages carry it: the first 32 bytes of the
// font xor-ed with the GUID of its part name.
std::string ObfuscatedFont(const std::string& font, const std::string& guid)
{
    // One entry per hexadecimal digit. Without its dashes the GUID must give 32 of them, since the
    // loop below reads exactly that many.
    std::vector<unsigned char> text;
    for (char c : guid)
        if (c != '-') text.push_back((unsigned char)std::strtol(std::string(1, c).c_str(), nullptr, 16));
    unsigned char g[16];
    for (int i = 0; i < 16; ++i) g[i] = (unsigned char)(text[2 * i] << 4 | text[2 * i + 1]);
    // The first three groups of the GUID are stored with their lowest byte first, as in a GUID
    // structure in memory; the last eight bytes keep their written order.
    const unsigned char key[16] = {g[3], g[2], g[1], g[0], g[5], g[4], g[7], g[6],
                                   g[8], g[9], g[10], g[11], g[12], g[13], g[14], g[15]};
    std::string out = font;
    // The key is applied from its end and used twice. Bytes 0 and 16 of the font are xor-ed with
    // key[15], bytes 15 and 31 with key[0]. Applying it again restores the font. The font must
    // have at least 32 bytes, which the size check in the test below ensures.
    for (int i = 0; i < 32; ++i) out[i] = char((unsigned char)out[i] ^ key[15 - (i % 16)]);
    return out;
}

TEST(ServiceResourcesTest, ObfuscatedFontsRenderLikeAnIndependentRender)
{
    const std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::string font = ReadFile(fontPath);
    // A short or empty result counts as no font, and the test is skipped instead of failing on
    // machines without it.
    if (font.size() < 1000) GTEST_SKIP() << "no DejaVu font installed (fonts-dejavu-core)";
    ComScope com;
    TempDir dir;
    const std::string guid = "0F2A3B4C-5D6E-7F80-91A2-B3C4D5E6F708";
    const std::string fontName = "/Resources/Fonts/" + guid + ".odttf";
    PackageSpec spec;
    const std::string page = "/Documents/1/Pages/1.fpage";
    spec.pages.push_back(page);
    // One inch square, 600 x 600 pixels at 600 dpi. The two letters are drawn from the packaged
    // font through FontUri.
    spec.parts[page] = "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"96\" Height=\"96\" "
                       "xml:lang=\"en-US\"><Glyphs Fill=\"#FF000000\" FontUri=\"" + fontName +
                       "\" FontRenderingEmSize=\"40\" OriginX=\"6\" OriginY=\"60\" UnicodeString=\"Hg\"/></FixedPage>";
    spec.parts[fontName] = ObfuscatedFont(font, guid);
    spec.pageResources[page] = {fontName};
    const std::string package = BuildPackage(spec);
    std::vector<CComPtr<IFixedPage>> pages = LoadPages(package);
    ASSERT_EQ(pages.size(), 1u);
    base::xps::FixedPageParams params(pages[0]);
    CComPtr<IXpsRasterizationFactory> factory;
    ASSERT_EQ(platform::CreateXpsRasterizationFactory(&factory.p), S_OK);
    CComPtr<IXpsRasterizer> rasterizer;
    ASSERT_EQ(factory->CreateRasterizer(params.GetPage(), 600.0f, XPSRAS_RENDERING_MODE_ALIASED,
                                        XPSRAS_RENDERING_MODE_ALIASED, &rasterizer.p),
              S_OK);
    CComPtr<IWICBitmap> bitmap;
    ASSERT_EQ(rasterizer->RasterizeRect(0, 0, 600, 600, nullptr, &bitmap.p), S_OK);
    std::vector<unsigned char> pixels(600 * 600 * 4);
    ASSERT_EQ(bitmap->CopyPixels(nullptr, 600 * 4, UINT(pixels.size()), pixels.data()), S_OK);

    WriteFile(dir.File("font.xps"), package);
    const RgbImage reference = RenderWithMutool(dir.File("font.xps"), 600, 600, dir);
    size_t black = 0, differing = 0;
    for (size_t i = 0; i < size_t(600) * 600; ++i) {
        // Adds 1 for a pixel whose blue, green and red are all 0.
        black += pixels[i * 4] == 0 && pixels[i * 4 + 1] == 0 && pixels[i * 4 + 2] == 0;
        // Compares blue and red with the reference exactly, without the tolerance of the band
        // test.
        differing += pixels[i * 4] != reference.pixels[i * 3 + 2] || pixels[i * 4 + 2] != reference.pixels[i * 3];
    }
    // If the font could not be read and nothing was drawn, this count would catch it even if the
    // reference were blank as well.
    EXPECT_GT(black, size_t(5000));  // the glyphs are there
    EXPECT_LT(differing, size_t(600 * 600 / 1000));
}

// Copies a bitmap's pixels into tightly packed rows, so that two bitmaps can be compared as plain
// vectors. It assumes four bytes a pixel. The copy stays valid after the bitmap is released.
std::vector<unsigned char> PixelsOf(IWICBitmap* bitmap)
{
    UINT width = 0, height = 0;
    EXPECT_EQ(bitmap->GetSize(&width, &height), S_OK);
    std::vector<unsigned char> pixels(size_t(width) * height * 4);
    EXPECT_EQ(bitmap->CopyPixels(nullptr, width * 4, UINT(pixels.size()), pixels.data()), S_OK);
    return pixels;
}

// Two factories, made with 1 and 4, get the same requests in the same order, and every band has to
// match byte for byte. The requests cover the regular sequence that can be guessed ahead as well
// as ones that break it.
TEST_F(ServiceRasterizerTest, BandsRenderedAheadAreThePixelsOfOneThread)
{
    CComPtr<IXpsRasterizationFactory> single, several;
    ASSERT_EQ(platform::CreateXpsRasterizationFactory(&single.p, 1), S_OK);
    ASSERT_EQ(platform::CreateXpsRasterizationFactory(&several.p, 4), S_OK);
    struct Request {
        INT x, y, width, height;
    };
    // The page is 300 x 450 pixels at 300 dpi.
    const struct {
        const char* name;
        // In the first case the bands end exactly at row 450. In the second the middle band
        // crosses the lower edge of the page and the last lies wholly below it. The third skips
        // rows 64 to 127, repeats a band and then goes back.
        std::vector<Request> requests;
    } cases[] = {
        {"top to bottom, the last band shorter", {{0, 0, 300, 128}, {0, 128, 300, 128}, {0, 256, 300, 128}, {0, 384, 300, 66}}},
        {"a window reaching below the page", {{0, 300, 300, 128}, {0, 428, 300, 128}, {0, 556, 300, 128}}},
        {"skipped, repeated and out of order",
         {{0, 0, 300, 64}, {0, 128, 300, 64}, {0, 128, 300, 64}, {0, 64, 300, 64}, {0, 192, 300, 64}}},
        {"narrow bands off the left edge", {{40, 10, 60, 50}, {40, 60, 60, 50}, {40, 110, 60, 50}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New rasterizers for each case, so a sequence starts without bands left over from the one
        // before.
        CComPtr<IXpsRasterizer> one, ahead;
        ASSERT_EQ(single->CreateRasterizer(m_page->GetPage(), 300.0f, XPSRAS_RENDERING_MODE_ALIASED,
                                           XPSRAS_RENDERING_MODE_ALIASED, &one.p),
                  S_OK);
        ASSERT_EQ(several->CreateRasterizer(m_page->GetPage(), 300.0f, XPSRAS_RENDERING_MODE_ALIASED,
                                            XPSRAS_RENDERING_MODE_ALIASED, &ahead.p),
                  S_OK);
        for (const Request& r : c.requests) {
            CComPtr<IWICBitmap> expected, band;
            ASSERT_EQ(one->RasterizeRect(r.x, r.y, r.width, r.height, nullptr, &expected.p), S_OK);
            ASSERT_EQ(ahead->RasterizeRect(r.x, r.y, r.width, r.height, nullptr, &band.p), S_OK);
            // Compared inside EXPECT_TRUE so that a failure does not print both pixel buffers.
            EXPECT_TRUE(PixelsOf(expected) == PixelsOf(band)) << "band at row " << r.y;
        }
    }
    // A rasterizer released while it still renders ahead leaves nothing behind.
    CComPtr<IXpsRasterizer> dropped;
    ASSERT_EQ(several->CreateRasterizer(m_page->GetPage(), 300.0f, XPSRAS_RENDERING_MODE_ALIASED,
                                        XPSRAS_RENDERING_MODE_ALIASED, &dropped.p),
              S_OK);
    CComPtr<IWICBitmap> first;
    ASSERT_EQ(dropped->RasterizeRect(0, 0, 300, 32, nullptr, &first.p), S_OK);
    // The rasterizer goes first and the factory after it, while the bitmap is still held.
    dropped.Release();
    several.Release();
    // The band must stay readable after both are gone, so its memory may not end with the
    // rasterizer or the factory that made it.
    EXPECT_EQ(PixelsOf(first).size(), size_t(300) * 32 * 4);
}

// Reuse is seen from the address of a band's pixels, and clean drawing from the pixels themselves.
// A band is released before the next request each time, since memory still held by a caller cannot
// be handed out again.
TEST_F(ServiceRasterizerTest, BandMemoryIsReusedAndDrawnWhole)
{
    CComPtr<IXpsRasterizationFactory> factory;
    ASSERT_EQ(platform::CreateXpsRasterizationFactory(&factory.p, 1), S_OK);
    auto rasterizer = [&] {
        CComPtr<IXpsRasterizer> made;
        EXPECT_EQ(factory->CreateRasterizer(m_page->GetPage(), 300.0f, XPSRAS_RENDERING_MODE_ALIASED,
                                            XPSRAS_RENDERING_MODE_ALIASED, &made.p),
                  S_OK);
        return made;
    };
    // Locks the band only to learn where its pixels lie. The address is compared later and never
    // read through, as the lock has ended by then.
    auto memoryOf = [](IWICBitmap* band) {
        base::imaging::BandLock lock = base::imaging::WicBitmapUtility::Lock(band);
        BYTE* data = lock.pData;
        base::imaging::WicBitmapUtility::Unlock(lock);
        return data;
    };
    CComPtr<IXpsRasterizer> page = rasterizer();
    CComPtr<IWICBitmap> drawn;
    ASSERT_EQ(page->RasterizeRect(0, 0, 300, 128, nullptr, &drawn.p), S_OK);
    // A copy, needed for the last comparison, because the band's own memory is drawn over in
    // between.
    const std::vector<unsigned char> top = PixelsOf(drawn);
    // If the top band were all white, leftovers from it could not be told from the white expected
    // below.
    ASSERT_NE(std::count(top.begin(), top.end(), 0xFF), std::ptrdiff_t(top.size()));  // the blue box
    BYTE* memory = memoryOf(drawn);
    drawn.Release();

    // The next band, below the page, and the next page's band: the same
    // memory, drawn anew from white.
    CComPtr<IWICBitmap> below;
    // The page ends at row 450, so a band from row 460 has nothing on it.
    ASSERT_EQ(page->RasterizeRect(0, 460, 300, 128, nullptr, &below.p), S_OK);
    EXPECT_EQ(memoryOf(below), memory);
    const std::vector<unsigned char> white = PixelsOf(below);
    // Every byte is 0xFF, alpha included: opaque white, with nothing left of the first band.
    EXPECT_EQ(std::count(white.begin(), white.end(), 0xFF), std::ptrdiff_t(white.size()));
    below.Release();
    // The rasterizer is released as well, so the same address afterwards shows that the memory is
    // kept beyond a single page.
    page.Release();
    CComPtr<IXpsRasterizer> next = rasterizer();
    CComPtr<IWICBitmap> again;
    ASSERT_EQ(next->RasterizeRect(0, 0, 300, 128, nullptr, &again.p), S_OK);
    EXPECT_EQ(memoryOf(again), memory);
    // The same band of the same page must come out as it did the first time, although the memory
    // held another band in between.
    EXPECT_TRUE(PixelsOf(again) == top);
}

// Two small pages; the second's markup is given.
std::vector<CComPtr<IFixedPage>> TwoPages(const std::string& secondContent)
{
    // The first page is the usual small one with its own resources; the second has the same size,
    // so RenderWhole's 450 rows fit both.
    PackageSpec spec = SmallTestPage();
    const std::string second = "/Documents/1/Pages/2.fpage";
    spec.pages.push_back(second);
    spec.parts[second] = "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"96\" Height=\"144\" "
                         "xml:lang=\"en-US\">" + secondContent + "</FixedPage>";
    spec.pageResources[second].push_back("/Resources/check.png");
    return LoadPages(BuildPackage(spec));
}

// Renders a page at 300 dpi from top to bottom and joins the bands. With 100 rows a band the
// heights are 100, 100, 100, 100 and 50. If the rasterizer or a band cannot be made, the check
// fails and the pixels gathered so far are returned.
std::vector<unsigned char> RenderWhole(IXpsRasterizationFactory* factory, IFixedPage* page, int bandRows)
{
    base::xps::FixedPageParams params(page);
    CComPtr<IXpsRasterizer> rasterizer;
    EXPECT_EQ(factory->CreateRasterizer(params.GetPage(), 300.0f, XPSRAS_RENDERING_MODE_ALIASED,
                                        XPSRAS_RENDERING_MODE_ALIASED, &rasterizer.p),
              S_OK);
    std::vector<unsigned char> pixels;
    for (int row = 0; rasterizer && row < 450; row += bandRows) {
        CComPtr<IWICBitmap> band;
        EXPECT_EQ(rasterizer->RasterizeRect(0, row, 300, std::min(bandRows, 450 - row), nullptr, &band.p), S_OK);
        if (!band) break;
        const std::vector<unsigned char> drawn = PixelsOf(band);
        pixels.insert(pixels.end(), drawn.begin(), drawn.end());
    }
    return pixels;
}

// The host names the page that follows; the service draws its first band
// ahead as the page before was drawn. Whatever page and bands come instead,
// the pixels are those of a service that draws nothing ahead.
TEST_F(ServiceRasterizerTest, APageNamedAheadNeverChangesThePixels)
{
    const std::string second = "<Path Fill=\"#FF20A040\" Data=\"M 0,0 L 96,0 96,144 Z\"/>";
    const std::vector<CComPtr<IFixedPage>> pages = TwoPages(second);
    // The same part name with other content, as a renderer that changed the page would give.
    const std::vector<CComPtr<IFixedPage>> changed = TwoPages("<Path Fill=\"#FF000000\" Data=\"M 0,0 L 96,0 0,144 Z\"/>");
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(changed.size(), 2u);
    // The pointers are borrowed from the two vectors above, which outlive the loop.
    const struct {
        const char* name;
        IFixedPage* named;   // the page named ahead
        IFixedPage* second;  // the page drawn after the first
        int bandRows;        // of the second page
    } cases[] = {
        {"the page named, drawn in the same bands", pages[1], pages[1], 128},
        {"the page named, drawn in other bands", pages[1], pages[1], 100},
        {"another page than the one named", pages[1], pages[0], 128},
        {"the name of the page named with other content", pages[1], changed[1], 128},
    };
    // The reference factory is told of no page ahead, and one serves all the cases.
    CComPtr<IXpsRasterizationFactory> single;
    ASSERT_EQ(platform::CreateXpsRasterizationFactory(&single.p, 1), S_OK);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new factory for each case, so that nothing drawn ahead in an earlier case can be
        // picked up.
        CComPtr<IXpsRasterizationFactory> several;
        ASSERT_EQ(platform::CreateXpsRasterizationFactory(&several.p, 4), S_OK);
        // The page has to be named before the first one is rendered, since its band is drawn ahead
        // during that render.
        ASSERT_EQ(platform::NoteXpsPageAhead(several, c.named), S_OK);
        EXPECT_TRUE(RenderWhole(several, pages[0], 128) == RenderWhole(single, pages[0], 128));
        // This is where a band drawn ahead could wrongly be used: with other band heights, another
        // page, or the same part name with other content, the result must still equal the
        // reference.
        EXPECT_TRUE(RenderWhole(several, c.second, c.bandRows) == RenderWhole(single, c.second, c.bandRows));
    }
    EXPECT_EQ(platform::NoteXpsPageAhead(single, nullptr), E_INVALIDARG);

    // The host says that no page follows: fewer bands ahead, the same pixels.
    CComPtr<IXpsRasterizationFactory> last;
    ASSERT_EQ(platform::CreateXpsRasterizationFactory(&last.p, 4), S_OK);
    ASSERT_EQ(platform::NoteXpsLastPage(last), S_OK);
    EXPECT_TRUE(RenderWhole(last, pages[0], 128) == RenderWhole(single, pages[0], 128));
    // A page that comes after all, although none was announced, is still drawn correctly.
    EXPECT_TRUE(RenderWhole(last, pages[1], 100) == RenderWhole(single, pages[1], 100));
    EXPECT_EQ(platform::NoteXpsLastPage(nullptr), E_INVALIDARG);
}

// Checks the splitter's arithmetic alone, without rendering. Rows per band are the budget divided
// by the bytes of a row, rounded down but at least 1: 0x2000000 / (4961 * 4) gives 1690, and 7016
// - 4 * 1690 leaves 256.
TEST(XpsRasterSplitterTest, BandRectangles)
{
    struct Case {
        base::imaging::RasterWindow window;
        unsigned int budget;
        std::vector<int> heights;
    } cases[] = {
        // A4 at 600 dpi: 1690 rows a band, the last of 256.
        {{0, 0, 4961, 7016}, 0x2000000, {1690, 1690, 1690, 1690, 256}},
        // An exact multiple: no empty band after the last full one.
        {{0, 0, 100, 300}, 100 * 4 * 100, {100, 100, 100}},
        // A window that does not start at the top.
        {{-5, 20, 95, 270}, 100 * 4 * 100, {100, 100, 50}},
        // Wider than the budget: still one row a band.
        {{0, 0, 1000, 3}, 16, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        // Stands in for a rasterizer where only rectangles are computed. It lives on the stack, so
        // AddRef and Release do not count and never delete it.
        struct NullRasterizer : IXpsRasterizer {
            HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
            ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
            ULONG STDMETHODCALLTYPE Release() override { return 1; }
            HRESULT STDMETHODCALLTYPE RasterizeRect(INT, INT, INT, INT, IXpsRasterizerNotificationCallback*,
                                                    IWICBitmap**) override
            {
                return E_NOTIMPL;
            }
            HRESULT STDMETHODCALLTYPE SetMinimalLineWidth(INT) override { return S_OK; }
        } rasterizer;
        ComScope com;
        base::imaging::XpsRasterSplitter splitter(&rasterizer, nullptr, c.window, c.budget);
        const unsigned int rows = splitter.GetRowsPerBand();
        std::vector<int> heights;
        int expectedTop = c.window.top;
        // HasBand has to end the loop by itself; an extra empty band would appear as a 0 in the
        // heights.
        for (unsigned int i = 0; splitter.HasBand(i, rows); ++i) {
            base::imaging::RasterWindow band = splitter.GetBandRect(i, rows);
            // Each band starts where the one before ended, so the bands leave no gap and do not
            // overlap.
            EXPECT_EQ(band.top, expectedTop);
            EXPECT_EQ(band.left, c.window.left);
            EXPECT_EQ(band.right, c.window.right);
            heights.push_back(band.bottom - band.top);
            expectedTop = band.bottom;
        }
        EXPECT_EQ(heights, c.heights);
        // The last band ends exactly at the window's lower edge, even when the height is not a
        // multiple of the band height.
        EXPECT_EQ(expectedTop, c.window.bottom);
        // The index just behind the last band is refused with an exception instead of giving an
        // empty rectangle, so callers have to ask HasBand first.
        EXPECT_THROW(splitter.GetBandRect(unsigned(heights.size()), rows), std::out_of_range);
    }
}

}  // namespace
}  // namespace rastertest
