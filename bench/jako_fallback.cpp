// The Jako fallback on a real 600 dpi A4 colour page (the spreadsheet page of
// the shared corpus, rendered in CMYK by mutool) against the plain Alla5ch encoding
// of the same page, in one run. The budget, 70 % of the encoded size, makes
// the first call (trial pass, pass at the chosen threshold, the controller's
// pass) hand back a smaller page still over budget and a later call
// (flattening every block) bring it under. The last entry prints each call's
// time as a multiple of the plain encode.
#include "base/imaging/alla/Alla5ch.h"
#include "base/imaging/alla/Jako.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace base::imaging::alla;

namespace {

const char* const kCorpusPage = "spreadsheet-zip64-data-descriptors.xps";

struct Page {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
};

bool Run(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Reads a PAM file of CMYK tuples (mutool's CMYK output).
bool ReadCmykPam(const std::string& path, Page& page)
{
    std::ifstream file(path, std::ios::binary);
    std::string word;
    unsigned depth = 0, maxval = 0;
    file >> word;
    if (word != "P7") return false;
    while (file >> word && word != "ENDHDR") {
        if (word == "WIDTH") file >> page.width;
        else if (word == "HEIGHT") file >> page.height;
        else if (word == "DEPTH") file >> depth;
        else if (word == "MAXVAL") file >> maxval;
        else file >> word;
    }
    file.get();
    if (!file || depth != 4 || maxval != 255) return false;
    page.pixels.resize(size_t(page.width) * page.height * 4);
    file.read(reinterpret_cast<char*>(page.pixels.data()), std::streamsize(page.pixels.size()));
    return bool(file);
}

// The page rendered in CMYK from a copy of the corpus file; empty when
// mutool or the corpus is missing.
Page Render()
{
    namespace fs = std::filesystem;
    Page page;
    const char* fromEnvironment = std::getenv("BRIX_CORPUS");
    const fs::path corpus = fromEnvironment ? fs::path(fromEnvironment) : fs::path(BRIX_CORPUS_DIR);
    std::string pattern = (fs::temp_directory_path() / "jako-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return page;
    const fs::path folder = pattern;
    std::error_code error;
    fs::copy_file(corpus / kCorpusPage, folder / kCorpusPage, error);
    const std::string pam = (folder / "page.pam").string();
    if (error || !Run({"mutool", "draw", "-q", "-r", "600", "-c", "cmyk", "-o", pam, (folder / kCorpusPage).string(),
                       "1"}) ||
        !ReadCmykPam(pam, page))
        page = Page();
    fs::remove_all(folder, error);
    return page;
}

const Page& ThePage()
{
    static const Page page = Render();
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
    const Page& page = ThePage();
    std::ostringstream outs[5];
    std::ostream* out[5] = {&outs[0], &outs[1], &outs[2], &outs[3], &outs[4]};
    Alla5ch encoder(1, page.width, page.height, out);
    for (uint32_t y = 0; y < page.height; ++y) {
        encoder.SetLineData(0, page.pixels.data() + size_t(y) * page.width * 4, page.width * 4);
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

uint64_t Budget() { return Encoded().Total() * 70 / 100; }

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

// Seconds per iteration of each measured step, for the closing ratios.
double g_plainSeconds = 0, g_firstSeconds = 0, g_laterSeconds = 0;

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool HavePage(benchmark::State& state)
{
    if (!ThePage().pixels.empty()) return true;
    state.SkipWithError("no page: mutool or the corpus is missing");
    return false;
}

void BM_PlainAllaEncode(benchmark::State& state)
{
    if (!HavePage(state)) return;
    double total = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Encode().Total());
        total += Seconds(start);
    }
    g_plainSeconds = total / double(state.iterations());
    state.counters["bytes"] = double(Encoded().Total());
    state.counters["width"] = ThePage().width;
    state.counters["height"] = ThePage().height;
}

void BM_JakoFirstCall(benchmark::State& state)
{
    if (!HavePage(state)) return;
    const Streams& input = Encoded();
    int result = -1;
    double total = 0;
    for (auto _ : state) {
        Jako5ch jako(4, ThePage().width, ThePage().height, input.Total(), Budget(), 1);
        Streams streams = input;
        auto start = std::chrono::steady_clock::now();
        result = Call(jako, streams);
        total += Seconds(start);
        state.counters["bytes"] = double(jako.GetFallbackedSize());
    }
    g_firstSeconds = total / double(state.iterations());
    state.counters["budget"] = double(Budget());
    state.counters["result"] = result;
}

void BM_JakoLaterCall(benchmark::State& state)
{
    if (!HavePage(state)) return;
    const Streams& input = Encoded();
    int result = -1;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Jako5ch jako(4, ThePage().width, ThePage().height, input.Total(), Budget(), 1);
        Streams streams = input;
        int first = Call(jako, streams);
        state.ResumeTiming();
        if (first != 2) {
            state.SkipWithError("the first call did not leave the page over budget");
            return;
        }
        auto start = std::chrono::steady_clock::now();
        result = Call(jako, streams);
        total += Seconds(start);
        state.counters["bytes"] = double(jako.GetFallbackedSize());
    }
    g_laterSeconds = total / double(state.iterations());
    state.counters["result"] = result;
}

void BM_CallsAgainstPlainEncode(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(g_plainSeconds);
    if (g_plainSeconds <= 0) return;
    state.counters["first_x_plain"] = g_firstSeconds / g_plainSeconds;
    state.counters["later_x_plain"] = g_laterSeconds / g_plainSeconds;
}

}  // namespace

BENCHMARK(BM_PlainAllaEncode)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_JakoFirstCall)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_JakoLaterCall)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CallsAgainstPlainEncode)->Iterations(1);

BENCHMARK_MAIN();
