// Alla5ch encoding and decoding of a 600 dpi A4 page, office content and
// noise, in megapixels per second, beside zlib level 1 on the same bytes.
//
// The office page is a generated one-page PDF rendered by mutool; without
// mutool a synthetic page of text strokes, rules and boxes stands in.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <streambuf>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/imaging/alla/Alla5ch.h"
#include "base/imaging/alla/CoreDec.h"

namespace alla = base::imaging::alla;

namespace {

constexpr int kWidth = 4960;   // A4 at 600 dpi
constexpr int kHeight = 7016;
constexpr int kChannels = 4;   // C, M, Y, K

using Bytes = std::vector<std::uint8_t>;

// An output stream that appends to a vector without per-byte overhead.
class VectorBuf : public std::streambuf {
public:
    explicit VectorBuf(Bytes& bytes) : m_bytes(bytes) {}

protected:
    // Takes a whole block in one insert and reports the full count, so the stream sees no short
    // write. Single characters arrive through overflow, because the buffer never sets up a put
    // area.
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        m_bytes.insert(m_bytes.end(), s, s + n);
        return n;
    }
    int_type overflow(int_type c) override
    {
        if (c != traits_type::eof()) m_bytes.push_back(static_cast<std::uint8_t>(c));
        return c;
    }
    // Bytes are only ever appended, so the write position equals the size. This is what lets tellp
    // work on the stream; the requested offset and direction are ignored.
    pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override
    {
        return pos_type(static_cast<off_type>(m_bytes.size()));
    }

private:
    Bytes& m_bytes;
};

// Input for mutool create: the %% lines set the page size in points and the fonts, the rest is PDF
// page content. The ' operator shows its string on the next line, 13 points further down where TL
// is 13.
const char* kPage =
    "%%MediaBox 0 0 595 842\n%%Font F1 Helvetica\n%%Font F2 Times-Bold\n"
    "BT /F2 22 Tf 72 770 Td (Quarterly report: printer fleet) Tj ET\n"
    "BT /F1 10 Tf 72 740 Td 13 TL\n"
    "(Office pages are mostly white, with text, rules, tables and a few pictures.) '\n"
    "(Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor.) '\n"
    "(Ut enim ad minim veniam, quis nostrud exercitation ullamco laboris nisi ut aliquip.) '\n"
    "(Duis aute irure dolor in reprehenderit in voluptate velit esse cillum dolore.) '\n"
    "(Excepteur sint occaecat cupidatat non proident, sunt in culpa qui officia.) '\n"
    "ET\n"
    "0.2 0.4 0.8 rg 72 420 220 160 re f\n"
    "0.9 0.6 0.1 rg 320 420 40 60 re f 370 420 40 120 re f 420 420 40 90 re f 470 420 40 150 re f\n"
    "0 0 0 RG 1 w 72 400 m 523 400 l S 72 380 m 523 380 l S 72 360 m 523 360 l S\n"
    "72 340 m 523 340 l S 200 340 m 200 400 l S 360 340 m 360 400 l S\n"
    "BT /F1 9 Tf 80 387 Td (Region) Tj 140 0 Td (Pages) Tj 160 0 Td (Toner) Tj ET\n"
    "BT /F1 9 Tf 80 367 Td (North) Tj 140 0 Td (12 800) Tj 160 0 Td (41 %) Tj ET\n"
    "BT /F1 10 Tf 72 300 Td 13 TL\n"
    "(Nemo enim ipsam voluptatem quia voluptas sit aspernatur aut odit aut fugit.) '\n"
    "(Neque porro quisquam est, qui dolorem ipsum quia dolor sit amet, consectetur.) '\n"
    "(Quis autem vel eum iure reprehenderit qui in ea voluptate velit esse quam nihil.) '\n"
    "ET\n";

// Goes through a private temporary folder: writes the page text, lets mutool turn it into a PDF
// and then into a CMYK raster, and copies that raster into the page. On failure it returns false
// and leaves the page as it was if the folder, mutool or the raster header is at fault, so the
// caller can fall back.
bool RenderWithMutool(Bytes& page)
{
    char dir[] = "/tmp/alla_bench_XXXXXX";
    if (mkdtemp(dir) == nullptr) return false;
    const std::string base(dir);
    { std::ofstream(base + "/page.txt") << kPage; }
    // The text file is already closed here, as the temporary stream died with its statement, so
    // mutool reads it complete. The && keeps the drawing step from running when no PDF was made.
    const std::string commands = "mutool create -o " + base + "/page.pdf " + base + "/page.txt >/dev/null 2>&1 && " +
                                 "mutool draw -q -r 600 -c cmyk -o " + base + "/page.pam " + base +
                                 "/page.pdf >/dev/null 2>&1";
    bool ok = std::system(commands.c_str()) == 0;
    if (ok) {
        std::ifstream in(base + "/page.pam", std::ios::binary);
        std::string token;
        int width = 0, height = 0, depth = 0;
        // The raster is a PAM file: a text header of name and value pairs up to ENDHDR, then raw
        // samples. Names other than these three are skipped as plain tokens.
        while (in >> token && token != "ENDHDR") {
            if (token == "WIDTH") in >> width;
            else if (token == "HEIGHT") in >> height;
            else if (token == "DEPTH") in >> depth;
        }
        // Consumes the single newline after ENDHDR; without it every sample would be shifted by
        // one byte.
        in.get();
        ok = depth == 4 && width > 0 && height > 0;
        if (ok) {
            // Placed on the A4 page buffer (mutool rounds the size).
            page.assign(static_cast<std::size_t>(kWidth) * kHeight * kChannels, 0);
            std::vector<char> line(static_cast<std::size_t>(width) * 4);
            for (int y = 0; y < height && in.read(line.data(), static_cast<std::streamsize>(line.size())); ++y) {
                // 842 points at 600 dpi are 7016.67 pixels, so the raster may have one row more
                // than the buffer; such rows are read but dropped. The width is 4958.33 pixels,
                // and columns that the raster does not cover stay 0, which is no ink.
                if (y >= kHeight) continue;
                std::memcpy(page.data() + static_cast<std::size_t>(y) * kWidth * kChannels, line.data(),
                            static_cast<std::size_t>(std::min(width, kWidth)) * 4);
            }
        }
    }
    std::system(("rm -rf " + base).c_str());
    return ok;
}

// Draws bands of 90 rows, one every 150 rows, made of one pixel wide columns spaced 3 to 42 pixels
// apart. About a third of the pixels in a column get full K, the fourth byte. The fixed seed gives
// the same page in every run, so results stay comparable.
void SyntheticOffice(Bytes& page)
{
    page.assign(static_cast<std::size_t>(kWidth) * kHeight * kChannels, 0);
    std::mt19937 random(1);
    for (int row = 400; row < kHeight - 400; row += 150)
        for (int x = 600; x < kWidth - 600; x += 3 + static_cast<int>(random() % 40))
            for (int y = row; y < row + 90; ++y)
                if (random() % 3 == 0) page[(static_cast<std::size_t>(y) * kWidth + x) * 4 + 3] = 255;
}

// Built on the first call and kept, so the benchmarks that share the page neither pay for the
// drawing nor see different input.
const Bytes& OfficePage()
{
    static Bytes page;
    if (page.empty() && !RenderWithMutool(page)) SyntheticOffice(page);
    return page;
}

const Bytes& NoisePage()
{
    static Bytes page;
    if (page.empty()) {
        page.resize(static_cast<std::size_t>(kWidth) * kHeight * kChannels);
        std::mt19937_64 random(7);
        // Fills eight bytes per draw. The page has 4960 * 7016 * 4 = 139197440 bytes, a multiple
        // of 8, so no tail is left unfilled.
        for (std::size_t i = 0; i + 8 <= page.size(); i += 8) {
            const std::uint64_t value = random();
            std::memcpy(page.data() + i, &value, 8);
        }
    }
    return page;
}

struct Encoded {
    Bytes streams[5];
    std::size_t total() const
    {
        std::size_t sum = 0;
        for (const Bytes& s : streams) sum += s.size();
        return sum;
    }
};

void EncodePage(const Bytes& page, Encoded& out)
{
    std::unique_ptr<VectorBuf> buffers[5];
    std::unique_ptr<std::ostream> streams[5];
    std::ostream* pointers[5];
    for (int i = 0; i < 5; ++i) {
        // Clearing keeps the capacity, so repeated passes over the same Encoded mostly measure
        // encoding and not vector growth.
        out.streams[i].clear();
        buffers[i].reset(new VectorBuf(out.streams[i]));
        streams[i].reset(new std::ostream(buffers[i].get()));
        pointers[i] = streams[i].get();
    }
    // Declared after the streams and buffers, so it is destroyed before them and its stream
    // pointers stay valid for its whole life.
    base::imaging::Alla5ch encoder(1, kWidth, kHeight, pointers);
    const std::uint32_t stride = kWidth * kChannels;
    for (int y = 0; y < kHeight; ++y) {
        encoder.SetLineData(0, page.data() + static_cast<std::size_t>(y) * stride, stride);
        encoder.EncodeLine();
    }
    // Has to follow the last line; the encoded bytes are used only after this call.
    encoder.Finish();
}

struct Reader {
    const Bytes* bytes;
    std::size_t position;
};

// Hands out at most what is left, so the count returned shrinks near the end and is 0 once the
// stream is used up. The position never passes the size, which keeps the unsigned subtraction from
// wrapping.
int ReadBytes(void* buffer, int count, void* user)
{
    Reader& r = *static_cast<Reader*>(user);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), r.bytes->size() - r.position);
    std::memcpy(buffer, r.bytes->data() + r.position, n);
    r.position += n;
    return static_cast<int>(n);
}

struct LineSink {
    std::uint8_t* out;
};

// The sink knows no end, so its buffer must have room for everything the decoder delivers;
// DecodePage sizes it for the full page beforehand.
int WriteLine(void* buffer, int count, void* user)
{
    LineSink& sink = *static_cast<LineSink*>(user);
    std::memcpy(sink.out, buffer, static_cast<std::size_t>(count));
    sink.out += count;
    return count;
}

// Mirrors EncodePage: five separate input streams, each with its own reader, and one interleaved
// page of 32 bits per pixel as output. The settings must agree with what the encoder wrote.
// Returns false as soon as a line fails or when terminate gives no positive result.
bool DecodePage(const Encoded& encoded, Bytes& page)
{
    alla::Info info;
    info.set_tables(1, 1, 5);
    info.set_separate_streams();
    info.set_image(kWidth, kHeight, 32);
    info.set_initial(255);
    const std::int32_t referers[5] = {1, 129, 128, 130, 131};
    info.set_referers(referers);
    info.set_differ(0);
    Reader readers[5];
    void* inUsers[5];
    for (int i = 0; i < 5; ++i) {
        readers[i] = Reader{&encoded.streams[i], 0};
        inUsers[i] = &readers[i];
    }
    // Sized before the sink takes the data pointer, since resizing may move the storage. Later
    // passes find the size already right and allocate nothing.
    page.resize(static_cast<std::size_t>(kWidth) * kHeight * kChannels);
    LineSink sink{page.data()};
    // All slots share one sink, so the lines land one after another whichever slot the decoder
    // uses.
    void* outUsers[5] = {&sink, &sink, &sink, &sink, &sink};
    info.set_callbacks(ReadBytes, inUsers, WriteLine, outUsers);
    alla::CoreDec decoder(info);
    for (int y = 0; y < kHeight; ++y)
        if (decoder.decode_line() != 0) return false;
    return decoder.terminate() > 0;
}

std::size_t ZlibCompress(const Bytes& page, Bytes& out)
{
    // compress2 takes the capacity in size and replaces it with the length produced, hence the
    // bound before the call and the second resize after it.
    uLongf size = compressBound(static_cast<uLong>(page.size()));
    out.resize(size);
    compress2(out.data(), &size, page.data(), static_cast<uLong>(page.size()), 1);
    out.resize(size);
    return size;
}

void SetCounters(benchmark::State& state, std::size_t compressed, std::size_t raw)
{
    const double pixels = static_cast<double>(kWidth) * kHeight;
    // The counter holds the megapixels of one pass, about 34.8, and the library multiplies by the
    // iterations and divides by the time: 100 ms a pass shows as 348 Mpx/s. The ratio is raw over
    // compressed, so larger is better.
    state.counters["Mpx/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["ratio"] = static_cast<double>(raw) / static_cast<double>(compressed);
}

void BM_AllaEncode(benchmark::State& state, const Bytes& (*page)())
{
    // Fetched before the loop, so building the page stays outside the measured time.
    const Bytes& input = page();
    Encoded encoded;
    for (auto _ : state) EncodePage(input, encoded);
    SetCounters(state, encoded.total(), input.size());
}

void BM_AllaDecode(benchmark::State& state, const Bytes& (*page)())
{
    const Bytes& input = page();
    Encoded encoded;
    EncodePage(input, encoded);
    Bytes output;
    for (auto _ : state)
        if (!DecodePage(encoded, output)) state.SkipWithError("decoding failed");
    // Compared once after the loop, so the check of the lossless round trip costs no measured
    // time.
    if (output != input) state.SkipWithError("round trip differs");
    SetCounters(state, encoded.total(), input.size());
}

void BM_ZlibLevel1Compress(benchmark::State& state, const Bytes& (*page)())
{
    const Bytes& input = page();
    Bytes out;
    std::size_t size = 0;
    for (auto _ : state) size = ZlibCompress(input, out);
    SetCounters(state, size, input.size());
}

void BM_ZlibLevel1Uncompress(benchmark::State& state, const Bytes& (*page)())
{
    const Bytes& input = page();
    Bytes compressed;
    ZlibCompress(input, compressed);
    Bytes out(input.size());
    for (auto _ : state) {
        // Reset in every pass, because uncompress reads the capacity from it and overwrites it
        // with the length produced.
        uLongf size = static_cast<uLongf>(out.size());
        uncompress(out.data(), &size, compressed.data(), static_cast<uLong>(compressed.size()));
    }
    SetCounters(state, compressed.size(), input.size());
}

}  // namespace

// The page is passed as a function, so nothing is drawn at registration, only when a selected
// benchmark first runs. Codec and zlib stand side by side for each page, and each is measured for
// at least one second.
BENCHMARK_CAPTURE(BM_AllaEncode, office, OfficePage)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_ZlibLevel1Compress, office, OfficePage)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_AllaDecode, office, OfficePage)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_ZlibLevel1Uncompress, office, OfficePage)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_AllaEncode, noise, NoisePage)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_ZlibLevel1Compress, noise, NoisePage)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_AllaDecode, noise, NoisePage)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_ZlibLevel1Uncompress, noise, NoisePage)->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK_MAIN();
