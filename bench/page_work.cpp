// Inkforge's own work on one 600 dpi A4 page (4961 x 7016 BGRA) on the
// filter's thread: the colour stage and the compression stage of the default
// chain (device look-up table, Alla5ch with 8-byte alignment; K and JBIG in
// mono), fed in the rasterizer's bands, against a copy of the same page in
// the same run: the speed of memory on this machine. Pages: a white-heavy
// office page and a page of photographs (RealPages.h), and a white page.

#include "RealPages.h"

#include "base/imaging/CST/DlutParameterBridge.h"
#include "base/imaging/CST/ICstConfiguration.h"
#include "inkforge/DefaultDlutParameter.h"
#include "inkforge/RasterizationParams.h"
#include "inkforge/rasterfilter/Alla5chAligneRasterFilter.h"
#include "inkforge/rasterfilter/DlutRasterFilter.h"
#include "inkforge/rasterfilter/JbigAligneRasterFilter.h"
#include "inkforge/rasterfilter/PageConfiguration.h"
#include "inkforge/rasterfilter/RasterImage.h"
#include "inkforge/rasterfilter/RasterImageTypes.h"
#include "inkforge/rasterfilter/RasterInformation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace base::imaging;
using namespace inkforge::rasterfilter;

constexpr std::uint32_t kWidth = benchpages::kA4Width;
constexpr std::uint32_t kHeight = benchpages::kA4Height;
constexpr std::uint32_t kStride = kWidth * 4;
// Rows of the rasterizer's bands: its budget of BGRA bytes per band.
constexpr std::uint32_t kBandRows = inkforge::RasterizationParams::kBandBudget / kStride;

class BuiltInTable : public cst::DlutParameterBridge {
public:
    const IDlutParameter* DoGetDlutParameter(std::uint16_t) override { return &m_table; }

private:
    DefaultDlutParameter m_table;
};

class Configuration : public cst::ICstConfiguration {
public:
    explicit Configuration(std::int32_t outputType) : m_outputType(outputType) {}
    std::int32_t GetOutputType() const override { return m_outputType; }
    std::int32_t GetIcmMode() const override { return 1; }
    std::uint16_t GetDlutIndex(std::int32_t) const override { return 0; }

private:
    std::int32_t m_outputType;
};

// The end of the chain: counts the bytes it is given.
class CountingSink : public IRasterFilter {
public:
    bool StartDocument() override { return true; }
    bool StartPage(IRasterInformation*, IPageConfiguration*) override { return true; }
    bool WriteRasterBlock(IRasterImage* pImage) override
    {
        bytes += pImage->GetDataSize();
        return true;
    }
    bool EndPage() override { return true; }
    bool EndDocument() override { return true; }
    std::uint64_t bytes = 0;
};

// "office", "photo" or "white"; empty when a real page cannot be drawn.
const std::vector<std::uint8_t>& Page(const std::string& label)
{
    static std::map<std::string, std::vector<std::uint8_t>> pages;
    auto found = pages.find(label);
    if (found != pages.end()) return found->second;
    std::vector<std::uint8_t> page;
    if (label == "white") page.assign(std::size_t(kStride) * kHeight, 0xFF);
    else page = benchpages::DrawA4(label == "office" ? benchpages::kOfficePage : benchpages::kPhotoPage);
    return pages.emplace(label, std::move(page)).first->second;
}

void RunPage(IRasterFilter& chain, const std::vector<std::uint8_t>& page)
{
    RasterInformation information(kWidth, kHeight, kStride, 32, ImageTypeBgra, CompressNone,
                                  std::uint32_t(page.size()));
    PageConfiguration configuration;
    chain.StartPage(&information, &configuration);
    for (std::uint32_t top = 0; top < kHeight; top += kBandRows) {
        const std::uint32_t rows = std::min(kBandRows, kHeight - top);
        RasterImage band(kWidth, rows, kStride, 32, ImageTypeBgra, CompressNone,
                         page.data() + std::size_t(top) * kStride, rows * kStride);
        chain.WriteRasterBlock(&band);
    }
    chain.EndPage();
}

void BM_PageWork(benchmark::State& state, const char* label, bool mono)
{
    const std::vector<std::uint8_t>& page = Page(label);
    if (page.empty()) {
        state.SkipWithError("the corpus page could not be drawn (corpus or mutool missing)");
        return;
    }
    CountingSink sink;
    std::unique_ptr<IRasterFilter> compress;
    if (mono) compress = std::make_unique<JbigAligneRasterFilter>(&sink, 8);
    else compress = std::make_unique<Alla5chAligneRasterFilter>(8, 1u << 30, &sink);
    BuiltInTable table;
    Configuration configuration(mono ? 2 : 1);
    DlutRasterFilter colour(compress.get(), &table, &configuration);
    for (auto _ : state) RunPage(colour, page);
    state.counters["out_bytes"] = double(sink.bytes) / double(state.iterations());
    state.SetBytesProcessed(state.iterations() * std::int64_t(page.size()));
}

// One copy of the BGRA page, line by line.
void BM_CopyPage(benchmark::State& state)
{
    const std::vector<std::uint8_t>& page = Page("white");
    std::vector<std::uint8_t> out(page.size(), 0);
    for (auto _ : state) {
        for (std::uint32_t y = 0; y < kHeight; ++y)
            std::memcpy(out.data() + std::size_t(y) * kStride, page.data() + std::size_t(y) * kStride, kStride);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(page.size()));
}

}  // namespace

// Interleaved, so that each page's work and the copy see the same machine.
BENCHMARK(BM_CopyPage)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PageWork, colour_office, "office", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PageWork, colour_photo, "photo", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PageWork, colour_white, "white", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PageWork, mono_office, "office", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PageWork, mono_photo, "photo", true)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
