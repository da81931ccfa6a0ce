// The Jako fallback on a 600 dpi A4 colour page against the plain Alla5ch
// encoding of the same page: the first call (trial pass, pass at the chosen
// threshold and, over budget, the controller's pass) and a later call (one
// flattening pass over the first call's output).
#include "base/imaging/alla/Alla5ch.h"
#include "base/imaging/alla/Jako.h"

#include <benchmark/benchmark.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace base::imaging::alla;

namespace {

constexpr uint32_t kWidth = 4960;
constexpr uint32_t kHeight = 7016;

// Text lines on white in the upper half, a grained photo in the lower half.
const std::vector<uint8_t>& Page()
{
    static const std::vector<uint8_t> page = [] {
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4, 0);
        std::mt19937 random(17);
        for (uint32_t y = 0; y < kHeight; ++y) {
            uint8_t* row = pixels.data() + size_t(y) * kWidth * 4;
            if (y < kHeight / 2) {
                if (y % 60 < 40)
                    for (uint32_t x = 200; x < kWidth - 200; ++x)
                        if ((x / 7 + y / 5) % 3 == 0 && random() % 4 != 0) row[4 * x + 3] = 255;
                continue;
            }
            for (uint32_t x = 0; x < kWidth; ++x) {
                int grain = int(random() % 9) - 4;
                row[4 * x] = uint8_t(std::max(0, std::min(255, int(x * 255 / kWidth) + grain)));
                row[4 * x + 1] = uint8_t(std::max(0, std::min(255, int(y * 255 / kHeight) + grain)));
                row[4 * x + 2] = uint8_t(std::max(0, std::min(255, int((x + y) % 256) / 2 + grain)));
                row[4 * x + 3] = uint8_t((x / 40 + y / 40) % 2 ? 20 : 60);
            }
        }
        return pixels;
    }();
    return page;
}

struct Streams {
    std::string text[5];
    uint64_t Total() const
    {
        uint64_t total = 0;
        for (const auto& t : text) total += t.size();
        return total;
    }
};

Streams Encode()
{
    std::ostringstream outs[5];
    std::ostream* out[5] = {&outs[0], &outs[1], &outs[2], &outs[3], &outs[4]};
    Alla5ch encoder(1, kWidth, kHeight, out);
    const auto& page = Page();
    for (uint32_t y = 0; y < kHeight; ++y) {
        encoder.SetLineData(0, page.data() + size_t(y) * kWidth * 4, kWidth * 4);
        encoder.EncodeLine();
    }
    encoder.Finish();
    Streams streams;
    for (int i = 0; i < 5; ++i) streams.text[i] = outs[i].str();
    return streams;
}

const Streams& Encoded()
{
    static const Streams streams = Encode();
    return streams;
}

// One Fallback call from the given streams; the output replaces them.
int Call(Jako5ch& jako, Streams& streams)
{
    std::istringstream ins[5];
    std::ostringstream outs[5];
    std::istream* in[5];
    std::ostream* out[5];
    for (int i = 0; i < 5; ++i) {
        ins[i].str(streams.text[i]);
        in[i] = &ins[i];
        out[i] = &outs[i];
    }
    int result = jako.Fallback(in, out);
    for (int i = 0; i < 5; ++i) streams.text[i] = outs[i].str().substr(0, jako.GetFallbackedStreamSize(i));
    return result;
}

// A budget low enough that the first call needs all three passes.
uint64_t Budget() { return Encoded().Total() / 8; }

void BM_PlainAllaEncode(benchmark::State& state)
{
    Page();
    for (auto _ : state) benchmark::DoNotOptimize(Encode().Total());
    state.counters["bytes"] = double(Encoded().Total());
}

void BM_JakoFirstCall(benchmark::State& state)
{
    const Streams& input = Encoded();
    int result = -1;
    for (auto _ : state) {
        Jako5ch jako(4, kWidth, kHeight, input.Total(), Budget(), 1);
        Streams streams = input;
        result = Call(jako, streams);
        state.counters["bytes"] = double(jako.GetFallbackedSize());
    }
    state.counters["result"] = result;
}

void BM_JakoLaterCall(benchmark::State& state)
{
    const Streams& input = Encoded();
    int result = -1;
    for (auto _ : state) {
        state.PauseTiming();
        Jako5ch jako(4, kWidth, kHeight, input.Total(), Budget(), 1);
        Streams streams = input;
        int first = Call(jako, streams);
        state.ResumeTiming();
        if (first != 2) {
            state.SkipWithError("the first call did not leave the page over budget");
            break;
        }
        try {
            result = Call(jako, streams);
        } catch (const JakoException&) {
            result = -4;  // could not shrink further: still one full pass
        }
    }
    state.counters["result"] = result;
}

}  // namespace

BENCHMARK(BM_PlainAllaEncode)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JakoFirstCall)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JakoLaterCall)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
