// Colour conversion of 600 dpi A4 pages (4961 x 7016 BGRA) through one
// 17 x 17 x 17 table, beside LittleCMS transforming the same pixels through
// the same table; the plain and grey formulas on the same pages. Pages: a
// synthetic gradient page, a real white-heavy office page, a real page of
// photographs (RealPages.h) and a real page of text.

#include "RealPages.h"

#include "base/imaging/CST/CST.h"

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using base::imaging::IDlutParameter;
using namespace base::imaging::cst;

// Signed copies, so that coordinates and bounds such as kHeight - 250 are computed without mixing
// in unsigned values.
constexpr std::int32_t kWidth = std::int32_t(benchpages::kA4Width);
constexpr std::int32_t kHeight = std::int32_t(benchpages::kA4Height);

// Computes the CMYK value of one grid point, with C in the top byte and K in the lowest; each
// coordinate runs from 0 to 16. Point (16, 16, 16) gives 15, 15, 63 and 0. The mask matters where
// the third byte passes 255: r = 1, b = 0 gives 258, which wraps to 2 instead of spilling into the
// neighbouring byte.
std::uint32_t TableEntry(unsigned r, unsigned g, unsigned b)
{
    const unsigned k = 255 - std::max(r, std::max(g, b)) * 255 / 16;
    return (std::uint32_t(255 - r * 15) << 24) | (std::uint32_t(255 - g * 15) << 16) |
           (std::uint32_t((255 - b * 15 + r * 3) & 0xFF) << 8) | k;
}

class Table : public IDlutParameter {
public:
    // Lays out the curves in the first 192 words, which are 768 bytes, and the grid entries behind
    // them. Each curve byte equals its index modulo 256, an identity ramp, so the curves leave the
    // samples unchanged. Red varies fastest: r = 1, g = 2, b = 3 lands at word 192 + 1 + 34 + 867
    // = 1094.
    Table() : m_words(192 + EntryCount)
    {
        std::uint8_t* curves = reinterpret_cast<std::uint8_t*>(m_words.data());
        for (unsigned i = 0; i < CurveBytes; ++i) curves[i] = static_cast<std::uint8_t>(i % 256);
        for (unsigned b = 0; b < 17; ++b)
            for (unsigned g = 0; g < 17; ++g)
                for (unsigned r = 0; r < 17; ++r) m_words[192 + r + 17 * g + 289 * b] = TableEntry(r, g, b);
    }
    const std::uint8_t* GetLut() const override { return reinterpret_cast<const std::uint8_t*>(m_words.data()); }

private:
    std::vector<std::uint32_t> m_words;
};

// Answers each index with the one table it owns, so the bridge must outlive whatever uses the
// pointer.
class OneTableBridge : public DlutParameterBridge {
public:
    const IDlutParameter* DoGetDlutParameter(std::uint16_t) override { return &m_table; }

private:
    Table m_table;
};

// Fixes the output type and the mode for a run; the table index is 0 for whatever is asked.
class Configuration : public ICstConfiguration {
public:
    Configuration(std::int32_t outputType, std::int32_t icmMode) : m_outputType(outputType), m_icmMode(icmMode) {}
    std::int32_t GetOutputType() const override { return m_outputType; }
    std::int32_t GetIcmMode() const override { return m_icmMode; }
    std::uint16_t GetDlutIndex(std::int32_t) const override { return 0; }

private:
    std::int32_t m_outputType, m_icmMode;
};

// Gradients and photo-like variation with white margins, fully opaque.
const std::vector<std::uint8_t>& SyntheticPage()
{
    // Computed once on first use. The fill with 255 supplies both the white margins of 250 pixels
    // and the alpha byte, which the loop leaves alone.
    static const std::vector<std::uint8_t> page = [] {
        std::vector<std::uint8_t> bgra(std::size_t(kWidth) * kHeight * 4, 255);
        for (std::int32_t y = 250; y < kHeight - 250; ++y)
            for (std::int32_t x = 250; x < kWidth - 250; ++x) {
                std::uint8_t* p = &bgra[(std::size_t(y) * kWidth + x) * 4];
                p[0] = std::uint8_t((x * 255) / kWidth);
                p[1] = std::uint8_t((y * 255) / kHeight);
                // Mixes both coordinates and their product so that neighbouring pixels rarely
                // repeat. The product stays below 32 million here, well within 32 bits.
                p[2] = std::uint8_t((x / 3 + y / 5 + ((x * y) >> 9)) & 255);
            }
        return bgra;
    }();
    return page;
}

// A page of antialiased text (most converted pixels differ from their
// neighbour but repeat a handful of colours).
const benchpages::RealPage kTextPage = {"text", "text-document-tickets-all-levels.xps", 1};

// "synthetic", "office", "photo" or "text"; empty when a real page cannot be
// drawn.
const std::vector<std::uint8_t>& Page(const std::string& label)
{
    // Keeps each drawn page by label, so mutool runs once per page although the library calls a
    // benchmark function several times. A failed drawing is kept as an empty page and not tried
    // again. References stay valid, as a map does not move its elements on insertion.
    static std::map<std::string, std::vector<std::uint8_t>> pages;
    if (label == "synthetic") return SyntheticPage();
    auto found = pages.find(label);
    if (found == pages.end())
        found = pages.emplace(label, benchpages::DrawA4(label == "office"  ? benchpages::kOfficePage
                                                     : label == "text" ? kTextPage
                                                                       : benchpages::kPhotoPage)).first;
    return found->second;
}

// Converts row by row. The two line descriptors are set up once and point at the channel arrays,
// which are refilled for each row; channel c starts at byte c of the interleaved row, so the
// inputs are blue, green, red and alpha in that order.
void ConvertPage(Cst& cst, const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out, unsigned outChannels)
{
    std::uint8_t* inChannels[4];
    std::uint8_t* outPointers[4];
    CstLine inLine{4, 4, kWidth, inChannels};
    CstLine outLine{static_cast<std::uint16_t>(outChannels), static_cast<std::int16_t>(outChannels), kWidth, outPointers};
    for (std::int32_t y = 0; y < kHeight; ++y) {
        // The cast only serves the pointer type of the array. The page is shared with other
        // benchmarks, so the conversion must not write to its input.
        std::uint8_t* inRow = const_cast<std::uint8_t*>(in.data()) + std::size_t(y) * kWidth * 4;
        std::uint8_t* outRow = out.data() + std::size_t(y) * kWidth * outChannels;
        for (unsigned c = 0; c < 4; ++c) inChannels[c] = inRow + c;
        for (unsigned c = 0; c < outChannels; ++c) outPointers[c] = outRow + c;
        cst.Convert(&inLine, &outLine);
    }
}

void RunCst(benchmark::State& state, std::int32_t outputType, std::int32_t icmMode, const std::string& label)
{
    const std::vector<std::uint8_t>& page = Page(label);
    if (page.empty()) {
        state.SkipWithError("the corpus page could not be drawn (corpus or mutool missing)");
        return;
    }
    // Type 1 yields four interleaved bytes per pixel, the other type used here a single grey byte.
    const unsigned outChannels = outputType == 1 ? 4 : 1;
    std::vector<std::uint8_t> out(std::size_t(kWidth) * kHeight * outChannels);
    OneTableBridge bridge;
    Configuration configuration(outputType, icmMode);
    for (auto _ : state) {
        // Created inside the loop, so its construction is part of the measured time. The bridge
        // and the configuration live outside and outlast it.
        Cst cst(&bridge, &configuration);
        ConvertPage(cst, page, out, outChannels);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
    // Counts bytes read plus bytes written: 8 per pixel for four output channels, 5 for grey.
    state.SetBytesProcessed(state.iterations() * std::int64_t(kWidth) * kHeight * (4 + outChannels));
}

void BM_CstDlut(benchmark::State& state, const char* label) { RunCst(state, 1, 1, label); }
void BM_CstPlainFormula(benchmark::State& state, const char* label) { RunCst(state, 1, 0, label); }
void BM_CstGrey(benchmark::State& state, const char* label) { RunCst(state, 2, 0, label); }

// The speed of memory for the same traffic as a colour conversion: every
// line of the page copied into the output page.
void BM_CopyPage(benchmark::State& state)
{
    const std::vector<std::uint8_t>& page = Page("synthetic");
    std::vector<std::uint8_t> out(page.size());
    const std::size_t lineBytes = std::size_t(kWidth) * 4;
    for (auto _ : state) {
        for (std::int32_t y = 0; y < kHeight; ++y)
            std::memcpy(out.data() + y * lineBytes, page.data() + y * lineBytes, lineBytes);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
    // 4 bytes read and 4 written per pixel, the same count as a conversion to four channels, so
    // the byte rates can be compared directly.
    state.SetBytesProcessed(state.iterations() * std::int64_t(kWidth) * kHeight * 8);
}

// A device link whose A2B0 is the same table as a 16-bit CLUT (red slowest in
// LittleCMS's grid order).
cmsHTRANSFORM MakeLittleCmsTransform()
{
    Table table;
    std::vector<cmsUInt16Number> grid;
    grid.reserve(IDlutParameter::EntryCount * 4);
    // This nesting puts blue fastest, the reverse of the order in Table, while both take their
    // values from TableEntry and so describe the same colours.
    for (unsigned r = 0; r < 17; ++r)
        for (unsigned g = 0; g < 17; ++g)
            for (unsigned b = 0; b < 17; ++b) {
                const std::uint32_t entry = TableEntry(r, g, b);
                // Emits C first and K last. Multiplying by 257 stretches 8 bits to 16 exactly: 255
                // becomes 65535 and 15 becomes 3855.
                for (int shift = 24; shift >= 0; shift -= 8)
                    grid.push_back(static_cast<cmsUInt16Number>(((entry >> shift) & 0xFF) * 257));
            }
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 3, 4);
    cmsPipelineInsertStage(pipeline, cmsAT_BEGIN, cmsStageAllocCLut16bit(nullptr, 17, 3, 4, grid.data()));
    cmsHPROFILE link = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(link, 4.3);
    cmsSetDeviceClass(link, cmsSigLinkClass);
    cmsSetColorSpace(link, cmsSigRgbData);
    cmsSetPCS(link, cmsSigCmykData);
    cmsWriteTag(link, cmsSigAToB0Tag, pipeline);
    // Writing the tag stores a copy of the pipeline, so this one is still ours to free.
    cmsPipelineFree(pipeline);
    // A device link already leads from input to output colours, so there is no second profile. The
    // BGRA format makes LittleCMS put red on the first axis and skip alpha. The transform does not
    // need the profile once created, and it is null when creation fails.
    cmsHTRANSFORM transform = cmsCreateTransform(link, TYPE_BGRA_8, nullptr, TYPE_CMYK_8, INTENT_PERCEPTUAL, 0);
    cmsCloseProfile(link);
    return transform;
}

void BM_LittleCmsDlut(benchmark::State& state, const char* label)
{
    const std::vector<std::uint8_t>& page = Page(label);
    if (page.empty()) {
        state.SkipWithError("the corpus page could not be drawn (corpus or mutool missing)");
        return;
    }
    // Created once outside the loop, so only the pixel work is timed. Both early exits come while
    // there is no transform to release.
    cmsHTRANSFORM transform = MakeLittleCmsTransform();
    if (transform == nullptr) {
        state.SkipWithError("LittleCMS refused the device link");
        return;
    }
    std::vector<std::uint8_t> out(std::size_t(kWidth) * kHeight * 4);
    for (auto _ : state) {
        // Goes line by line like ConvertPage; the last argument counts pixels, not bytes.
        for (std::int32_t y = 0; y < kHeight; ++y)
            cmsDoTransform(transform, page.data() + std::size_t(y) * kWidth * 4, out.data() + std::size_t(y) * kWidth * 4,
                           kWidth);
        benchmark::DoNotOptimize(out.data());
    }
    cmsDeleteTransform(transform);
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

// The copy comes first as the memory baseline. Each converter then runs on the same four pages,
// and a page that cannot be drawn makes only its own entries report an error.
BENCHMARK(BM_CopyPage)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CstDlut, synthetic, "synthetic")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CstDlut, office, "office")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CstDlut, photo, "photo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CstDlut, text, "text")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LittleCmsDlut, synthetic, "synthetic")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LittleCmsDlut, office, "office")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LittleCmsDlut, photo, "photo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LittleCmsDlut, text, "text")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CstPlainFormula, synthetic, "synthetic")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CstPlainFormula, office, "office")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CstPlainFormula, photo, "photo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CstPlainFormula, text, "text")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CstGrey, synthetic, "synthetic")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CstGrey, office, "office")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CstGrey, photo, "photo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CstGrey, text, "text")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
