/*
 * Makes the inputs of the host tests and runs the programs under test. Packages are built in
 * memory in two steps: a list of named entries, which a test may alter to break or extend the
 * package, and the zip archive packed from that list. Files on disk go below a temporary folder
 * that deletes itself with its contents when its object is destroyed. Programs run either to their
 * end, with exit code and output collected, or as a job left running, which the caller must then
 * wait for.
 */
#include "TestSupport.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Handed to each spawned program so that it sees the same environment as the test.
extern char** environ;

namespace hosttest {
namespace {

// Deletes depth first, because rmdir accepts only an empty folder. Errors are ignored, and a path
// that does not exist is simply left.
void RemoveTree(const std::string& path)
{
    struct stat info;
    // lstat does not follow links, so a link to a folder is removed itself and the folder it
    // points to is not entered.
    if (lstat(path.c_str(), &info) != 0) return;
    if (S_ISDIR(info.st_mode)) {
        if (DIR* directory = opendir(path.c_str())) {
            while (dirent* entry = readdir(directory)) {
                std::string name = entry->d_name;
                // Following "." or ".." would recurse without end or climb out of the tree.
                if (name != "." && name != "..") RemoveTree(path + "/" + name);
            }
            closedir(directory);
        }
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

// Builds one PNG chunk: length, type, data, checksum. The length counts the data alone, while the
// checksum covers type and data; the 13 header bytes, for instance, give the length bytes 0, 0, 0,
// 13.
std::string Chunk(const char* type, const std::string& data)
{
    std::string body = std::string(type) + data;
    uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
    // PNG stores numbers with the highest byte first, and shifting gives that order on any
    // machine.
    auto be32 = [](uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    return be32(uint32_t(data.size())) + body + be32(crc);
}

const char* Namespace(Flavour flavour)
{
    return flavour == Flavour::Open ? "http://schemas.openxps.org/oxps/v1.0" : "http://schemas.microsoft.com/xps/2005/06";
}

// Numbers the items R1, R2 and so on, as ids must be unique within one relationships part. Types
// and targets go in unescaped, so callers must pass text without XML special characters.
std::string Relationships(const std::vector<std::pair<std::string, std::string>>& items)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                       "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    int id = 0;
    for (const auto& item : items)
        text += "<Relationship Id=\"R" + std::to_string(++id) + "\" Type=\"" + item.first + "\" Target=\"" +
                item.second + "\"/>";
    return text + "</Relationships>";
}

// The scope appears only in an XML comment: the ticket stays without features, yet a test can
// recognise it by searching for the word.
std::string Ticket(const char* scope)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><psf:PrintTicket "
                       "xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
                       "version=\"1\"><!-- ") +
           scope + " --></psf:PrintTicket>";
}

}  // namespace

// The last two strings name the form of data a filter takes in and gives out; WriteDriverFolder
// turns them into interface identifiers. It also relies on module names beginning with "lib" and
// ending in ".so".
const TestFilter kBytes{"libtestbytes.so", "{5a1e0001-0000-4000-8000-000000000001}", "bytes", "bytes"};
const TestFilter kParts{"libtestparts.so", "{5a1e0002-0000-4000-8000-000000000002}", "parts", "parts"};
const TestFilter kFail{"libtestfail.so", "{5a1e0003-0000-4000-8000-000000000003}", "bytes", "bytes"};
const TestFilter kBlock{"libtestblock.so", "{5a1e0004-0000-4000-8000-000000000004}", "bytes", "bytes"};
const TestFilter kBlank{"libtestblank.so", "{5a1e0005-0000-4000-8000-000000000005}", "parts", "parts"};

TempFolder::TempFolder()
{
    const char* base = std::getenv("TMPDIR");
    // A TMPDIR that is set but empty counts as not set.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/hosttest-XXXXXX";
    // mkdtemp replaces the X characters in the string itself, so it needs a writable buffer, and
    // the final path can be taken only after the call.
    if (!mkdtemp(&pattern[0])) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    RemoveTree(m_path);
}

// Hidden files are included, and the order is whatever the file system gives. A folder that cannot
// be opened yields an empty list.
std::vector<std::string> TempFolder::List() const
{
    std::vector<std::string> names;
    if (DIR* directory = opendir(m_path.c_str())) {
        while (dirent* entry = readdir(directory)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(directory);
    }
    return names;
}

// A file that cannot be opened reads as an empty string, just like an empty file; use Exists where
// the difference matters.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
}

bool Exists(const std::string& path)
{
    struct stat info;
    // A link counts as existing even if its target does not, because lstat looks at the link
    // itself.
    return lstat(path.c_str(), &info) == 0;
}

std::string MakeZip(const std::vector<ZipEntry>& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
    // Closing the archive gives up its hold on the source. This extra reference keeps the memory
    // alive so that the finished bytes can be read afterwards.
    zip_source_keep(memory);
    for (const ZipEntry& entry : entries) {
        // The last argument tells libzip not to free the buffer, and it makes no copy either: the
        // entries must stay unchanged until zip_close reads them.
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        // On success the archive owns the source, so it is freed here only on failure. Without an
        // overwrite flag a second entry of the same name fails.
        if (zip_file_add(archive, entry.name.c_str(), source, 0) < 0) {
            zip_source_free(source);
            throw std::runtime_error("zip_file_add " + entry.name + ": " + zip_strerror(archive));
        }
    }
    // Compression and writing happen in this call, so the size asked for below is known only after
    // it.
    if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed");
    zip_stat_t stat;
    zip_source_stat(memory, &stat);
    std::string bytes(size_t(stat.size), '\0');
    zip_source_open(memory);
    zip_source_read(memory, &bytes[0], stat.size);
    zip_source_close(memory);
    zip_source_free(memory);
    zip_error_fini(&error);
    return bytes;
}

// Returns the entries in archive order. Bytes that do not open as a zip archive give an empty
// list, so callers should expect entries and not merely the absence of an error.
std::vector<ZipEntry> ReadZip(const std::string& bytes)
{
    std::vector<ZipEntry> entries;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        // A failed open leaves the source with the caller; after a successful one the archive owns
        // it, and zip_discard releases both.
        zip_source_free(source);
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        ZipEntry entry{zip_get_name(archive, zip_uint64_t(i), 0), {}};
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        char buffer[4096];
        // Ends at 0, the end of the entry, or at a negative error value.
        for (zip_int64_t read; (read = zip_fread(file, buffer, sizeof buffer)) > 0;) entry.bytes.append(buffer, size_t(read));
        zip_fclose(file);
        entries.push_back(entry);
    }
    zip_discard(archive);
    return entries;
}

// Makes an image of 4 by 4 pixels with three bytes each. With its filter byte a row takes 13
// bytes, so 52 bytes go into the compressor.
std::string MakePng()
{
    std::string raw;
    for (int y = 0; y < 4; ++y) {
        // Each PNG row starts with the number of its filter; 0 means the bytes are stored as they
        // are.
        raw += char(0);
        for (int x = 0; x < 4; ++x) raw += std::string{char(x * 60), char(y * 60), char(200)};
    }
    uLongf size = compressBound(uLong(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
    // compressBound gave room for the worst case; compress has since set the size to the bytes
    // really used, and the rest must be cut off.
    packed.resize(size);
    // Width 4, height 4, 8 bits per channel, colour type 2 for RGB, then zeros for the standard
    // compression and filter methods and no interlacing. The brace list keeps the zero bytes that
    // a plain literal would end at.
    std::string header = {0, 0, 0, 4, 0, 0, 0, 4, 8, 2, 0, 0, 0};
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + Chunk("IDAT", packed) + Chunk("IEND", "");
}

// Lists the parts of an XPS package as plain entries. Tests look entries up by the names chosen
// here, such as Documents/1/Metadata/Document_PT.xml, so renaming a part means changing those
// tests as well.
std::vector<ZipEntry> MakeXpsEntries(const PackageSpec& spec)
{
    const std::string ns = Namespace(spec.flavour);
    const std::string rel = ns + "/";
    std::vector<ZipEntry> entries;
    // Types are assigned by extension alone, so a part ending in .xml is taken for a print ticket.
    // A new kind of part needs an extension of its own or an entry here.
    std::string types = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
                        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                        "<Default Extension=\"fdseq\" ContentType=\"application/vnd.ms-package.xps-fixeddocumentsequence+xml\"/>"
                        "<Default Extension=\"fdoc\" ContentType=\"application/vnd.ms-package.xps-fixeddocument+xml\"/>"
                        "<Default Extension=\"fpage\" ContentType=\"application/vnd.ms-package.xps-fixedpage+xml\"/>"
                        "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                        "<Default Extension=\"xml\" ContentType=\"application/vnd.ms-printing.printticket+xml\"/>"
                        "</Types>";
    entries.push_back({"[Content_Types].xml", types});
    entries.push_back({"_rels/.rels", Relationships({{rel + "fixedrepresentation", "/FixedDocumentSequence.fdseq"}})});
    // Collects one reference for each document during the loop, which is why the sequence entry is
    // added only after it.
    std::string sequence = "<FixedDocumentSequence xmlns=\"" + ns + "\">";
    // Counts through all documents, while file names restart in each: with pages {2, 1} the page
    // of document 2 is number 3 but is named 1.fpage.
    int pageNumber = 0;
    for (size_t d = 0; d < spec.pagesPerDocument.size(); ++d) {
        std::string folder = "Documents/" + std::to_string(d + 1);
        sequence += "<DocumentReference Source=\"/" + folder + "/FixedDocument.fdoc\"/>";
        std::string document = "<FixedDocument xmlns=\"" + ns + "\">";
        for (int p = 0; p < spec.pagesPerDocument[d]; ++p) {
            ++pageNumber;
            std::string page = "Pages/" + std::to_string(p + 1) + ".fpage";
            document += "<PageContent Source=\"" + page + "\"/>";
            // Number and colour make pages tell apart: page 1 gets a shape reaching to x = 50 in
            // the second colour, page 3 one reaching to x = 70 in the fourth.
            const char* colours[] = {"#FFCC0000", "#FF00AA00", "#FF0000DD", "#FF884400"};
            std::string markup = "<FixedPage xmlns=\"" + ns + "\" xmlns:x=\"http://schemas.microsoft.com/xps/2005/06/resourcedictionary-key\" Width=\"192\" Height=\"192\" xml:lang=\"en-US\">"
                                 "<Path Data=\"M 10,10 L " + std::to_string(40 + 10 * pageNumber) + ",10 " +
                                 std::to_string(40 + 10 * pageNumber) + ",100 10,100 Z\" Fill=\"" +
                                 colours[pageNumber % 4] + "\"/>";
            if (spec.sharedImage)
                markup += "<Path Data=\"M 110,110 L 180,110 180,180 110,180 Z\"><Path.Fill><ImageBrush "
                          "ImageSource=\"../../../Resources/image.png\" Viewbox=\"0,0,4,4\" ViewboxUnits=\"Absolute\" "
                          "Viewport=\"110,110,70,70\" ViewportUnits=\"Absolute\"/></Path.Fill></Path>";
            markup += "</FixedPage>";
            std::string pageName = folder + "/" + page;
            // Splits only the first page of the package. The piece names extend the page's own
            // name, and the last piece is marked so that a reader knows the page is complete.
            if (spec.interleaveFirstPage && pageNumber == 1) {
                size_t half = markup.size() / 2;
                entries.push_back({pageName + "/[0].piece", markup.substr(0, half)});
                entries.push_back({pageName + "/[1].last.piece", markup.substr(half)});
            } else {
                entries.push_back({pageName, markup});
            }
            // Targets are relative to the page: from Documents/1/Pages, "../Metadata" leads to
            // Documents/1/Metadata, and three steps up lead to the root with the shared image.
            std::vector<std::pair<std::string, std::string>> pageRels;
            if (spec.sharedImage) pageRels.push_back({rel + "required-resource", "../../../Resources/image.png"});
            if (spec.tickets) {
                entries.push_back({folder + "/Metadata/Page" + std::to_string(p + 1) + "_PT.xml", Ticket("page")});
                pageRels.push_back({rel + "printticket", "../Metadata/Page" + std::to_string(p + 1) + "_PT.xml"});
            }
            // A page without image and ticket gets no relationships part at all.
            if (!pageRels.empty())
                entries.push_back({folder + "/Pages/_rels/" + std::to_string(p + 1) + ".fpage.rels", Relationships(pageRels)});
        }
        entries.push_back({folder + "/FixedDocument.fdoc", document + "</FixedDocument>"});
        if (spec.tickets) {
            entries.push_back({folder + "/Metadata/Document_PT.xml", Ticket("document")});
            entries.push_back({folder + "/_rels/FixedDocument.fdoc.rels",
                               Relationships({{rel + "printticket", "Metadata/Document_PT.xml"}})});
        }
    }
    entries.push_back({"FixedDocumentSequence.fdseq", sequence + "</FixedDocumentSequence>"});
    if (spec.tickets) {
        entries.push_back({"Metadata/Job_PT.xml", Ticket("job")});
        entries.push_back({"_rels/FixedDocumentSequence.fdseq.rels", Relationships({{rel + "printticket", "/Metadata/Job_PT.xml"}})});
    }
    // Stored once, however many pages refer to it.
    if (spec.sharedImage) entries.push_back({"Resources/image.png", MakePng()});
    return entries;
}

std::string MakeXps(const PackageSpec& spec)
{
    return MakeZip(MakeXpsEntries(spec));
}

// Runs a program to its end and collects its output. The output goes to files and not pipes, so a
// program that writes a lot cannot block while this function waits for it.
RunResult RunProgram(const std::vector<std::string>& argv, const std::string& workFolder, const std::string& stdinPath,
                     int closedFd)
{
    // The names are fixed, so two runs at the same time need different work folders. Both files
    // are deleted before the function returns.
    std::string outPath = workFolder + "/.run-out", errPath = workFolder + "/.run-err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With no path given the program inherits the standard input of the test.
    if (!stdinPath.empty()) posix_spawn_file_actions_addopen(&actions, 0, stdinPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The actions run in the order they are added, so closing comes after the redirections and can
    // take away even descriptor 1 or 2.
    if (closedFd >= 0) posix_spawn_file_actions_addclose(&actions, closedFd);
    std::vector<char*> args;
    // The pointers refer to the strings in argv, which outlive the call; the cast only satisfies
    // the signature.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    RunResult result;
    // Searches PATH, so a bare name like "mutool" works. If the program cannot be started, the
    // exit code stays as RunResult initialises it.
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // An end by signal is reported as shells do it: SIGTERM, number 15, gives 143.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    return result;
}

// Starts the host and returns its process id while it still runs, or -1 if it could not be
// started. The caller must reap the process with waitpid.
int StartJob(const std::vector<std::string>& arguments, const TempFolder& folder)
{
    std::vector<std::string> argv = {XPSPIPE_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> args;
    for (std::string& argument : argv) args.push_back(&argument[0]);
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    // Waits until a name starting with ".xpspipe-" shows up in the folder, a sign that the job is
    // under way. After 600 rounds of 50 ms, about 30 seconds, the id is returned even without that
    // sign.
    for (int i = 0; i < 600; ++i) {
        std::vector<std::string> names = folder.List();
        if (std::any_of(names.begin(), names.end(), [](const std::string& n) { return n.find(".xpspipe-") == 0; }))
            break;
        usleep(50000);
    }
    return pid;
}

// Looks in three fixed folders and does not consult PATH.
bool HaveProgram(const std::string& name)
{
    for (const char* folder : {"/usr/bin", "/usr/local/bin", "/bin"})
        if (access((std::string(folder) + "/" + name).c_str(), X_OK) == 0) return true;
    return false;
}

// Writes a driver folder whose pipeline lists the filters in the order given. The parent folder
// must exist, and files of the same names are replaced.
void WriteDriverFolder(const std::string& folder, const std::vector<TestFilter>& filters)
{
    mkdir(folder.c_str(), 0700);
    WriteFile(folder + "/test.ini", "[Config]\nNs=ns0000\n[FileInfo]\nPt=\n[Debug]\nLogOutput=\n");
    // Any form other than "bytes" is treated as parts, so a misspelt form goes unnoticed here.
    auto guid = [](const std::string& form, bool input) {
        if (form == "bytes") return input ? "{4d47a67c-66cc-4430-850e-daf466fe5bc4}" : "{65bb7f1b-371e-4571-8ac7-912f510c1a38}";
        return input ? "{b8cf8530-5562-47c4-ab67-b1f69ecf961e}" : "{4368d8a2-4181-4a9f-b295-3d9a38bb9ba0}";
    };
    std::string text = "<?xml version=\"1.0\"?>\n<Filters>\n";
    for (const TestFilter& filter : filters) {
        // Cuts three characters from each end: "libtestbytes.so" has 15, and the 9 from index 3 on
        // give "testbytes". A module name shorter than six characters would make the length wrap
        // around.
        std::string name = filter.module.substr(3, filter.module.size() - 6);
        text += "  <Filter dll=\"" + filter.module + "\" clsid=\"" + filter.clsid + "\" name=\"" + name + "\">\n" +
                "    <Input guid=\"" + guid(filter.input, true) + "\"/>\n    <Output guid=\"" + guid(filter.output, false) +
                "\"/>\n  </Filter>\n";
    }
    WriteFile(folder + "/test-pipelineconfig.xml", text + "</Filters>\n");
}

}  // namespace hosttest
