/*
 * Makes CMYK test pages, from seeded random numbers or from PDF pages that mutool renders to PPM,
 * and takes them through an encoder and a decoder. An encoded page is five strings, one per
 * stream, and DecodePage has to set up a matching layout to turn them back into rows.
 * BlockRangeExcess then measures how far a result strays from its input. The functions share no
 * state, but the render functions leave work files in the folder the caller passes, so that folder
 * has to exist first and is the caller's to remove.
 */
#include "JakoTestPages.h"

#include "base/imaging/alla/Alla5ch.h"
#include "base/imaging/alla/CoreDec.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Corpus.h"

using namespace base::imaging;

namespace jakotest {

uint64_t CodeStreams::Total() const
{
    uint64_t total = 0;
    for (const auto& s : streams) total += s.size();
    return total;
}

namespace {

void SetPixel(CmykPage& page, uint32_t x, uint32_t y, uint8_t c, uint8_t m, uint8_t yellow, uint8_t k)
{
    // Four bytes per pixel, with no bounds check: callers keep x below width and y below height.
    uint8_t* p = page.Row(y) + 4 * x;
    p[0] = c;
    p[1] = m;
    p[2] = yellow;
    p[3] = k;
}

CmykPage Blank(uint32_t width, uint32_t height)
{
    CmykPage page;
    page.width = width;
    page.height = height;
    // Zero in all four lanes is a page without ink, the white that MakeTextOnWhite draws on. The
    // cast makes the product size_t, so a large page does not wrap at 32 bits.
    page.pixels.assign(size_t(width) * height * 4, 0);
    return page;
}

}  // namespace

CmykPage MakeTextOnWhite(uint32_t width, uint32_t height, uint32_t seed)
{
    CmykPage page = Blank(width, height);
    // The standard fixes the numbers mt19937 yields for a seed, and the code reduces them with %
    // instead of a library distribution, so a seed gives the same page with every standard
    // library.
    std::mt19937 random(seed);
    // Lines of black "glyphs": strokes of 1 to 3 pixels with gaps.
    for (uint32_t line = 4; line + 12 < height; line += 16) {
        // The limit is a sum because the sides are unsigned: width - 8 would wrap on a narrow
        // page. A page 12 columns wide or less gets no glyph at all.
        for (uint32_t x = 4; x + 8 < width;) {
            uint32_t glyph = 3 + random() % 6;
            // The first column of a glyph is solid, the others are black in about one pixel of
            // three. random() stands before the gx test so that every pixel uses up one number;
            // swapping the two would change the whole rest of the page.
            for (uint32_t gx = 0; gx < glyph && x + gx < width; ++gx)
                for (uint32_t gy = 0; gy < 10; ++gy)
                    if ((random() % 3) == 0 || gx == 0) SetPixel(page, x + gx, line + gy, 0, 0, 0, 255);
            x += glyph + 2 + random() % 4;
        }
    }
    return page;
}

CmykPage MakePhoto(uint32_t width, uint32_t height, uint32_t seed)
{
    CmykPage page = Blank(width, height);
    std::mt19937 random(seed);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            // One grain of -4 to 4 per pixel, shared by its four lanes, so the lanes move
            // together.
            int grain = int(random() % 9) - 4;
            // Clamped before the conversion: base 0 with grain -3 would otherwise become 253.
            auto lane = [&](int base) { return uint8_t(std::clamp(base + grain, 0, 255)); };
            // The first three lanes are smooth ramps across, down and along the diagonal; the last
            // jumps back to 0 whenever x * y passes a multiple of 97, which adds sharp edges.
            SetPixel(page, x, y, lane(int(x * 255 / width)), lane(int(y * 255 / height)),
                     lane(int((x + y) * 127 / (width + height))), lane(int((x * y) % 97)));
        }
    return page;
}

CmykPage MakeNoise(uint32_t width, uint32_t height, uint32_t seed)
{
    CmykPage page = Blank(width, height);
    std::mt19937 random(seed);
    for (auto& byte : page.pixels) byte = uint8_t(random());
    return page;
}

std::string MakeTemporaryFolder()
{
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset; otherwise the folder would land in the root directory.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/jako-test-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable buffer that ends in a
    // zero byte.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = mkdtemp(buffer.data());
    // The result points into buffer and is copied before that goes away. An empty string means
    // that no folder was made.
    return made ? std::string(made) : std::string();
}

namespace {

std::string PdfContent()
{
    std::ostringstream s;
    s << "BT /F1 28 Tf 40 780 Td (Quarterly report) Tj ET\n";
    const char* lines[] = {"The quick brown fox jumps over the lazy dog 0123456789.",
                           "Pack my box with five dozen liquor jugs; sphinx of black quartz.",
                           "Fine print at ten points keeps the edges of every glyph sharp."};
    // % and * bind equally and from the left, so the sizes cycle through 9, 11, 13 and 15. The
    // last baseline is 740 - 17 * 22 = 366, still above the rule at 330.
    for (int i = 0; i < 18; ++i)
        s << "BT /F1 " << (9 + i % 4 * 2) << " Tf 40 " << (740 - i * 22) << " Td (" << lines[i % 3] << ") Tj ET\n";
    s << "0 0 0 RG 2 w 40 330 m 555 330 l S\n";
    // 64 touching bars, 8 wide, from 40 to 552: red rises from 0 to 1 while blue falls from 1 to
    // 0, a stepped gradient.
    for (int i = 0; i < 64; ++i)
        s << (i / 63.0) << " " << (0.4 + i / 160.0) << " " << (1 - i / 63.0) << " rg " << (40 + i * 8) << " 120 8 190 re f\n";
    s << "1 0 0 rg 60 40 120 60 re f 0 0.6 0 rg 220 40 120 60 re f 0 0 1 rg 380 40 120 60 re f\n";
    return s.str();
}

bool WritePdf(const std::string& path)
{
    std::string content = PdfContent();
    // An object's number is its position plus one, so references such as 4 0 R hold only while
    // this order stays.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    std::ostringstream pdf;
    pdf << "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // The cross-reference table needs the byte position where each object starts, so it is
        // taken just before the object is written.
        offsets.push_back(size_t(pdf.tellp()));
        pdf << (i + 1) << " 0 obj\n" << objects[i] << "\nendobj\n";
    }
    size_t xref = size_t(pdf.tellp());
    pdf << "xref\n0 " << objects.size() + 1 << "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char entry[32];
        // A PDF cross-reference entry is exactly 20 bytes long; the space before the line feed is
        // part of that.
        std::snprintf(entry, sizeof(entry), "%010zu 00000 n \n", offset);
        pdf << entry;
    }
    pdf << "trailer\n<< /Size " << objects.size() + 1 << " /Root 1 0 R >>\nstartxref\n" << xref << "\n%%EOF\n";
    // Binary mode keeps line ends as they are, since a translated one would shift the offsets
    // recorded above.
    std::ofstream file(path, std::ios::binary);
    file << pdf.str();
    return bool(file);
}

// Reads rows [firstRow, firstRow + rows) of a binary PPM (P6, maxval 255)
// into a CMYK page; rows 0 reads to the last row.
bool ReadPpmAsCmyk(const std::string& path, CmykPage& page, uint32_t firstRow = 0, uint32_t rows = 0)
{
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    uint32_t width = 0, height = 0, maxval = 0;
    file >> magic >> width >> height >> maxval;
    // Takes the single whitespace byte after maxval; the next byte is the first sample.
    file.get();
    if (!file || magic != "P6" || maxval != 255 || width == 0 || firstRow >= height) return false;
    // firstRow is below height here, so the subtraction cannot wrap. With height 100 and firstRow
    // 90, a request for 20 rows becomes 10.
    if (rows == 0 || rows > height - firstRow) rows = height - firstRow;
    file.seekg(std::streamoff(size_t(width) * 3 * firstRow), std::ios::cur);
    std::vector<uint8_t> rgb(size_t(width) * rows * 3);
    file.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()));
    // A file that ends early fails here, before page is touched.
    if (!file) return false;
    page = Blank(width, rows);
    for (size_t i = 0; i < size_t(width) * rows; ++i) {
        int c = 255 - rgb[3 * i], m = 255 - rgb[3 * i + 1], y = 255 - rgb[3 * i + 2];
        // The part common to all three inks moves to black. RGB 200, 100, 50 gives 55, 155, 205,
        // so k is 55 and the pixel becomes 0, 100, 150, 55; one of the first three lanes always
        // ends up 0.
        int k = std::min({c, m, y});
        page.pixels[4 * i] = uint8_t(c - k);
        page.pixels[4 * i + 1] = uint8_t(m - k);
        page.pixels[4 * i + 2] = uint8_t(y - k);
        page.pixels[4 * i + 3] = uint8_t(k);
    }
    return true;
}

}  // namespace

bool RenderPdfPage(const std::string& folder, int dpi, CmykPage& page)
{
    // The shell returns a nonzero status when it cannot find mutool, so this also tests whether it
    // is installed.
    if (std::system("mutool -v > /dev/null 2>&1") != 0) return false;
    std::string pdf = folder + "/page.pdf", ppm = folder + "/page.ppm";
    if (!WritePdf(pdf)) return false;
    // The 1 is the page number; the space after it stops the shell from reading it as a descriptor
    // of the redirection.
    std::string command = "mutool draw -q -r " + std::to_string(dpi) + " -c rgb -o '" + ppm + "' '" + pdf +
                          "' 1 > /dev/null 2>&1";
    return std::system(command.c_str()) == 0 && ReadPpmAsCmyk(ppm, page);
}

int RunProgram(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    // The pointers refer to the caller's strings, which outlive the call. The first argument is
    // the program, looked up in PATH, so the list must not be empty.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    // Waiting also reaps the child, so no zombie stays behind. A child ended by a signal gives -1
    // below.
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool RenderCorpusBand(const std::string& name, int pageNumber, int dpi, uint32_t firstRow, uint32_t rows,
                      const std::string& folder, CmykPage& band)
{
    const std::string copy = corpus::CopyTo(name, folder).string();
    const std::string ppm = folder + "/band.ppm";
    if (RunProgram({"mutool", "draw", "-q", "-r", std::to_string(dpi), "-c", "rgb", "-o", ppm, copy,
                    std::to_string(pageNumber)}) != 0)
        return false;
    // mutool has rendered the whole page; only the band is loaded into memory.
    bool read = ReadPpmAsCmyk(ppm, band, firstRow, rows);
    // Removed whether or not the read succeeded; the copy of the corpus file stays in folder.
    std::filesystem::remove(ppm);
    return read;
}

CodeStreams EncodePage(const CmykPage& page)
{
    std::ostringstream outs[5];
    std::ostream* pointers[5] = {&outs[0], &outs[1], &outs[2], &outs[3], &outs[4]};
    {
        // The inner scope destroys the encoder before the strings are taken from its streams, so
        // anything its destructor might still write is included.
        Alla5ch encoder(1, page.width, page.height, pointers);
        for (uint32_t y = 0; y < page.height; ++y) {
            encoder.SetLineData(0, page.Row(y), page.width * 4);
            encoder.EncodeLine();
        }
        encoder.Finish();
    }
    CodeStreams code;
    for (int i = 0; i < 5; ++i) code.streams[i] = outs[i].str();
    return code;
}

namespace {

struct StreamCursor {
    const std::string* pText = nullptr;
    size_t position = 0;
};

int ReadCursor(void* buffer, int count, void* user)
{
    auto* cursor = static_cast<StreamCursor*>(user);
    // Gives what is left when less than count remains, then 0 once the stream is used up.
    size_t n = std::min(size_t(count), cursor->pText->size() - cursor->position);
    std::memcpy(buffer, cursor->pText->data() + cursor->position, n);
    cursor->position += n;
    return int(n);
}

int AppendLine(void* buffer, int count, void* user)
{
    auto* lines = static_cast<std::vector<uint8_t>*>(user);
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    lines->insert(lines->end(), bytes, bytes + count);
    return count;
}

}  // namespace

bool DecodePage(const CodeStreams& code, uint32_t width, uint32_t height, CmykPage& page)
{
    StreamCursor cursors[5];
    void* inUsers[5];
    std::vector<uint8_t> pixels;
    // All five slots share one vector, so decoded lines pile up in order into a page without gaps.
    void* outUsers[5] = {&pixels, &pixels, &pixels, &pixels, &pixels};
    for (int i = 0; i < 5; ++i) {
        cursors[i].pText = &code.streams[i];
        // The callback gets the address of a cursor, so the array has to outlive the decoder.
        inUsers[i] = &cursors[i];
    }
    alla::Info info;
    alla::ErrorState error;
    info.set_default();
    info.set_error(&error);
    info.set_tables(1, 1, 5);
    info.set_separate_streams();
    info.set_image(int32_t(width), int32_t(height), 32);
    info.set_initial(255);
    const int32_t referers[5] = {1, 129, 128, 130, 131};
    info.set_referers(referers);
    info.set_differ(0);
    info.set_callbacks(&ReadCursor, inUsers, &AppendLine, outUsers);
    alla::CoreDec decoder(info);
    for (uint32_t y = 0; y < height; ++y)
        if (decoder.decode_line() != 0 || !error.ok()) return false;
    if (decoder.terminate() < 0 || !error.ok()) return false;
    page.width = width;
    page.height = height;
    // Reached only when every line and the end of the streams decoded well, so an earlier failure
    // leaves page as it was. The size check after it comes once page is already replaced.
    page.pixels = std::move(pixels);
    return page.pixels.size() == size_t(width) * height * 4;
}

int BlockRangeExcess(const CmykPage& input, const CmykPage& output)
{
    int excess = 0;
    for (uint32_t by = 0; by < input.height; by += 3)
        for (uint32_t bx = 0; bx < input.width; bx += 3) {
            // Blocks at the right and bottom edges may be cut to one or two pixels.
            uint32_t ey = std::min(by + 3, input.height), ex = std::min(bx + 3, input.width);
            for (int lane = 0; lane < 4; ++lane) {
                int lo = 255, hi = 0;
                for (uint32_t y = by; y < ey; ++y)
                    for (uint32_t x = bx; x < ex; ++x) {
                        int v = input.Row(y)[4 * x + lane];
                        lo = std::min(lo, v);
                        hi = std::max(hi, v);
                    }
                for (uint32_t y = by; y < ey; ++y)
                    for (uint32_t x = bx; x < ex; ++x) {
                        int v = output.Row(y)[4 * x + lane];
                        // With an input range of 20 to 60, a value of 12 counts 8 and 65 counts 5.
                        // Values inside give numbers of 0 or less, which the start value 0
                        // absorbs.
                        excess = std::max({excess, lo - v, v - hi});
                    }
            }
        }
    return excess;
}

}  // namespace jakotest
