// JBIG1 encoding of 600 dpi A4 pages (4961 x 7016) beside jbigkit's encoder
// with the same options, and the dither screen on its own. Pages: a
// synthetic text-like page, the real office and photo pages of RealPages.h
// and the report's title page (large grey tints), turned into K by the
// colour engine's grey conversion, as a monochrome job does.

#include "RealPages.h"

#include "base/imaging/CST/CST.h"
#include "base/imaging/jbz/DitherScreen.h"
#include "base/imaging/jbz/LibJbz.h"
#include "base/imaging/jbz/jbz.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <jbig.h>
}

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kWidth = benchpages::kA4Width;
constexpr std::uint32_t kHeight = benchpages::kA4Height;
// Rows are rounded up to whole bytes: (4961 + 7) / 8 = 621, where the last byte holds a single
// pixel.
constexpr std::size_t kLineBytes = (kWidth + 7) / 8;

// Grey K page: text-like strokes on white with a few screened grey areas.
std::vector<std::uint8_t> SyntheticGreyPage()
{
    std::vector<std::uint8_t> k(std::size_t(kWidth) * kHeight, 0);
    for (std::uint32_t y = 300; y < kHeight - 300; ++y)
        for (std::uint32_t x = 300; x < kWidth - 300; ++x) {
            // Rows run in bands of 60, two of every three with text in their first 42 rows: y =
            // 360 is band 6, offset 0, so text; y = 300 is band 5, which stays white.
            const bool textRow = (y / 60) % 3 != 2 && (y % 60) < 42;
            // Cells of 7 x 6 pixels are inked as a whole. The products wrap modulo 2^32 in
            // unsigned arithmetic, so the pattern looks irregular yet is the same in every run,
            // with about two cells in five black.
            const bool stroke = ((x / 7) * 2654435761u ^ (y / 6) * 40503u) % 5 < 2;
            std::uint8_t value = textRow && stroke ? 255 : 0;
            // Replaces the strokes inside this rectangle by a diagonal ramp that restarts after
            // 255: x = 1000, y = 4400 gives 2100 & 255 = 52.
            if (y > 4000 && y < 5500 && x > 800 && x < 4200) value = std::uint8_t((x + y / 4) & 255);
            k[std::size_t(y) * kWidth + x] = value;
        }
    return k;
}

class MonoConfiguration : public base::imaging::cst::ICstConfiguration {
public:
    std::int32_t GetOutputType() const override { return 2; }
    std::int32_t GetIcmMode() const override { return 0; }
    std::uint16_t GetDlutIndex(std::int32_t) const override { return 0; }
};

// Answers null for every table index, so the grey conversion has to work without a device look-up
// table.
class NoTables : public base::imaging::cst::DlutParameterBridge {
public:
    const base::imaging::IDlutParameter* DoGetDlutParameter(std::uint16_t) override { return nullptr; }
};

// A real page in K, converted line by line as the colour stage does.
std::vector<std::uint8_t> RealGreyPage(const benchpages::RealPage& real)
{
    using base::imaging::cst::CstLine;
    std::vector<std::uint8_t> bgra = benchpages::DrawA4(real);
    if (bgra.empty()) return bgra;
    std::vector<std::uint8_t> k(std::size_t(kWidth) * kHeight);
    NoTables bridge;
    MonoConfiguration configuration;
    base::imaging::cst::Cst cst(&bridge, &configuration);
    for (std::uint32_t y = 0; y < kHeight; ++y) {
        std::uint8_t* row = bgra.data() + std::size_t(y) * kWidth * 4;
        // The four channels are interleaved, so their pointers start one byte apart in the same
        // row; the output below is one plane written straight into the K page.
        std::uint8_t* in[4] = {row, row + 1, row + 2, row + 3};
        std::uint8_t* out[1] = {k.data() + std::size_t(y) * kWidth};
        CstLine inLine{4, 4, std::int32_t(kWidth), in};
        CstLine outLine{1, 1, std::int32_t(kWidth), out};
        cst.Convert(&inLine, &outLine);
    }
    return k;
}

const benchpages::RealPage kTintPage = {"tints", "long-report-33pages-images-mixed-orientation.xps", 1};

const benchpages::RealPage& RealPageOf(const std::string& label)
{
    return label == "office" ? benchpages::kOfficePage : label == "photo" ? benchpages::kPhotoPage : kTintPage;
}

// "synthetic", "office", "photo" or "tints"; empty when a real page cannot
// be drawn.
const std::vector<std::uint8_t>& GreyPage(const std::string& label)
{
    // Pages are made once and shared by the benchmarks. A std::map does not move its elements on
    // insertion, so references returned earlier stay valid. An empty page is cached too, so a
    // failed drawing is not tried again for that label.
    static std::map<std::string, std::vector<std::uint8_t>> pages;
    auto found = pages.find(label);
    if (found != pages.end()) return found->second;
    std::vector<std::uint8_t> page = label == "synthetic" ? SyntheticGreyPage() : RealGreyPage(RealPageOf(label));
    return pages.emplace(label, std::move(page)).first->second;
}

// The page screened to one bit per pixel.
const std::vector<std::uint8_t>& BitPage(const std::string& label)
{
    static std::map<std::string, std::vector<std::uint8_t>> pages;
    auto found = pages.find(label);
    if (found != pages.end()) return found->second;
    const std::vector<std::uint8_t>& grey = GreyPage(label);
    std::vector<std::uint8_t> packed;
    if (!grey.empty()) {
        packed.resize(kLineBytes * kHeight);
        base::imaging::DitherScreen screen;
        // BinarizeLine works in place: 4961 grey bytes go in and the packed bits come back in the
        // first 621. Screening a copy keeps the cached grey page intact for the other benchmarks.
        std::vector<std::uint8_t> line(kWidth);
        for (std::uint32_t y = 0; y < kHeight; ++y) {
            std::copy_n(grey.begin() + std::size_t(y) * kWidth, kWidth, line.begin());
            screen.BinarizeLine(y, line.data(), kWidth);
            std::copy_n(line.begin(), kLineBytes, packed.begin() + y * kLineBytes);
        }
    }
    return pages.emplace(label, std::move(packed)).first->second;
}

// Returns true when the caller must leave before its timing loop; the benchmark is then reported
// as an error, not as a fast run.
bool Missing(benchmark::State& state, const std::vector<std::uint8_t>& page)
{
    if (!page.empty()) return false;
    state.SkipWithError("the corpus page could not be drawn (corpus or mutool missing)");
    return true;
}

// Receives the code stream one byte per call, so the call and the push_back count in the measured
// time; AppendBlock gets runs of bytes instead.
int AppendByte(base::imaging::jbz::jbzContext*, unsigned char byte, void* user)
{
    static_cast<std::vector<unsigned char>*>(user)->push_back(byte);
    return 0;
}

void AppendBlock(unsigned char* start, size_t length, void* file)
{
    auto* out = static_cast<std::vector<unsigned char>*>(file);
    out->insert(out->end(), start, start + length);
}

void BM_JbzEncodePage(benchmark::State& state, const char* label)
{
    using namespace base::imaging::jbz;
    const std::vector<std::uint8_t>& bits = BitPage(label);
    if (Missing(state, bits)) return;
    std::vector<unsigned char> out;
    // Room for 4 MiB, which clear() keeps, so growth of the buffer stays out of the timing unless
    // a stream is larger.
    out.reserve(1 << 22);
    jbzContext context;
    for (auto _ : state) {
        out.clear();
        // One context serves all passes and is set up afresh each time. Size, stripe height and
        // output handler have to be in place before the header is written, since the header states
        // the dimensions and goes out through the handler.
        jbzEncodeInit(&context, 0, jbzInterfaceVersion, jbzInterfaceConstant, jbzContextSize);
        jbzSetImageSize(&context, kWidth, kHeight);
        jbzSetStripeHeight(&context, kHeight);
        jbzEncodeSetOutputHandler(&context, &AppendByte, &out);
        jbzEncodeWriteHeader(&context);
        jbzEncodeStart(&context);
        for (std::uint32_t y = 0; y < kHeight; ++y) jbzEncodeLine(&context, bits.data() + y * kLineBytes);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(out.size());
    // Counts pixels as items, 4961 x 7016 = 34,806,376 per pass, so the reported rate is pixels
    // per second.
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

void BM_JbigKitEncodePage(benchmark::State& state, const char* label)
{
    // Copied because jbg_enc_init takes non-const plane pointers.
    std::vector<std::uint8_t> bits = BitPage(label);
    if (Missing(state, bits)) return;
    std::vector<unsigned char> out;
    out.reserve(1 << 22);
    for (auto _ : state) {
        out.clear();
        unsigned char* planes[1] = {bits.data()};
        jbg_enc_state encoder;
        jbg_enc_init(&encoder, kWidth, kHeight, 1, planes, &AppendBlock, &out);
        // Has to follow jbg_enc_init, whose defaults these values replace: order 0, no option
        // flags such as typical prediction, one stripe of the page's height as in the jbz run, and
        // no adaptive template movement.
        jbg_enc_options(&encoder, 0, 0, kHeight, 0, 0);
        jbg_enc_out(&encoder);
        jbg_enc_free(&encoder);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(out.size());
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

void BM_DitherScreenPage(benchmark::State& state, const char* label)
{
    const std::vector<std::uint8_t>& page = GreyPage(label);
    if (Missing(state, page)) return;
    std::vector<std::uint8_t> line(kWidth);
    base::imaging::DitherScreen screen;
    for (auto _ : state) {
        for (std::uint32_t y = 0; y < kHeight; ++y) {
            // The screen overwrites its line, so each row is copied afresh; this copy is part of
            // the measured time.
            std::copy_n(page.begin() + std::size_t(y) * kWidth, kWidth, line.begin());
            screen.BinarizeLine(y, line.data(), kWidth);
        }
        benchmark::DoNotOptimize(line.data());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

// The whole page object: screen, code and write into a stream.
void BM_LibJbzPage(benchmark::State& state, const char* label)
{
    const std::vector<std::uint8_t>& page = GreyPage(label);
    if (Missing(state, page)) return;
    for (auto _ : state) {
        // Stream and encoder are new in each pass, so their set-up is timed too and output does
        // not pile up.
        std::ostringstream out;
        base::imaging::LibJbz encoder(2, kWidth, kHeight, &out);
        for (std::uint32_t y = 0; y < kHeight; ++y) {
            encoder.SetLineData(0, page.data() + std::size_t(y) * kWidth, kWidth);
            encoder.EncodeLine();
        }
        encoder.Finish();
        benchmark::DoNotOptimize(encoder.GetResultSize());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

// The second argument becomes the suffix of the reported name, as in BM_JbzEncodePage/synthetic,
// and the string chooses the page.
BENCHMARK_CAPTURE(BM_JbzEncodePage, synthetic, "synthetic")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JbzEncodePage, office, "office")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JbzEncodePage, photo, "photo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JbzEncodePage, tints, "tints")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JbigKitEncodePage, synthetic, "synthetic")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JbigKitEncodePage, office, "office")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JbigKitEncodePage, photo, "photo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JbigKitEncodePage, tints, "tints")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DitherScreenPage, synthetic, "synthetic")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DitherScreenPage, office, "office")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DitherScreenPage, photo, "photo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibJbzPage, synthetic, "synthetic")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibJbzPage, office, "office")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibJbzPage, photo, "photo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibJbzPage, tints, "tints")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
