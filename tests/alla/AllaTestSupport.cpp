#include "AllaTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <unistd.h>

#include "base/imaging/alla/Alla5ch.h"
#include "base/imaging/alla/CoreDec.h"
#include "base/imaging/alla/CoreEnc.h"

namespace alla = base::imaging::alla;

namespace alla_test {

Image MakeImage(int width, int height, int channels, std::uint8_t fill)
{
    Image image;
    image.width = width;
    image.height = height;
    image.channels = channels;
    image.pixels.assign(static_cast<std::size_t>(width) * height * channels, fill);
    return image;
}

Image NoiseImage(int width, int height, int channels, std::uint32_t seed)
{
    Image image = MakeImage(width, height, channels, 0);
    std::mt19937 random(seed);
    for (std::uint8_t& byte : image.pixels) byte = static_cast<std::uint8_t>(random());
    return image;
}

Image OfficeImage(int width, int height, int channels, std::uint32_t seed)
{
    // White is 0 in CMYK and K.
    Image image = MakeImage(width, height, channels, 0);
    std::mt19937 random(seed);
    auto put = [&](int x, int y, std::uint8_t c, std::uint8_t m, std::uint8_t yy, std::uint8_t k) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        std::uint8_t* p = image.line(y) + static_cast<std::size_t>(x) * channels;
        if (channels == 4) {
            p[0] = c; p[1] = m; p[2] = yy; p[3] = k;
        } else {
            p[0] = k;
        }
    };
    const int lineHeight = std::max(6, height / 40);
    for (int row = lineHeight; row + lineHeight < height; row += lineHeight * 3 / 2) {
        int x = width / 12;
        while (x < width * 11 / 12) {
            const int glyph = 2 + static_cast<int>(random() % (lineHeight / 2 + 1));
            for (int gx = 0; gx < glyph; ++gx)
                for (int gy = 0; gy < lineHeight; ++gy)
                    if ((random() % 4) == 0) put(x + gx, row + gy, 0, 0, 0, static_cast<std::uint8_t>(200 + random() % 56));
            x += glyph + 1 + static_cast<int>(random() % 3 == 0 ? lineHeight / 2 : 0);
        }
    }
    for (int box = 0; box < 3; ++box) {
        const int x0 = static_cast<int>(random() % static_cast<unsigned>(width));
        const int y0 = static_cast<int>(random() % static_cast<unsigned>(height));
        for (int y = y0; y < y0 + height / 8; ++y)
            for (int x = x0; x < x0 + width / 5; ++x) put(x, y, 200, 30, 0, 10);
    }
    for (int y = height / 3; y < height / 3 + 2; ++y)
        for (int x = 0; x < width; ++x) put(x, y, 0, 255, 255, 0);
    return image;
}

Bytes BitsToBytes(const std::string& bits)
{
    Bytes bytes;
    int count = 0;
    std::uint8_t current = 0;
    for (char c : bits) {
        if (c != '0' && c != '1') continue;
        current = static_cast<std::uint8_t>((current << 1) | (c == '1' ? 1 : 0));
        if (++count == 8) {
            bytes.push_back(current);
            count = 0;
            current = 0;
        }
    }
    if (count != 0) {
        while (count++ < 8) current = static_cast<std::uint8_t>((current << 1) | 1);
        bytes.push_back(current);
    }
    return bytes;
}

Streams EncodeAlla5ch(const Image& image)
{
    std::ostringstream out[5];
    std::ostream* streams[5] = {&out[0], &out[1], &out[2], &out[3], &out[4]};
    base::imaging::Alla5ch encoder(image.channels == 4 ? 1 : 2, static_cast<std::uint32_t>(image.width),
                                   static_cast<std::uint32_t>(image.height), streams);
    for (int y = 0; y < image.height; ++y) {
        encoder.SetLineData(0, image.line(y), static_cast<std::uint32_t>(image.stride()));
        encoder.EncodeLine();
    }
    encoder.Finish();
    Streams result;
    for (int i = 0; i < 5; ++i) {
        const std::string text = out[i].str();
        result[i].assign(text.begin(), text.end());
    }
    return result;
}

alla::Info Alla5chInfo(int width, int height, int channels)
{
    alla::Info info;
    info.set_tables(1, 1, 5);
    info.set_separate_streams();
    info.set_image(width, height, 8 * channels);
    info.set_initial(channels == 4 ? 255 : 0);
    const std::int32_t referers[5] = {1, 129, 128, 130, channels == 4 ? 131 : 8};
    info.set_referers(referers);
    info.set_differ(0);
    return info;
}

namespace {

struct Reader {
    const Bytes* bytes;
    std::size_t position = 0;
    int chunk = 1024;
};

int ReadChunk(void* buffer, int count, void* user)
{
    Reader& reader = *static_cast<Reader*>(user);
    const std::size_t left = reader.bytes->size() - reader.position;
    const std::size_t n = std::min<std::size_t>({left, static_cast<std::size_t>(count), static_cast<std::size_t>(reader.chunk)});
    if (n > 0) std::memcpy(buffer, reader.bytes->data() + reader.position, n);
    reader.position += n;
    return static_cast<int>(n);
}

int AppendBytes(void* buffer, int count, void* user)
{
    Bytes& out = *static_cast<Bytes*>(user);
    const std::uint8_t* data = static_cast<const std::uint8_t*>(buffer);
    out.insert(out.end(), data, data + count);
    return count;
}

struct LineSource {
    const Image* image;
    int line = 0;
};

int CopyImageLine(void* buffer, int count, void* user)
{
    LineSource& source = *static_cast<LineSource*>(user);
    std::memcpy(buffer, source.image->line(source.line), static_cast<std::size_t>(count));
    return count;
}

}  // namespace

Image DecodeAlla5ch(const Streams& streams, int width, int height, int channels, int readChunk)
{
    DecodeResult result = DecodeWith(Alla5chInfo(width, height, channels), streams, height, width * channels, readChunk);
    EXPECT_EQ(result.failedLine, -1) << "decoder error " << result.error;
    EXPECT_GT(result.terminated, 0);
    Image image;
    image.width = width;
    image.height = height;
    image.channels = channels;
    image.pixels = std::move(result.pixels);
    return image;
}

EncodeResult EncodeWith(alla::Info info, const Image& image, const std::function<int(int line)>& lineType,
                        const std::function<void(alla::CoreEnc&, int line)>& afterLine)
{
    EncodeResult result;
    LineSource source{&image, 0};
    void* inUsers[5] = {&source, &source, &source, &source, &source};
    void* outUsers[5];
    for (int i = 0; i < 5; ++i) outUsers[i] = &result.streams[i];
    info.set_callbacks(CopyImageLine, inUsers, AppendBytes, outUsers);
    alla::ErrorState error;
    info.set_error(&error);
    alla::CoreEnc encoder(info);
    int line = 0;
    while (error.ok() && line < image.height) {
        source.line = line;
        const int type = lineType ? lineType(line) : alla::kLineOrdinary;
        encoder.encode_line(type, 0x5A);
        if (afterLine) afterLine(encoder, line);
        line += (type == alla::kLineCopy || type == alla::kLineFill) ? 1 + info.v_sampling : 1;
    }
    if (error.ok()) result.terminated = encoder.terminate(alla::kMarkerEoi, false);
    result.error = error.number();
    return result;
}

DecodeResult DecodeWith(alla::Info info, const Streams& streams, int lines, int lineBytes, int readChunk)
{
    DecodeResult result;
    Reader readers[5];
    void* inUsers[5];
    for (int i = 0; i < 5; ++i) {
        readers[i].bytes = &streams[i];
        readers[i].chunk = readChunk;
        inUsers[i] = &readers[i];
    }
    void* outUsers[5] = {&result.pixels, &result.pixels, &result.pixels, &result.pixels, &result.pixels};
    info.set_callbacks(ReadChunk, inUsers, AppendBytes, outUsers);
    alla::ErrorState error;
    info.set_error(&error);
    alla::CoreDec decoder(info);
    if (!error.ok()) {
        result.error = error.number();
        result.failedLine = 0;
        return result;
    }
    for (int y = 0; y < lines; ++y) {
        if (decoder.decode_line() != 0 || !error.ok()) {
            result.failedLine = y;
            result.error = error.number();
            return result;
        }
    }
    result.terminated = decoder.terminate();
    result.error = error.number();
    if (result.terminated < 0) result.failedLine = lines;
    (void)lineBytes;
    return result;
}

// ------------------------------------------------------------ table reader

namespace {

class BitReader {
public:
    explicit BitReader(const Bytes& bytes) : m_bytes(bytes) {}
    std::size_t left() const { return m_bytes.size() * 8 - m_bit; }
    int bit()
    {
        const int value = (m_bytes[m_bit / 8] >> (7 - m_bit % 8)) & 1;
        ++m_bit;
        return value;
    }
    bool bits(int n, std::uint32_t& value)
    {
        if (left() < static_cast<std::size_t>(n)) return false;
        value = 0;
        for (int i = 0; i < n; ++i) value = (value << 1) | static_cast<std::uint32_t>(bit());
        return true;
    }
    // Reads the longest matching prefix of the given codes.
    bool code(const std::map<std::string, int>& codes, int& symbol)
    {
        std::string prefix;
        while (left() > 0 && prefix.size() < 8) {
            prefix += bit() != 0 ? '1' : '0';
            auto it = codes.find(prefix);
            if (it != codes.end()) {
                symbol = it->second;
                return true;
            }
        }
        return false;
    }

private:
    const Bytes& m_bytes;
    std::size_t m_bit = 0;
};

const std::map<std::string, int> kOrderTable1 = {{"0", 0},     {"10", 5},    {"110", 1},  {"11100", 2},
                                                 {"11101", 3}, {"11110", 4}, {"11111", 6}};
const std::map<std::string, int> kOrderTable2 = {{"10", 0},    {"0", 5},     {"110", 1},  {"11100", 2},
                                                 {"11101", 3}, {"11110", 4}, {"11111", 6}};
const std::map<std::string, int> kMarkerTable5 = {{"0", 0}, {"110", 1}, {"111", 2}, {"10", 3}};

// Run table 1: prefix, base, extra bits.
struct RunGroup {
    const char* prefix;
    int base;
    int extra;
};
const RunGroup kRunTable1[] = {{"00", 1, 0},      {"010", 2, 0},     {"011", 3, 0},     {"100", 4, 1},
                               {"101", 6, 2},     {"110", 10, 4},    {"111000", 26, 3}, {"111001", 34, 3},
                               {"111010", 42, 3}, {"111011", 50, 4}, {"111100", 66, 5}, {"111101", 98, 6},
                               {"111110", 162, 9}, {"111111", 674, 14}};

bool ReadRun(BitReader& reader, int& length)
{
    std::map<std::string, int> prefixes;
    for (int i = 0; i < 14; ++i) prefixes[kRunTable1[i].prefix] = i;
    int group;
    if (!reader.code(prefixes, group)) return false;
    std::uint32_t offset = 0;
    if (!reader.bits(kRunTable1[group].extra, offset)) return false;
    length = kRunTable1[group].base + static_cast<int>(offset);
    return true;
}

}  // namespace

Stream0Summary ReadStream0(const Bytes& stream)
{
    Stream0Summary summary;
    BitReader reader(stream);
    int table = 1;
    while (reader.left() > 0) {
        int symbol;
        if (!reader.code(table == 1 ? kOrderTable1 : kOrderTable2, symbol)) break;
        if (symbol == 5) {
            ++summary.literals;
        } else if (symbol == 6) {
            int marker;
            if (!reader.code(kMarkerTable5, marker)) {
                summary.malformed = true;
                break;
            }
            summary.markers.push_back(marker);
            if (marker == 0) {
                table = table == 1 ? 2 : 1;
                summary.orderSwitches.push_back(table);
            } else if (marker == 2) {
                summary.endedWithEoi = true;
                break;
            }
        } else {
            int length;
            if (!ReadRun(reader, length)) {
                summary.malformed = true;
                break;
            }
            ++summary.runs;
            summary.runUnits += length;
        }
    }
    return summary;
}

int CountErrorSymbols(const Bytes& stream)
{
    // Error table 1: prefix -> sign bit, extra bits.
    struct Group {
        const char* prefix;
        int sign;
        int extra;
    };
    static const Group kGroups[] = {{"000", 0, 0}, {"001", 0, 0}, {"010", 0, 0}, {"011", 1, 1}, {"100", 1, 2},
                                    {"101", 1, 3}, {"110", 1, 5}, {"1110", 1, 5}, {"1111", 1, 6}};
    std::map<std::string, int> prefixes;
    for (int i = 0; i < 9; ++i) prefixes[kGroups[i].prefix] = i;
    BitReader reader(stream);
    int count = 0;
    for (;;) {
        int group;
        if (!reader.code(prefixes, group)) break;
        std::uint32_t ignored;
        if (!reader.bits(kGroups[group].sign + kGroups[group].extra, ignored)) break;
        ++count;
    }
    return count;
}

// ------------------------------------------------------------ mutool page

namespace {

std::string TempDir()
{
    char pattern[] = "/tmp/alla_test_XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir != nullptr ? dir : "";
}

bool ReadPam(const std::string& path, Image& image)
{
    std::ifstream in(path, std::ios::binary);
    std::string token;
    int width = 0, height = 0, depth = 0, maxval = 0;
    in >> token;
    if (token != "P7") return false;
    while (in >> token && token != "ENDHDR") {
        if (token == "WIDTH") in >> width;
        else if (token == "HEIGHT") in >> height;
        else if (token == "DEPTH") in >> depth;
        else if (token == "MAXVAL") in >> maxval;
        else if (token == "TUPLTYPE") in >> token;
    }
    in.get();
    if (width <= 0 || height <= 0 || maxval != 255 || (depth != 1 && depth != 4)) return false;
    image = MakeImage(width, height, depth, 0);
    in.read(reinterpret_cast<char*>(image.pixels.data()), static_cast<std::streamsize>(image.pixels.size()));
    return static_cast<std::size_t>(in.gcount()) == image.pixels.size();
}

const char* kPageContent =
    "%%MediaBox 0 0 595 842\n"
    "%%Font F1 Helvetica\n"
    "%%Font F2 Times-Bold\n"
    "BT /F2 22 Tf 72 770 Td (Quarterly report: printer fleet) Tj ET\n"
    "BT /F1 10 Tf 72 740 Td 13 TL\n"
    "(The alla codec describes every line as runs of predicted pixels and literal pixels.) '\n"
    "(Office pages are mostly white, with text, rules, tables and a few pictures.) '\n"
    "(0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz) '\n"
    "(Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor.) '\n"
    "(Ut enim ad minim veniam, quis nostrud exercitation ullamco laboris nisi ut aliquip.) '\n"
    "ET\n"
    "0.2 0.4 0.8 rg 72 420 220 160 re f\n"
    "0.9 0.6 0.1 rg 320 420 40 60 re f 370 420 40 120 re f 420 420 40 90 re f 470 420 40 150 re f\n"
    "0 0 0 RG 1 w 72 400 m 523 400 l S 72 380 m 523 380 l S 72 360 m 523 360 l S\n"
    "72 340 m 523 340 l S 200 340 m 200 400 l S 360 340 m 360 400 l S\n"
    "BT /F1 9 Tf 80 387 Td (Region) Tj 140 0 Td (Pages) Tj 160 0 Td (Toner) Tj ET\n"
    "BT /F1 9 Tf 80 367 Td (North) Tj 140 0 Td (12 800) Tj 160 0 Td (41 %) Tj ET\n"
    "BT /F1 9 Tf 80 347 Td (South) Tj 140 0 Td (9 310) Tj 160 0 Td (58 %) Tj ET\n"
    "q 0.1 0 0 0.1 0 0 cm 1 0 0 rg 3000 1000 m 5000 2500 l 4000 3000 l h f Q\n"
    "BT /F1 10 Tf 72 300 Td 13 TL\n"
    "(Duis aute irure dolor in reprehenderit in voluptate velit esse cillum dolore.) '\n"
    "(Excepteur sint occaecat cupidatat non proident, sunt in culpa qui officia.) '\n"
    "ET\n";

}  // namespace

Image RenderOfficePage(int dpi, int channels)
{
    Image image;
    const std::string dir = TempDir();
    if (dir.empty()) return image;
    const std::string content = dir + "/page.txt";
    const std::string pdf = dir + "/page.pdf";
    const std::string pam = dir + "/page.pam";
    {
        std::ofstream out(content);
        out << kPageContent;
    }
    const std::string create = "mutool create -o " + pdf + " " + content + " >/dev/null 2>&1";
    const std::string draw = "mutool draw -q -r " + std::to_string(dpi) + " -c " + (channels == 4 ? "cmyk" : "gray") +
                             " -o " + pam + " " + pdf + " >/dev/null 2>&1";
    if (std::system(create.c_str()) == 0 && std::system(draw.c_str()) == 0 && ReadPam(pam, image)) {
        // Gray renders white as 255; the printer's K plane has white 0.
        if (channels == 1)
            for (std::uint8_t& byte : image.pixels) byte = static_cast<std::uint8_t>(255 - byte);
    } else {
        image = Image();
    }
    std::remove(content.c_str());
    std::remove(pdf.c_str());
    std::remove(pam.c_str());
    rmdir(dir.c_str());
    return image;
}

}  // namespace alla_test
