// brixview on printer streams the driver's own writers made: the pages it
// shows must be the pixels the encoder was given (Alla5ch) or what jbigkit's
// jbgtopbm decodes (JBIG), in stream order and at the records' sizes; a
// damaged stream is reported with its record and offset, after the pages
// before it.
#include "../alla/AllaTestSupport.h"
#include "../host/TestSupport.h"
#include "../pjl/PrintStreamFakes.h"
#include "../printing/PrintDriver.h"
#include "../printing/PrintedPages.h"

#include "base/xps/printschema/MediaSizeSchema.h"
#include "inkforge/rasterfilter/Alla5chRasterFilter.h"
#include "inkforge/rasterfilter/BrixRasterFilter.h"
#include "inkforge/rasterfilter/JbigRasterFilter.h"
#include "inkforge/rasterfilter/PageConfiguration.h"
#include "inkforge/rasterfilter/RasterImage.h"
#include "inkforge/rasterfilter/RasterInformation.h"

#include <Corpus.h>

extern "C" {
#include <mupdf/fitz.h>
}

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <thread>

namespace viewtest {
namespace {

using namespace inkforge::rasterfilter;
using namespace base::imaging;
using hosttest::RunProgram;
using hosttest::RunResult;
using hosttest::TempFolder;
typedef std::vector<std::uint8_t> Bytes;

// ------------------------------------------------------------ pictures

// Pixels of a picture as another program read them: grey or RGB.
struct Picture {
    // Lines follow each other without padding and the components of a pixel sit side by side: in
    // an RGB picture 10 wide, pixel (2, 1) starts at (10 + 2) x 3 = 36. The readers below return
    // the default 0 x 0 picture when they fail.
    int width = 0;
    int height = 0;
    int components = 0;
    Bytes pixels;
    const std::uint8_t* At(int x, int y) const { return &pixels[(std::size_t(y) * width + x) * components]; }
};

// A PNG file read with MuPDF's image loader.
Picture ReadPng(const std::string& path)
{
    Picture picture;
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_image* image = nullptr;
    fz_pixmap* pixmap = nullptr;
    // fz_try is built on setjmp, so a local that is assigned inside it and used after a throw must
    // be named in fz_var, or its value may be lost. Starting from null lets the drops run
    // whichever step failed, since MuPDF ignores a null there.
    fz_var(image);
    fz_var(pixmap);
    fz_try(ctx)
    {
        image = fz_new_image_from_file(ctx, path.c_str());
        pixmap = fz_get_pixmap_from_image(ctx, image, nullptr, nullptr, nullptr, nullptr);
        picture.width = fz_pixmap_width(ctx, pixmap);
        picture.height = fz_pixmap_height(ctx, pixmap);
        picture.components = fz_pixmap_components(ctx, pixmap);
        const int stride = fz_pixmap_stride(ctx, pixmap);
        const unsigned char* samples = fz_pixmap_samples(ctx, pixmap);
        // A pixmap line may be longer than its pixels need, so the lines are copied one at a time
        // and only their used part is kept, as At expects.
        for (int y = 0; y < picture.height; ++y)
            picture.pixels.insert(picture.pixels.end(), samples + std::size_t(y) * stride,
                                  samples + std::size_t(y) * stride + std::size_t(picture.width) * picture.components);
    }
    fz_always(ctx)
    {
        fz_drop_pixmap(ctx, pixmap);
        fz_drop_image(ctx, image);
    }
    // Discards a partly filled picture. The 0 x 0 result makes Differences return -1 against a
    // real page, so a failed read cannot pass as a match.
    fz_catch(ctx) picture = Picture();
    fz_drop_context(ctx);
    return picture;
}

// The PDF's page sizes in points, read with MuPDF.
std::vector<std::pair<float, float>> PdfPageSizes(const std::string& path)
{
    std::vector<std::pair<float, float>> sizes;
    // A missing file counts as zero pages, which the damage test relies on where no page comes
    // before the damage.
    if (!hosttest::Exists(path)) return sizes;
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_document* document = nullptr;
    fz_var(document);
    fz_try(ctx)
    {
        // MuPDF recognises a document only through registered handlers. ReadPng does without them
        // because it loads an image, not a document.
        fz_register_document_handlers(ctx);
        document = fz_open_document(ctx, path.c_str());
        for (int i = 0; i < fz_count_pages(ctx, document); ++i) {
            fz_page* page = fz_load_page(ctx, document, i);
            const fz_rect bounds = fz_bound_page(ctx, page);
            sizes.push_back({bounds.x1 - bounds.x0, bounds.y1 - bounds.y0});
            fz_drop_page(ctx, page);
        }
    }
    fz_always(ctx) fz_drop_document(ctx, document);
    // An error on any page empties the list, so a PDF that breaks off partway does not pass with
    // the pages read until then.
    fz_catch(ctx) sizes.clear();
    fz_drop_context(ctx);
    return sizes;
}

// Page index of the PDF drawn by MuPDF at the resolution, in RGB.
Picture DrawPdfPage(const std::string& path, int index, int dpi)
{
    Picture picture;
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_document* document = nullptr;
    fz_pixmap* pixmap = nullptr;
    fz_var(document);
    fz_var(pixmap);
    fz_try(ctx)
    {
        fz_register_document_handlers(ctx);
        document = fz_open_document(ctx, path.c_str());
        // Page space has 72 units to the inch, so the scale turns points into pixels: a page 36.12
        // points wide drawn at 600 dpi is 36.12 x 600 / 72 = 301 pixels. Without alpha there are
        // three samples per pixel, on a white ground.
        pixmap = fz_new_pixmap_from_page_number(ctx, document, index, fz_scale(dpi / 72.0f, dpi / 72.0f),
                                                fz_device_rgb(ctx), 0);
        picture.width = fz_pixmap_width(ctx, pixmap);
        picture.height = fz_pixmap_height(ctx, pixmap);
        picture.components = 3;
        const unsigned char* samples = fz_pixmap_samples(ctx, pixmap);
        for (int y = 0; y < picture.height; ++y)
            picture.pixels.insert(picture.pixels.end(), samples + std::size_t(y) * fz_pixmap_stride(ctx, pixmap),
                                  samples + std::size_t(y) * fz_pixmap_stride(ctx, pixmap) + std::size_t(picture.width) * 3);
    }
    fz_always(ctx)
    {
        fz_drop_pixmap(ctx, pixmap);
        fz_drop_document(ctx, document);
    }
    fz_catch(ctx) picture = Picture();
    fz_drop_context(ctx);
    return picture;
}

// A PBM file as jbgtopbm writes it (P4, 1 = black).
Picture ReadPbm(const std::string& bytes)
{
    Picture picture;
    std::istringstream in(bytes);
    std::string magic;
    in >> magic >> picture.width >> picture.height;
    // Reading the height stops in front of the whitespace that ends the header. Exactly one byte
    // is dropped, because the pixel data begins right after it and its first byte may itself look
    // like whitespace.
    in.get();
    if (magic != "P4") return Picture();
    picture.components = 1;
    // PBM pads each line to whole bytes: 333 pixels take (333 + 7) / 8 = 42. The leftmost pixel is
    // the top bit, hence the shift by 7 - x % 8 below, and a set bit becomes 0, black.
    const std::size_t lineBytes = (std::size_t(picture.width) + 7) / 8;
    std::string bits(lineBytes * picture.height, '\0');
    in.read(&bits[0], std::streamsize(bits.size()));
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.pixels.push_back((std::uint8_t(bits[y * lineBytes + x / 8]) >> (7 - x % 8)) & 1 ? 0 : 255);
    return picture;
}

// jbigkit's own decoder program on the record's data.
Picture DecodeWithJbgtopbm(const Bytes& data, const TempFolder& folder)
{
    // Both file names are used again for each record in the folder. The output is read only after
    // exit code 0, so a page.pbm left from an earlier record is not taken for this one.
    hosttest::WriteFile(folder.File("page.jbg"), std::string(data.begin(), data.end()));
    RunResult result = RunProgram({"jbgtopbm", folder.File("page.jbg"), folder.File("page.pbm")}, folder.Path());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.exitCode == 0 ? ReadPbm(hosttest::ReadFile(folder.File("page.pbm"))) : Picture();
}

// What the viewer must show for C, M, Y, K pixels: each colourant and black
// take their share of the light.
Picture ExpectedOfCmyk(const alla_test::Image& page)
{
    Picture picture;
    picture.width = page.width;
    picture.height = page.height;
    picture.components = page.channels == 4 ? 3 : 1;
    for (std::size_t i = 0; i < std::size_t(page.width) * page.height; ++i) {
        const std::uint8_t* p = &page.pixels[i * page.channels];
        if (page.channels == 1) {
            // K is an amount of ink and the picture holds light, so the value is turned round.
            picture.pixels.push_back(std::uint8_t(255 - p[0]));
            continue;
        }
        // The light a colourant lets through is multiplied by the light black lets through: C 55
        // with K 51 gives 200 x 204 / 255 = 160. The result is rounded, since cutting off the
        // fraction would make many samples one level too dark.
        for (int c = 0; c < 3; ++c) picture.pixels.push_back(std::uint8_t(std::lround((255 - p[c]) * (255 - p[3]) / 255.0)));
    }
    return picture;
}

// The picture expected for a record without data. It has one component, so it matches a page shown
// in grey; to compare with an RGB page the caller must change the components, or Differences
// returns -1.
Picture White(int width, int height)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.components = 1;
    picture.pixels.assign(std::size_t(width) * height, 255);
    return picture;
}

// The number of pixels that differ, or -1 for pictures of other sizes.
long Differences(const Picture& shown, const Picture& expected)
{
    // Comes before any pixel is read, because the loops use one set of coordinates for both
    // pictures. As the result is -1 and not 0, a page of the wrong size fails the tests'
    // comparison with 0.
    if (shown.width != expected.width || shown.height != expected.height || shown.components != expected.components)
        return -1;
    long count = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
            for (int c = 0; c < shown.components; ++c)
                if (shown.At(x, y)[c] != expected.At(x, y)[c]) {
                    // Leaving the component loop here counts a pixel once, however many of its
                    // components differ.
                    ++count;
                    break;
                }
    return count;
}

// The index counts the page records of the whole stream from 1, not the pages of a job, and is
// padded to three digits: 7 gives page-007.png.
std::string PngOf(const TempFolder& folder, const std::string& png, int index)
{
    char name[32];
    std::snprintf(name, sizeof name, "/page-%03d.png", index);
    return folder.File(png) + name;
}

// Runs the viewer with its own path in front as the program name, so callers list just the
// arguments.
RunResult View(const std::vector<std::string>& arguments, const TempFolder& folder)
{
    std::vector<std::string> argv = {BRIXVIEW_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProgram(argv, folder.Path());
}

// ------------------------------------------------------------ streams

// One page given to the compression stage, and what it was given.
struct GivenPage {
    // Decides which stage compresses the page and how the tests find the picture to expect. Colour
    // and Grey both go through the Alla5ch stage and differ in their channels, 4 or 1.
    enum Kind { Colour, Grey, Jbig, NoData } kind;
    alla_test::Image pixels;  // C, M, Y, K or K lines; for NoData only the size
    // Page number within the job. It starts again at 1 in the second job, so it differs from the
    // record's position in the stream: record 3 is page 1.
    std::uint32_t number;
    // 0 on the pages that --info must call one-sided, 1 in the two-sided job, where it must report
    // a front and a back side.
    std::int32_t duplex;
    // Only sets the flag in the page configuration; the pixels are not consulted. Page 3 of the
    // second job has no ink at all and still is not marked blank.
    bool blank;
};

// Writes jobs of pages through the driver's compression stages, PJL stage
// and Brix writer into one stream, as the print filter chains them.
class StreamWriter {
public:
    StreamWriter() : m_brix(m_out, m_brixConfiguration) {}

    // Appends one complete job. Each call makes its own PJL stage, but all of them write through
    // the same m_brix and m_out, so a second call continues the stream and its byte offsets count
    // on from the first job. It returns void because GoogleTest's fatal assertions need that; a
    // failure ends this call, not the calling test.
    void Document(const std::wstring& name, const std::wstring& user, std::int32_t copies,
                  const std::vector<GivenPage>& pages)
    {
        m_pjlConfiguration.document = name;
        m_pjlConfiguration.user = m_pjlConfiguration.owner = user;
        m_pjlConfiguration.copies = copies;
        // The fixed time makes the stream repeatable and is the date the --info test looks for,
        // 12/18/2026 09:30:00.
        pjltest::FixedClockPjlRasterFilter pjl(&m_brix, m_out, m_pjlConfiguration,
                                               pjltest::MakeTime(2026, 12, 18, 9, 30, 0));
        ASSERT_TRUE(pjl.StartDocument());
        for (const GivenPage& page : pages) Page(pjl, page);
        ASSERT_TRUE(pjl.EndDocument());
    }
    std::string Stream() const { return m_out.str(); }

private:
    // Every page gets A4 paper, whatever its size in pixels. That is why --info is expected to
    // name ISOA4 for a page of 12.7 x 8.6 mm.
    static PageConfiguration Configuration(const GivenPage& page)
    {
        PageConfiguration configuration;
        configuration.SetPageNumber(page.number);
        configuration.SetDuplexMode(page.duplex);
        configuration.SetBlankPage(page.blank);
        PaperInfo paper = {2100, 2970, 0, 0, 2};
        configuration.SetPaperInfo(&paper);
        configuration.SetMediaSizeId(base::xps::printschema::MediaSizeSchema::ISOA4);
        return configuration;
    }

    void Page(IRasterFilter& pjl, const GivenPage& page)
    {
        PageConfiguration configuration = Configuration(page);
        const std::uint32_t width = std::uint32_t(page.pixels.width), height = std::uint32_t(page.pixels.height);
        // A page without data skips the compression stage: it is started and ended directly on the
        // PJL stage, with a data size of 0 and no raster block in between.
        if (page.kind == GivenPage::NoData) {
            RasterInformation empty(width, height, width, 1, ImageTypeK, CompressJbig, 0);
            ASSERT_TRUE(pjl.StartPage(&empty, &configuration));
            ASSERT_TRUE(pjl.EndPage());
            return;
        }
        // Each page with pixels gets a new stage that passes its result on to pjl. The JBIG stage
        // is given 8-bit K lines too and reduces them to 1 bit, so a JBIG page cannot be compared
        // with the pixels given here.
        std::unique_ptr<IRasterFilter> stage;
        if (page.kind == GivenPage::Jbig) stage.reset(new JbigRasterFilter(&pjl));
        else stage.reset(new Alla5chRasterFilter(1u << 30, &pjl));
        const std::int32_t type = page.pixels.channels == 4 ? ImageTypeCmyk : ImageTypeK;
        const std::uint32_t stride = std::uint32_t(page.pixels.stride());
        RasterInformation description(width, height, stride, 8, type, CompressNone, stride * height);
        ASSERT_TRUE(stage->StartPage(&description, &configuration));
        // The lines arrive in bands, so the stage has to carry its state from one block to the
        // next. A page of 203 lines comes as five bands of 37 and a last one of 18.
        const std::uint32_t band = 37;
        for (std::uint32_t y = 0; y < height; y += band) {
            const std::uint32_t lines = std::min(band, height - y);
            RasterImage block(width, lines, stride, 8, type, CompressNone, page.pixels.line(int(y)), lines * stride);
            ASSERT_TRUE(stage->WriteRasterBlock(&block));
        }
        ASSERT_TRUE(stage->EndPage());
    }

    std::ostringstream m_out;
    pjltest::FakeBrixConfiguration m_brixConfiguration;
    pjltest::FakePjlConfiguration m_pjlConfiguration;
    // Declared after m_out and m_brixConfiguration, since members are constructed in the order of
    // their declaration and m_brix is handed both.
    BrixRasterFilter m_brix;
};

// Two jobs: a colour and a grey Alla5ch page, then a JBIG page, a page from
// a mutool render and a blank back without data.
struct TwoJobs {
    std::vector<GivenPage> first, second;
    std::string stream;
};

// Builds the stream most tests share. Records 1 and 2 are the first job's colour and grey pages;
// records 3 to 6 are pages 1 to 4 of the second job: JBIG, Alla5ch colour, JBIG without ink, and
// the blank page. The tests address records by these positions, so a page added or moved here
// shifts their indices and expected texts.
TwoJobs MakeTwoJobs()
{
    TwoJobs jobs;
    jobs.first = {{GivenPage::Colour, alla_test::OfficeImage(301, 203, 4, 7), 1, 0, false},
                  {GivenPage::Grey, alla_test::OfficeImage(257, 190, 1, 8), 2, 0, false}};
    alla_test::Image rendered = alla_test::RenderOfficePage(40, 4);
    // Without a mutool render a noise page takes its place, so the number, order and kinds of the
    // records stay the same.
    if (rendered.width == 0) rendered = alla_test::NoiseImage(120, 170, 4, 9);
    jobs.second = {{GivenPage::Jbig, alla_test::OfficeImage(333, 211, 1, 10), 1, 1, false},
                   {GivenPage::Colour, rendered, 2, 1, false},
                   {GivenPage::Jbig, alla_test::MakeImage(333, 211, 1, 0), 3, 1, false},
                   {GivenPage::NoData, alla_test::MakeImage(333, 211, 1, 0), 4, 1, true}};
    StreamWriter writer;
    writer.Document(L"Quarterly report", L"alice", 3, jobs.first);
    writer.Document(L"Photos", L"bob", 1, jobs.second);
    jobs.stream = writer.Stream();
    return jobs;
}

TEST(Brixview, PngPagesAreThePixelsTheEncoderWasGiven)
{
    TempFolder folder;
    const TwoJobs jobs = MakeTwoJobs();
    hosttest::WriteFile(folder.File("job.prn"), jobs.stream);
    RunResult result = View({"--png", folder.File("png"), folder.File("job.prn")}, folder);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("6 pages written to " + folder.File("png")), std::string::npos) << result.err;
    // The tests' own reader supplies the compressed data and the sizes, so the viewer is not
    // checked against its own reading of the stream.
    const std::vector<printtest::PageRecord> records = printtest::ReadPageRecords(jobs.stream);
    ASSERT_EQ(records.size(), 6u);
    // Both jobs in a row, so that given[i] and records[i] are the same page.
    std::vector<GivenPage> given = jobs.first;
    given.insert(given.end(), jobs.second.begin(), jobs.second.end());
    for (std::size_t i = 0; i < given.size(); ++i) {
        SCOPED_TRACE("page record " + std::to_string(i + 1));
        const Picture shown = ReadPng(PngOf(folder, "png", int(i + 1)));
        Picture expected;
        switch (given[i].kind) {
        case GivenPage::Colour:
        case GivenPage::Grey: expected = ExpectedOfCmyk(given[i].pixels); break;
        // The stage has reduced this page to 1 bit, so the reference is jbigkit's decoding of the
        // very same data, not the grey pixels.
        case GivenPage::Jbig: expected = DecodeWithJbgtopbm(records[i].data, folder); break;
        case GivenPage::NoData: expected = White(given[i].pixels.width, given[i].pixels.height); break;
        }
        EXPECT_EQ(Differences(shown, expected), 0) << shown.width << " x " << shown.height << " x " << shown.components;
        EXPECT_EQ(std::uint32_t(shown.width), records[i].width);
        EXPECT_EQ(std::uint32_t(shown.height), records[i].height);
    }
    EXPECT_FALSE(hosttest::Exists(PngOf(folder, "png", 7)));
    // An existing page is kept unless --replace is given.
    result = View({"--png", folder.File("png"), folder.File("job.prn")}, folder);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("page-001.png: the output file exists"), std::string::npos) << result.err;
    EXPECT_EQ(View({"--replace", "--png", folder.File("png"), folder.File("job.prn")}, folder).exitCode, 0);
}

TEST(Brixview, PdfHasAPagePerRecordAtThePapersSize)
{
    TempFolder folder;
    const TwoJobs jobs = MakeTwoJobs();
    hosttest::WriteFile(folder.File("job.prn"), jobs.stream);
    // The other way to name the stream: "-", with the file handed to RunProgram as its third
    // argument.
    RunResult result = RunProgram({BRIXVIEW_PATH, "-", folder.File("job.pdf")}, folder.Path(), folder.File("job.prn"));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::pair<float, float>> sizes = PdfPageSizes(folder.File("job.pdf"));
    const std::vector<printtest::PageRecord> records = printtest::ReadPageRecords(jobs.stream);
    // Fatal, because the loop indexes both lists. A PDF that could not be opened has no sizes and
    // stops here.
    ASSERT_EQ(sizes.size(), records.size());
    // For the first record, 301 x 203 pixels have to become 36.12 x 24.36 points.
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // The writers' header says 600 dpi.
        EXPECT_NEAR(sizes[i].first, records[i].width * 72.0 / 600, 0.01) << i;
        EXPECT_NEAR(sizes[i].second, records[i].height * 72.0 / 600, 0.01) << i;
    }
    // The colour page drawn at the stream's resolution is its PNG, the right
    // way up.
    ASSERT_EQ(View({"--png", folder.File("png"), folder.File("job.prn")}, folder).exitCode, 0);
    const Picture png = ReadPng(PngOf(folder, "png", 1));
    const Picture drawn = DrawPdfPage(folder.File("job.pdf"), 0, 600);
    // Equal sizes are a condition for the sample loop below, which walks both pixel arrays with
    // one index.
    ASSERT_EQ(drawn.width, png.width);
    ASSERT_EQ(drawn.height, png.height);
    // Counts samples, not pixels. The page has 301 x 203 x 3 = 183309 of them, so fewer than 1833
    // may be off by more than 8 levels; that leaves room for small drawing differences, but not
    // for a page that is upside down.
    long far = 0;
    for (std::size_t i = 0; i < png.pixels.size(); ++i)
        if (std::abs(int(png.pixels[i]) - int(drawn.pixels[i])) > 8) ++far;
    EXPECT_LT(far, long(png.pixels.size() / 100)) << far;
}

TEST(Brixview, InfoTellsEveryJobAndRecord)
{
    TempFolder folder;
    hosttest::WriteFile(folder.File("job.prn"), MakeTwoJobs().stream);
    RunResult result = View({"--info", folder.File("job.prn")}, folder);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string& info = result.out;
    // Each text is searched in the whole output, so neither the order nor the record it stands
    // under is checked. The millimetres follow from 600 dpi: 301 / 600 x 25.4 = 12.7 and 203 / 600
    // x 25.4 = 8.6.
    for (const char* expected : {"job 1 at byte 0\n", "  name: \"Quarterly report\"\n", "  user: \"alice\"\n",
                                 "  copies: 3 (COPIES=3, QTY=1)\n", "  date: 12/18/2026 09:30:00\n",
                                 "RENDERMODE=COLOR", "@IMGP=1", "  Brix job: type 6, version 1, paper-size mismatch Error",
                                 "job 2 at byte", "  name: \"Photos\"\n", "  user: \"bob\"\n",
                                 "page record 1 at byte", ": page 1, 301 x 203 pixels (12.7 x 8.6 mm), paper ISOA4",
                                 "tray auto, one-sided, Alla5ch colour (CMYK), not blank",
                                 "page record 2 at byte", "Alla5ch grey (K)",
                                 "page record 3 at byte", ": page 1, 333 x 211 pixels", "front side, JBIG (1 bit)",
                                 "page record 6 at byte", ": page 4, 333 x 211 pixels", "back side",
                                 "blank, 0 bytes of data"})
        EXPECT_NE(info.find(expected), std::string::npos) << expected << "\n" << info;
    EXPECT_EQ(info.find("page record 7"), std::string::npos);
}

TEST(Brixview, UsageAndWhatIsNoStream)
{
    TempFolder folder;
    RunResult help = View({"--help"}, folder);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("usage: brixview"), std::string::npos);
    RunResult version = View({"--version"}, folder);
    EXPECT_EQ(version.exitCode, 0);
    // Compares just the first nine characters, the name and a space, so the version itself may
    // change.
    EXPECT_EQ(version.out.compare(0, 9, "brixview "), 0) << version.out;
    // Exit code 2 means a command line the viewer refuses: no arguments, an output or a stream
    // left out, one argument too many, two modes at once, or an option it does not take. A stream
    // it cannot show gives 1, as in the cases after this.
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{}, {"only-a-stream"}, {"--png", folder.File("png")}, {"--info", "a", "b"},
          {"--png", folder.File("png"), "--info", "a"}, {"--colour", "a", "b.pdf"}})
        EXPECT_EQ(View(wrong, folder).exitCode, 2);
    RunResult folderAsStream = View({"--info", folder.Path()}, folder);
    EXPECT_EQ(folderAsStream.exitCode, 1);
    EXPECT_NE(folderAsStream.err.find("is a folder, not a printer stream"), std::string::npos) << folderAsStream.err;
    // A job without a page: no PDF, and why.
    StreamWriter writer;
    // A job without pages is still started and ended, so there is a PJL job to read; the viewer
    // must fail for want of pages and not leave an empty PDF behind.
    writer.Document(L"Empty", L"alice", 1, {});
    hosttest::WriteFile(folder.File("empty.prn"), writer.Stream());
    RunResult empty = View({folder.File("empty.prn"), folder.File("empty.pdf")}, folder);
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_NE(empty.err.find("the stream holds no page record"), std::string::npos) << empty.err;
    EXPECT_FALSE(hosttest::Exists(folder.File("empty.pdf")));
}

// ------------------------------------------------------------ damage

std::vector<std::size_t> RecordOffsets(const std::string& stream)
{
    // Finds the three bytes that start a page record without parsing the stream, so the same bytes
    // inside compressed data would be counted too. The damage test therefore insists on six
    // offsets before it uses them.
    std::vector<std::size_t> offsets;
    const std::string start("\x43\x91\xA1", 3);
    for (std::size_t at = stream.find(start); at != std::string::npos; at = stream.find(start, at + 1))
        offsets.push_back(at);
    return offsets;
}

// Where the data of the record at the offset starts.
std::size_t DataStart(const std::string& stream, std::size_t record)
{
    // The tag A4 B1 announces the data; after it come a type byte and the data's length, stored in
    // 1 byte for A1, 2 for A2 and otherwise 4. With A2 the data starts 2 + 1 + 2 = 5 bytes after
    // the tag's first byte. The first A4 B1 behind the record's start must be this tag.
    const std::size_t length = stream.find(std::string("\xA4\xB1", 2), record);
    // Kept as char, so that the comparisons with '\xA1' and '\xA2' hold whether or not char is
    // signed.
    const char type = stream[length + 2];
    return length + 3 + (type == '\xA1' ? 1 : type == '\xA2' ? 2 : 4);
}

TEST(Brixview, DamagedStreamsNameTheRecordAndOffsetAfterThePagesBeforeThem)
{
    const TwoJobs jobs = MakeTwoJobs();
    const std::vector<std::size_t> at = RecordOffsets(jobs.stream);
    ASSERT_EQ(at.size(), 6u);
    // Both helpers take record numbers from 1, as the viewer's messages do, and subtract 1 for the
    // offsets, which are indexed from 0.
    const auto recordAt = [&](int index) { return "(at byte " + std::to_string(at[std::size_t(index - 1)]) + ")"; };
    const auto pageAt = [&](int index, int page) {
        return "page record " + std::to_string(index) + " (page " + std::to_string(page) + ", at byte " +
               std::to_string(at[std::size_t(index - 1)]) + "): ";
    };
    // Keeps 100 bytes of record 4's data, so the record announces more than the stream holds,
    // while the three records before it are whole.
    std::string cut = jobs.stream.substr(0, DataStart(jobs.stream, at[3]) + 100);
    std::string codes = jobs.stream;
    // Starts 52 bytes into the data, behind the 48-byte Alla5ch header, so the header still reads
    // correctly and only what follows it is spoiled.
    for (std::size_t i = DataStart(codes, at[1]) + 52; i < DataStart(codes, at[1]) + 90; ++i) codes[i] = char(0xFF);
    std::string tag = jobs.stream;
    // Overwrites the first byte of record 2's start tag. This damages the structure of the stream,
    // so the message names a byte and a job instead of a page.
    tag[at[1]] = char(0x30);
    std::string wide = jobs.stream;
    // A JBIG header holds the width as a big-endian 32-bit number in bytes 4 to 7. Setting its top
    // byte to 0x10 adds 268435456 to 333, which gives the 268435789 in the expected message.
    wide[DataStart(wide, at[2]) + 4] = char(0x10);  // the image header's width times 2^28
    std::string jbig = jobs.stream;
    // The JBIG header is 20 bytes long, so the marker FF 02 becomes the first thing in the coded
    // data.
    jbig[DataStart(jbig, at[2]) + 20] = char(0xFF), jbig[DataStart(jbig, at[2]) + 21] = char(0x02);  // abort marker
    const struct {
        const char* name;
        std::string stream;
        // With 0 the PDF must not exist at all, instead of existing without pages.
        std::size_t pagesBefore;  // the page records still written
        std::string message;      // in the viewer's error
        bool ofTheStream;         // the stream's damage (--info sees it too), not of a record's data
    } cases[] = {
        {"cut in the data of record 4", cut, 3,
         "damaged stream: byte " + std::to_string(cut.find(std::string("\xA4\xB1", 2), at[3])) + ": page record 4 " +
             recordAt(4) +
             " announces",
         true},
        {"code streams of record 2 overwritten", codes, 1, pageAt(2, 2) + "Alla5ch data: the code streams", false},
        {"an unknown tag after record 1", tag, 1,
         "damaged stream: byte " + std::to_string(at[1]) + ": unknown tag 0x30 in the Brix job of job 1", true},
        {"an abort marker in a JBIG image", jbig, 2, pageAt(3, 1) + "JBIG data: ", false},
        {"a JBIG image wider than its record", wide, 2,
         pageAt(3, 1) + "JBIG data: the image header's size is 268435789 x 211 pixels, the page record's 333 x 211",
         false},
        {"no PJL job at all", "%PDF-1.7\n" + jobs.stream, 0,
         "not a printer stream: byte 0: the stream does not start with a PJL job (ESC %-12345X); it is a PDF document",
         true},
        {"an XPS document", hosttest::MakeXps(hosttest::PackageSpec()), 0,
         "not a printer stream: byte 0: the stream does not start with a PJL job (ESC %-12345X); it is a zip archive, "
         "an XPS document perhaps: xpspipe prints one into a printer stream",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        hosttest::WriteFile(folder.File("job.prn"), c.stream);
        // The same damage goes through all three modes: PNG pages, PDF and --info.
        RunResult png = View({"--png", folder.File("png"), folder.File("job.prn")}, folder);
        EXPECT_EQ(png.exitCode, 1);
        EXPECT_NE(png.err.find("job.prn: " + c.message), std::string::npos) << png.err;
        for (std::size_t i = 1; i <= c.pagesBefore; ++i) EXPECT_TRUE(hosttest::Exists(PngOf(folder, "png", int(i)))) << i;
        // The damaged page itself must not leave a file, not even a partial one.
        EXPECT_FALSE(hosttest::Exists(PngOf(folder, "png", int(c.pagesBefore + 1))));
        RunResult pdf = View({folder.File("job.prn"), folder.File("job.pdf")}, folder);
        EXPECT_EQ(pdf.exitCode, 1);
        EXPECT_NE(pdf.err.find(c.message), std::string::npos) << pdf.err;
        // In spite of exit code 1, the PDF is kept with the pages before the damage and must be
        // readable.
        EXPECT_EQ(PdfPageSizes(folder.File("job.pdf")).size(), c.pagesBefore);
        EXPECT_EQ(hosttest::Exists(folder.File("job.pdf")), c.pagesBefore > 0);
        RunResult info = View({"--info", folder.File("job.prn")}, folder);
        // --info lists the records but does not complain about the coded data in them, so damage
        // confined to a page's data still ends with 0.
        EXPECT_EQ(info.exitCode, c.ofTheStream ? 1 : 0) << info.err;
        if (c.ofTheStream) {
            EXPECT_NE(info.err.find(c.message), std::string::npos) << info.err;
        }
    }
}

// A stream that stops coming (a printer job still being written) and a
// SIGTERM: the PDF being written is removed, no temporary file is left.
TEST(Brixview, ASignalWhileTheStreamStallsLeavesNoFile)
{
    TempFolder folder;
    const std::string stream = MakeTwoJobs().stream;
    const std::string fifo = folder.File("stream");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // O_CLOEXEC keeps the viewer from inheriting this descriptor; with a write end of its own it
    // would hold the stream open itself.
    const int writer = open(fifo.c_str(), O_RDWR | O_CLOEXEC);  // never blocks, never ends the stream
    ASSERT_GE(writer, 0);
    // Ends just before record 4, so the viewer gets three whole pages and then waits. Nothing
    // reads from the FIFO yet, so this part must fit into the pipe's buffer, or the write below
    // would never return.
    const std::string firstPart = stream.substr(0, RecordOffsets(stream)[3]);
    ASSERT_EQ(write(writer, firstPart.data(), firstPart.size()), ssize_t(firstPart.size()));
    const std::string pdf = folder.File("job.pdf");
    // posix_spawn wants a null-terminated list of non-const pointers but does not change the
    // strings, which is what allows the casts.
    std::vector<char*> argv = {const_cast<char*>(BRIXVIEW_PATH), const_cast<char*>(fifo.c_str()),
                               const_cast<char*>(pdf.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, BRIXVIEW_PATH, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Once the viewer has read what there is, it waits for more.
    for (int i = 0; i < 1000; ++i) {
        // FIONREAD tells how many bytes are still in the pipe; at 0 the viewer has taken all of
        // them. The loop gives up after 1000 x 10 ms, about ten seconds.
        int unread = 0;
        if (ioctl(writer, FIONREAD, &unread) == 0 && unread == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // An empty pipe only shows that the bytes were read. The pause gives the viewer time to write
    // the pages and block in its next read, so the signal meets a PDF in progress.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(pid, SIGTERM);
    int status = 0;
    // Waits before the write end is closed. The other order could let the viewer see the end of
    // the stream and finish for that reason instead of the signal.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(writer);
    // Holds only if the viewer catches SIGTERM, clears up and exits by itself with 128 + 15 = 143;
    // a process killed by the signal has no exit code.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    const std::vector<std::string> left = folder.List();
    // The FIFO made by this test is the one thing left: neither job.pdf nor a temporary file may
    // remain.
    EXPECT_EQ(left, std::vector<std::string>{"stream"});
}

// ------------------------------------------------------------ corpus prints

struct CorpusJob {
    const char* name;
    const char* document;
    // Handed to the print driver as they are; an empty list prints with no settings given.
    std::vector<std::string> settings;
    const char* compression;  // what --info says of the records
    bool blankBacks;          // the job must have blank backs (others may have them)
};

TEST(BrixviewCorpus, PrintedJobsViewAsTheirRecordsDecode)
{
    BRIX_REQUIRE_CORPUS();
    const CorpusJob jobs[] = {
        {"colour", "presentation-3slides-4x3.xps", {}, "Alla5ch colour (CMYK)", false},
        {"grey", "gradient-vector-odd-size-tickets.xps", {"PageOutputColor=Grayscale"}, "Alla5ch grey (K)", false},
        {"jbig", "office-docx-various.xps", {"PageOutputColor=Grayscale", "JobCompress=Type3"}, "JBIG (1 bit)", false},
        {"4-up two-sided", "long-report-33pages-images-mixed-orientation.xps",
         {"JobNUpAllDocumentsContiguously=4", "JobDuplexAllDocumentsContiguously=TwoSidedLongEdge"},
         "Alla5ch colour (CMYK)", false},
        {"two-sided documents with blank backs", "three-documents-mixed-sizes-tickets.xps",
         {"JobDuplexAllDocumentsContiguously=TwoSidedLongEdge", "PageOutputColor=Grayscale", "JobCompress=Type3"},
         "JBIG (1 bit)", true},
    };
    for (const CorpusJob& job : jobs) {
        SCOPED_TRACE(job.name);
        TempFolder folder;
        printtest::PrintDriver driver(folder);
        // The document is copied into the temporary folder and printed from there, so the corpus
        // file is not the driver's input.
        const std::string input = corpus::CopyTo(job.document, folder.Path()).string();
        RunResult printed = driver.Print(input, folder.File("job.prn"), job.settings);
        ASSERT_EQ(printed.exitCode, 0) << printed.err;
        const std::string stream = hosttest::ReadFile(folder.File("job.prn"));
        const std::vector<printtest::PageRecord> records = printtest::ReadPageRecords(stream);
        // Fatal, since with no records the loop below would pass without looking at a page.
        ASSERT_FALSE(records.empty());
        RunResult viewed = View({"--png", folder.File("png"), folder.File("job.prn")}, folder);
        ASSERT_EQ(viewed.exitCode, 0) << viewed.err;
        RunResult info = View({"--info", folder.File("job.prn")}, folder);
        ASSERT_EQ(info.exitCode, 0) << info.err;
        int blanks = 0;
        for (std::size_t i = 0; i < records.size(); ++i) {
            SCOPED_TRACE("page record " + std::to_string(i + 1));
            const printtest::PageRecord& record = records[i];
            const Picture shown = ReadPng(PngOf(folder, "png", int(i + 1)));
            ASSERT_EQ(std::uint32_t(shown.width), record.width);
            ASSERT_EQ(std::uint32_t(shown.height), record.height);
            // Compression 5 marks the JBIG records, which are compared exactly with jbgtopbm. The
            // others are Alla5ch and are compared as amounts of ink.
            if (record.compression == 5) {
                EXPECT_EQ(Differences(shown, DecodeWithJbgtopbm(record.data, folder)), 0);
            } else {
                // The record decoded by the tests' own reader, as ink.
                const printtest::InkImage ink = printtest::DecodePage(record);
                // Both sizes must agree before the loops read the two images at the same
                // coordinates.
                ASSERT_EQ(ink.width, shown.width);
                ASSERT_EQ(ink.height, shown.height);
                EXPECT_EQ(shown.components, record.imageType == 0x8B ? 3 : 1);
                long far = 0;
                for (int y = 0; y < shown.height; ++y)
                    for (int x = 0; x < shown.width; ++x) {
                        const std::uint8_t* p = shown.At(x, y);
                        // An RGB pixel is weighed into one brightness. The weights add up to 1, so
                        // white gives 255 and no ink, and a grey page uses its value directly. The
                        // 1.5 levels allowed below absorb the rounding to whole values.
                        const double light = shown.components == 1 ? p[0] : 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
                        if (std::fabs(255.0 - light - ink.At(x, y)) > 1.5) ++far;
                    }
                EXPECT_EQ(far, 0);
            }
            if (record.blank) {
                ++blanks;
                Picture white = White(shown.width, shown.height);
                // Takes over the page's component count, so that a blank page shown in RGB is
                // compared by its pixels and not turned down with -1.
                white.components = shown.components;
                white.pixels.assign(shown.pixels.size(), 255);
                EXPECT_EQ(Differences(shown, white), 0) << "a blank back is a white page";
            }
        }
        // Without this, a job that lost its blank backs would pass, because the check for white
        // pages would never have run.
        if (job.blankBacks) {
            EXPECT_GT(blanks, 0);
        }
        EXPECT_FALSE(hosttest::Exists(PngOf(folder, "png", int(records.size() + 1))));
        // The number of the last record ties --info to the tests' own reader: if the viewer missed
        // a record, this heading would be absent.
        const std::string last = "page record " + std::to_string(records.size()) + " at byte";
        EXPECT_NE(info.out.find(last), std::string::npos) << info.out;
        EXPECT_NE(info.out.find(job.compression), std::string::npos) << info.out;
        if (job.settings.size() > 1 && job.settings[1].find("TwoSided") != std::string::npos) {
            EXPECT_NE(info.out.find("front side"), std::string::npos);
            EXPECT_NE(info.out.find("back side"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace viewtest
