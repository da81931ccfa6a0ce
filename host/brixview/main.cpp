// brixview: shows what a printer stream puts on paper. It reads the stream
// xpspipe writes (PJL jobs with Brix page records), decodes every page record
// (Alla5ch with the driver's own alla decoder, JBIG with jbigkit) and writes
// the pages as PNG files or as one PDF, or describes the jobs and records.
#include "host/brixview/PageImage.h"
#include "host/brixview/PageOutput.h"
#include "host/brixview/PrinterStream.h"
#include "host/brixview/RecordText.h"
#include "host/pipeline/OutputFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using brixview::PageRecord;
using brixview::PrinterStreamReader;

// Printed to stdout for --help and to stderr after a usage error. A change to ParseOptions needs
// its counterpart here.
const char kUsage[] =
    "usage: brixview [--replace] <stream> <output.pdf>\n"
    "       brixview [--replace] --png <folder> <stream>\n"
    "       brixview --info <stream>\n"
    "Shows what a printer stream written by xpspipe puts on paper (<stream> -\n"
    "reads stdin):\n"
    "  <output.pdf>    a PDF with one page per page record, at the paper's size\n"
    "  --png <folder>  one PNG file per page record, <folder>/page-001.png, ...,\n"
    "                  each of the record's pixel size (the folder is made if\n"
    "                  missing)\n"
    "  --info          every PJL job (name, user, copies, settings) and every page\n"
    "                  record (number, size, paper, tray, side, compression, blank)\n"
    "Colour pages are shown in RGB converted plainly from their CMYK, grey and JBIG\n"
    "pages in grey. Files are created with mode 0600; an existing file is kept\n"
    "unless --replace is given. A damaged stream is reported with the record and\n"
    "the byte offset, and the pages before it are still written.\n"
    "  --help          show this text\n"
    "  --version       show the program's version\n";

// SIGINT and SIGTERM end the program between pages and reads, so that the
// file being written is removed rather than left half done.
volatile std::sig_atomic_t g_signal = 0;

// Does no more than set the flag, as little else is allowed in a signal handler;
// ThrowIfInterrupted acts on it later in ordinary code.
extern "C" void NoteSignal(int signal)
{
    g_signal = signal;
}

// Deliberately not a std::exception: the handlers in Walk let it pass, so it unwinds through the
// open output file up to main.
struct Interrupted {
    int signal;
};

// Called by Walk before each item and by the reader when a signal breaks off a read.
void ThrowIfInterrupted()
{
    if (g_signal != 0) throw Interrupted{int(g_signal)};
}

void CatchSignals()
{
    struct sigaction action = {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a blocked read returns to look at the signal
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

enum class Mode { Pdf, Png, Info };

struct Options {
    Mode mode = Mode::Pdf;
    bool replace = false;
    std::string stream;
    std::string output;  // the PDF file or the PNG folder
};

// Ends with status 2, which sets a wrong command line apart from the 1 of a failed run.
[[noreturn]] void Usage(const std::string& problem)
{
    std::fprintf(stderr, "brixview: %s\n%s", problem.c_str(), kUsage);
    std::exit(2);
}

Options ParseOptions(int argc, char** argv)
{
    Options options;
    std::vector<std::string> positional;
    bool modeGiven = false;
    // Arguments are handled in order, so --help and --version end the program at once, before
    // anything after them is looked at.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (arg == "--version") {
            std::printf("brixview %s\n", BRIX_VERSION);
            std::exit(0);
        } else if (arg == "--replace") {
            options.replace = true;
        } else if (arg == "--png" || arg == "--info") {
            // Also refuses the same option given twice.
            if (modeGiven) Usage("--png and --info exclude each other");
            modeGiven = true;
            options.mode = arg == "--png" ? Mode::Png : Mode::Info;
            if (arg == "--png") {
                if (i + 1 >= argc) Usage("--png needs a folder");
                // Takes the next argument as it stands and steps over it, so that it is not
                // counted as the stream.
                options.output = argv[++i];
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            Usage("unknown option " + arg);
        } else {
            positional.push_back(arg);
        }
    }
    if (options.mode == Mode::Pdf) {
        if (positional.size() != 2) Usage("a stream and an output PDF file are needed");
        options.stream = positional[0];
        options.output = positional[1];
    } else {
        if (positional.size() != 1) Usage("one stream is needed");
        options.stream = positional[0];
    }
    return options;
}

class InputStream {
public:
    explicit InputStream(const std::string& path) : m_name(path == "-" ? "stdin" : path)
    {
        // m_owned stays false here, so the destructor leaves stdin open.
        if (path == "-") {
            m_fd = STDIN_FILENO;
            return;
        }
        m_fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0) throw std::runtime_error(path + ": cannot be opened: " + std::strerror(errno));
        struct stat info;
        // Opening a folder for reading succeeds, and only the first read would fail; this gives
        // the clearer message.
        if (fstat(m_fd, &info) == 0 && S_ISDIR(info.st_mode)) {
            // Closed by hand, since the destructor does not run when the constructor throws.
            close(m_fd);
            throw std::runtime_error(path + ": is a folder, not a printer stream");
        }
        m_owned = true;
    }
    ~InputStream()
    {
        if (m_owned) close(m_fd);
    }
    int Descriptor() const { return m_fd; }
    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
    int m_fd = -1;
    bool m_owned = false;
};

// Reads the stream and hands each job and page record on; a damaged stream
// or record ends the walk with its message on stderr. The number of page
// records handed on, or -1 after a failure.
long Walk(const InputStream& input, const std::function<void(const brixview::PjlJob&)>& onJob,
          const std::function<void(const PageRecord&, const brixview::PjlJob&)>& onPage)
{
    PrinterStreamReader reader(input.Descriptor());
    reader.SetInterruptCheck(ThrowIfInterrupted);
    long pages = 0;
    // Set only while onPage runs. The last handler uses it to tell a failure of one page, reported
    // with its record, from a failure to read the stream.
    const PageRecord* current = nullptr;
    try {
        for (;;) {
            // Needed besides the reader's own check: a signal that comes during decoding or
            // writing interrupts no read.
            ThrowIfInterrupted();
            const PrinterStreamReader::Item item = reader.Next();
            if (item == PrinterStreamReader::Item::End) return pages;
            if (item == PrinterStreamReader::Item::Job) {
                // Callers without interest in jobs pass nullptr, and calling an empty
                // std::function would throw.
                if (onJob) onJob(reader.Job());
                continue;
            }
            current = &reader.Page();
            onPage(*current, reader.Job());
            current = nullptr;
            ++pages;
        }
    } catch (const brixview::StreamError& error) {
        // This handler must stand before the one for std::exception, its base. Offset 0 means that
        // the very first bytes were no exit sequence, so the input is called something else rather
        // than damaged.
        std::fprintf(stderr, "brixview: %s: %s: %s\n", input.Name().c_str(),
                     error.Offset() == 0 ? "not a printer stream" : "damaged stream", error.what());
    } catch (const std::exception& error) {
        if (!current)
            std::fprintf(stderr, "brixview: %s: %s\n", input.Name().c_str(), error.what());
        else
            std::fprintf(stderr, "brixview: %s: page record %u (page %u, at byte %llu): %s\n", input.Name().c_str(),
                         current->index, current->number, static_cast<unsigned long long>(current->offset),
                         error.what());
    }
    return -1;
}

std::string PngName(const std::string& folder, unsigned index)
{
    char name[32];
    // The index counts across all jobs, so no two pages of a run share a name. It is padded to
    // three digits but not cut: 7 gives page-007.png, 1000 gives page-1000.png.
    std::snprintf(name, sizeof name, "/page-%03u.png", index);
    return folder + name;
}

void MakeFolder(const std::string& folder)
{
    // Makes the last part of the path only; a missing parent folder is an error.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error(folder + ": the folder cannot be made: " + std::strerror(errno));
    struct stat info;
    // EEXIST above is also what a plain file of that name yields, so the kind is checked here.
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw std::runtime_error(folder + ": is not a folder");
}

std::string Written(long pages)
{
    return pages == 1 ? "1 page" : std::to_string(pages) + " pages";
}

// After a failure: where the pages before it are.
void NoteWrittenBefore(long pages, const std::string& output)
{
    if (pages == 0) std::fprintf(stderr, "brixview: no page came before it; nothing was written\n");
    else
        std::fprintf(stderr, "brixview: the %s before it %s in %s\n", Written(pages).c_str(), pages == 1 ? "is" : "are",
                     output.c_str());
}

int WritePngs(const Options& options, const InputStream& input)
{
    MakeFolder(options.output);
    brixview::Renderer renderer;
    long written = 0;
    const long pages = Walk(input, nullptr, [&](const PageRecord& record, const brixview::PjlJob&) {
        // Decoded before the file is opened, so a record that cannot be decoded leaves no file
        // behind.
        const brixview::PageImage image = brixview::DecodePage(record);
        host::pipeline::OutputFile file(PngName(options.output, record.index), options.replace);
        renderer.WritePng(image, file.Descriptor());
        file.Commit();
        // Counted here because Walk returns -1 after a failure, which would lose the number of
        // pages already written.
        ++written;
    });
    if (pages < 0) {
        NoteWrittenBefore(written, options.output);
        return 1;
    }
    std::fprintf(stderr, "brixview: %s written to %s\n", Written(written).c_str(), options.output.c_str());
    return 0;
}

int WritePdf(const Options& options, const InputStream& input)
{
    host::pipeline::OutputFile file(options.output, options.replace);
    brixview::Renderer renderer;
    // Declared last, so destroyed first: the writer uses the renderer's context and the file's
    // descriptor and owns neither.
    brixview::PdfWriter writer(renderer, file.Descriptor());
    const long pages = Walk(input, nullptr, [&](const PageRecord& record, const brixview::PjlJob& job) {
        const brixview::PageImage image = brixview::DecodePage(record);
        // A point is 1/72 inch: at 600 dpi a pixel is 0.12 points, and 4960 pixels make a page
        // 595.2 points wide. The resolution is taken from each page's own job.
        const float pointsPerPixel = 72.0f / float(job.resolution);
        writer.AddPage(image, float(image.width) * pointsPerPixel, float(image.height) * pointsPerPixel);
    });
    if (writer.Pages() == 0) {
        // Only for a stream read to its end; after a failure Walk has already printed the reason.
        if (pages == 0) std::fprintf(stderr, "brixview: %s: the stream holds no page record\n", input.Name().c_str());
        file.Discard();
        return 1;
    }
    // Must come before Commit, as the PDF lacks its end until then. Both also run after a damaged
    // record, so the pages before it are kept, and the status is still 1.
    writer.Close();
    file.Commit();
    if (pages < 0) {
        NoteWrittenBefore(writer.Pages(), options.output);
        return 1;
    }
    std::fprintf(stderr, "brixview: %s written to %s\n", Written(pages).c_str(), options.output.c_str());
    return 0;
}

// Prints each item as it is read and decodes no page data, so the records ahead of any damage are
// still listed.
int PrintInfo(const InputStream& input)
{
    const long pages = Walk(
        input, [](const brixview::PjlJob& job) { std::fputs(brixview::JobText(job).c_str(), stdout); },
        [](const PageRecord& record, const brixview::PjlJob& job) {
            std::fputs(brixview::PageText(record, job.resolution).c_str(), stdout);
        });
    std::fflush(stdout);
    return pages < 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const Options options = ParseOptions(argc, argv);
    // Set up before any output file is created, so that a signal can no longer end the program
    // without unwinding.
    CatchSignals();
    try {
        InputStream input(options.stream);
        switch (options.mode) {
        case Mode::Png: return WritePngs(options, input);
        case Mode::Pdf: return WritePdf(options, input);
        case Mode::Info: return PrintInfo(input);
        }
    } catch (const Interrupted& interrupted) {
        std::fprintf(stderr, "brixview: interrupted; the file being written is removed\n");
        // The shell's convention for a death by signal: SIGINT, 2, gives 130 and SIGTERM, 15,
        // gives 143.
        return 128 + interrupted.signal;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "brixview: %s\n", error.what());
    }
    return 1;
}
