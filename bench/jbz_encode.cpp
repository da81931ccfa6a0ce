// JBIG1 encoding of a 600 dpi A4 page (4961 x 7016) beside jbigkit's encoder
// with the same options, and the dither screen on its own.

#include "base/imaging/jbz/DitherScreen.h"
#include "base/imaging/jbz/LibJbz.h"
#include "base/imaging/jbz/jbz.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <jbig.h>
}

#include <cstdint>
#include <sstream>
#include <vector>

namespace {

constexpr std::uint32_t kWidth = 4961;
constexpr std::uint32_t kHeight = 7016;
constexpr std::size_t kLineBytes = (kWidth + 7) / 8;

// Grey K page: text-like strokes on white with a few screened grey areas.
const std::vector<std::uint8_t>& GreyPage()
{
    static const std::vector<std::uint8_t> page = [] {
        std::vector<std::uint8_t> k(std::size_t(kWidth) * kHeight, 0);
        for (std::uint32_t y = 300; y < kHeight - 300; ++y)
            for (std::uint32_t x = 300; x < kWidth - 300; ++x) {
                const bool textRow = (y / 60) % 3 != 2 && (y % 60) < 42;
                const bool stroke = ((x / 7) * 2654435761u ^ (y / 6) * 40503u) % 5 < 2;
                std::uint8_t value = textRow && stroke ? 255 : 0;
                if (y > 4000 && y < 5500 && x > 800 && x < 4200) value = std::uint8_t((x + y / 4) & 255);
                k[std::size_t(y) * kWidth + x] = value;
            }
        return k;
    }();
    return page;
}

const std::vector<std::uint8_t>& BitPage()
{
    static const std::vector<std::uint8_t> bits = [] {
        std::vector<std::uint8_t> packed(kLineBytes * kHeight);
        base::imaging::DitherScreen screen;
        std::vector<std::uint8_t> line(kWidth);
        for (std::uint32_t y = 0; y < kHeight; ++y) {
            std::copy_n(GreyPage().begin() + std::size_t(y) * kWidth, kWidth, line.begin());
            screen.BinarizeLine(y, line.data(), kWidth);
            std::copy_n(line.begin(), kLineBytes, packed.begin() + y * kLineBytes);
        }
        return packed;
    }();
    return bits;
}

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

void BM_JbzEncodePage(benchmark::State& state)
{
    using namespace base::imaging::jbz;
    const std::vector<std::uint8_t>& bits = BitPage();
    std::vector<unsigned char> out;
    out.reserve(1 << 22);
    jbzContext context;
    for (auto _ : state) {
        out.clear();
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
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_JbzEncodePage)->Unit(benchmark::kMillisecond);

void BM_JbigKitEncodePage(benchmark::State& state)
{
    std::vector<std::uint8_t> bits = BitPage();
    std::vector<unsigned char> out;
    out.reserve(1 << 22);
    for (auto _ : state) {
        out.clear();
        unsigned char* planes[1] = {bits.data()};
        jbg_enc_state encoder;
        jbg_enc_init(&encoder, kWidth, kHeight, 1, planes, &AppendBlock, &out);
        jbg_enc_options(&encoder, 0, 0, kHeight, 0, 0);
        jbg_enc_out(&encoder);
        jbg_enc_free(&encoder);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(out.size());
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_JbigKitEncodePage)->Unit(benchmark::kMillisecond);

void BM_DitherScreenPage(benchmark::State& state)
{
    const std::vector<std::uint8_t>& page = GreyPage();
    std::vector<std::uint8_t> line(kWidth);
    base::imaging::DitherScreen screen;
    for (auto _ : state) {
        for (std::uint32_t y = 0; y < kHeight; ++y) {
            std::copy_n(page.begin() + std::size_t(y) * kWidth, kWidth, line.begin());
            screen.BinarizeLine(y, line.data(), kWidth);
        }
        benchmark::DoNotOptimize(line.data());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_DitherScreenPage)->Unit(benchmark::kMillisecond);

// The whole page object: screen, code and write into a stream.
void BM_LibJbzPage(benchmark::State& state)
{
    const std::vector<std::uint8_t>& page = GreyPage();
    for (auto _ : state) {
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
BENCHMARK(BM_LibJbzPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
