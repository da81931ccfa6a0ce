/*
 * Builds XPS packages in memory, renders or captures their pages, and reads the results back for
 * comparison. A PackageSpec goes through BuildPackage to become ZIP bytes, which LoadPages turns
 * into fixed pages or WriteFile puts on disk for RenderWithMutool. That render runs through
 * RunProgram and comes back through ReadPpm, while CaptureFilter gathers the blocks sent to it
 * into one page image. Failures in folders, files and the mutool run are thrown as runtime_error,
 * whereas the COM classes report theirs as HRESULT values.
 */
#include "TestSupport.h"

#include "host/package/PackageReader.h"

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// RunProgram passes this on, so a child process sees the same environment as the tests.
extern char** environ;

namespace rastertest {

namespace {

void RemoveTree(const std::string& path)
{
    // The "--" ends the options, so a path that starts with a dash is still taken as a path.
    std::vector<std::string> arguments = {"/bin/rm", "-rf", "--", path};
    RunProgram(arguments);
}

void AppendBigEndian(std::string& out, uint32_t value)
{
    // Takes the top byte first, as PNG stores its integers: 4 becomes 00 00 00 04.
    for (int shift = 24; shift >= 0; shift -= 8) out += char((value >> shift) & 0xFF);
}

void AppendChunk(std::string& png, const char* type, const std::string& data)
{
    AppendBigEndian(png, uint32_t(data.size()));
    // The type must have four characters. Type and data are joined first because the checksum
    // covers both, while the length written before them counts the data alone.
    std::string body = std::string(type, 4) + data;
    png += body;
    AppendBigEndian(png, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// Each pair is a relationship type and its target. Ids run R0, R1 and so on, unique within one
// part. The strings go into the XML unescaped, so they must not hold quotes, ampersands or angle
// brackets.
std::string Relationships(const std::vector<std::pair<std::string, std::string>>& targets)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    int id = 0;
    for (const auto& target : targets)
        xml += "<Relationship Id=\"R" + std::to_string(id++) + "\" Type=\"" + target.first + "\" Target=\"" +
               target.second + "\"/>";
    return xml + "</Relationships>";
}

std::string RelationshipsPartOf(const std::string& name)
{
    // The name must contain a slash. "/Documents/1/Pages/1.fpage" gives
    // "/Documents/1/Pages/_rels/1.fpage.rels", the place where the packaging rules look for that
    // part's relationships.
    size_t slash = name.rfind('/');
    return name.substr(0, slash) + "/_rels/" + name.substr(slash + 1) + ".rels";
}

// The brush stretches the 4 x 4 image over 200 x 200 units, so one image pixel covers 50 x 50
// units and one checker square 100 x 100.
const char kPageContent[] =
    "<Path Fill=\"#FF1E64C8\" Data=\"M 50,50 L 743,50 743,400 50,400 Z\"/>"
    "<Path Fill=\"#FFE03C31\" Data=\"M 100,500 L 700,900 100,900 Z\"/>"
    "<Path Stroke=\"#FF000000\" StrokeThickness=\"3\" Data=\"M 60,1000 L 730,1060\"/>"
    "<Path Data=\"M 300,430 L 500,430 500,630 300,630 Z\"><Path.Fill>"
    "<ImageBrush ImageSource=\"/Resources/check.png\" Viewbox=\"0,0,4,4\" ViewboxUnits=\"Absolute\" "
    "Viewport=\"300,430,200,200\" ViewportUnits=\"Absolute\"/></Path.Fill></Path>";

PackageSpec OnePage(const std::string& size, const std::string& content)
{
    PackageSpec spec;
    const std::string page = "/Documents/1/Pages/1.fpage";
    spec.parts[page] = "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" " + size +
                       " xml:lang=\"en-US\">" + content + "</FixedPage>";
    spec.parts["/Resources/check.png"] = CheckerPng();
    spec.pages.push_back(page);
    // The brush in the content names this image, so the page has to list it as a required resource
    // for BuildPackage to write the relationship.
    spec.pageResources[page].push_back("/Resources/check.png");
    return spec;
}

}  // namespace

TempDir::TempDir(const std::string& leaf)
{
    // An empty TMPDIR counts as unset; otherwise the pattern would start at the file system root.
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/rastertest.XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
    m_root = buffer.data();
    // The root is kept apart from the visible path, because with a leaf such as "a b" the path is
    // root/"a b" while the destructor must remove the root. The leaf is a single level: mkdir does
    // not create parents.
    m_path = m_root;
    if (!leaf.empty()) {
        m_path += "/" + leaf;
        if (mkdir(m_path.c_str(), 0700) != 0) throw std::runtime_error("mkdir failed");
    }
}

TempDir::~TempDir()
{
    RemoveTree(m_root);
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path)
{
    // A file that cannot be opened yields an empty string, not an exception; ReadPpm then rejects
    // it for its missing magic.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string CheckerPng()
{
    std::string raw;
    for (int y = 0; y < 4; ++y) {
        raw += char(0);  // no filter
        for (int x = 0; x < 4; ++x) {
            // Halving the coordinates gives the 2 x 2 squares: pixel (0,0) sums to 0 and is red,
            // (2,0) sums to 1 and is yellow, (2,2) sums to 2 and is red again.
            const bool red = ((x / 2) + (y / 2)) % 2 == 0;
            raw += char(0xE0);
            raw += char(red ? 0x10 : 0xD0);
            raw += char(0x10);
        }
    }
    // The raw data is 4 rows of 1 + 12 bytes, 52 in all. compressBound gives the worst case;
    // compress then sets size to the length really used, and the buffer is cut to it.
    uLongf size = compressBound(uLong(raw.size()));
    std::string deflated(size, '\0');
    compress(reinterpret_cast<Bytef*>(&deflated[0]), &size, reinterpret_cast<const Bytef*>(raw.data()),
             uLong(raw.size()));
    deflated.resize(size);
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    AppendBigEndian(header, 4);
    AppendBigEndian(header, 4);
    // The explicit length is needed because the string holds zero bytes. It stands for 8 bits a
    // channel, RGB colour, and the default compression, filter and interlace methods.
    header += std::string("\x08\x02\x00\x00\x00", 5);
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", deflated);
    AppendChunk(png, "IEND", "");
    return png;
}

std::string BuildPackage(const PackageSpec& spec)
{
    // Works on a copy, since the package's own parts are added to it. Those replace any part of
    // the same name in the spec, such as "/FixedDocSeq.fdseq".
    std::map<std::string, std::string> parts = spec.parts;
    std::string types = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
                        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                        "<Default Extension=\"rels\" "
                        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                        "<Default Extension=\"fdseq\" "
                        "ContentType=\"application/vnd.ms-package.xps-fixeddocumentsequence+xml\"/>"
                        "<Default Extension=\"fdoc\" ContentType=\"application/vnd.ms-package.xps-fixeddocument+xml\"/>"
                        "<Default Extension=\"fpage\" ContentType=\"application/vnd.ms-package.xps-fixedpage+xml\"/>"
                        "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                        "<Default Extension=\"odttf\" "
                        "ContentType=\"application/vnd.ms-package.obfuscated-opentype\"/>"
                        "<Default Extension=\"dict\" "
                        "ContentType=\"application/vnd.ms-package.xps-resourcedictionary+xml\"/>";
    // An override wins over the default for the extension, so a test can give one part a different
    // type, or type a part whose extension is not listed above.
    for (const auto& entry : spec.contentTypes)
        types += "<Override PartName=\"" + entry.first + "\" ContentType=\"" + entry.second + "\"/>";
    parts["/[Content_Types].xml"] = types + "</Types>";
    parts["/_rels/.rels"] =
        Relationships({{"http://schemas.microsoft.com/xps/2005/06/fixedrepresentation", "/FixedDocSeq.fdseq"}});
    parts["/FixedDocSeq.fdseq"] = "<FixedDocumentSequence xmlns=\"http://schemas.microsoft.com/xps/2005/06\">"
                                  "<DocumentReference Source=\"/Documents/1/FixedDoc.fdoc\"/></FixedDocumentSequence>";
    std::string document = "<FixedDocument xmlns=\"http://schemas.microsoft.com/xps/2005/06\">";
    for (const std::string& page : spec.pages) document += "<PageContent Source=\"" + page + "\"/>";
    parts["/Documents/1/FixedDoc.fdoc"] = document + "</FixedDocument>";
    for (const auto& entry : spec.pageResources) {
        std::vector<std::pair<std::string, std::string>> targets;
        for (const std::string& resource : entry.second)
            targets.push_back({"http://schemas.microsoft.com/xps/2005/06/required-resource", resource});
        parts[RelationshipsPartOf(entry.first)] = Relationships(targets);
    }

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_close gives up the archive's reference to the source. This extra one keeps the finished
    // bytes readable afterwards and is released by zip_source_free below.
    zip_source_keep(source);
    zip_t* archive = zip_open_from_source(source, ZIP_TRUNCATE, &error);
    for (const auto& part : parts) {
        // The zero means libzip neither owns nor frees the buffer. The data is read during
        // zip_close, so parts must stay alive and unchanged until then.
        zip_source_t* data = zip_source_buffer(archive, part.second.data(), part.second.size(), 0);
        // Part names start with a slash but ZIP entry names do not, so the first character is
        // skipped.
        zip_file_add(archive, part.first.c_str() + 1, data, ZIP_FL_ENC_UTF_8);
    }
    // The archive is written here; the size and bytes can be read from the source only after this.
    zip_close(archive);
    zip_source_open(source);
    zip_stat_t stat;
    zip_source_stat(source, &stat);
    std::string bytes(size_t(stat.size), '\0');
    zip_source_read(source, &bytes[0], bytes.size());
    zip_source_close(source);
    zip_source_free(source);
    zip_error_fini(&error);
    return bytes;
}

PackageSpec A4TestPage()
{
    return OnePage("Width=\"793.7\" Height=\"1122.5\"", kPageContent);
}

PackageSpec SmallTestPage()
{
    // The brush maps the 4 x 4 image onto 40 x 40 units, which makes one checker square 20 x 20
    // units.
    return OnePage("Width=\"96\" Height=\"144\"",
                   "<Path Fill=\"#FF1E64C8\" Data=\"M 8,8 L 88,8 88,40 8,40 Z\"/>"
                   "<Path Fill=\"#FFE03C31\" Data=\"M 10,50 L 86,130 10,130 Z\"/>"
                   "<Path Stroke=\"#FF000000\" StrokeThickness=\"1.5\" Data=\"M 5,140 L 90,60\"/>"
                   "<Path Data=\"M 50,90 L 90,90 90,130 50,130 Z\"><Path.Fill>"
                   "<ImageBrush ImageSource=\"/Resources/check.png\" Viewbox=\"0,0,4,4\" ViewboxUnits=\"Absolute\" "
                   "Viewport=\"50,90,40,40\" ViewportUnits=\"Absolute\"/></Path.Fill></Path>");
}

std::vector<CComPtr<IFixedPage>> LoadPages(const std::string& packageBytes)
{
    host::package::ReadOptions options;
    host::package::Package package = host::package::ReadPackage(
        std::make_shared<const std::string>(packageBytes), "test package", options);
    std::vector<CComPtr<IFixedPage>> pages;
    // Keeps the parts that answer to IFixedPage, in the reader's order, and passes over the
    // others. The pointer is new in every round, so QueryInterface always writes into an empty
    // one, and the reference it returns is released with it.
    for (const CComPtr<IUnknown>& part : package.parts) {
        CComPtr<IFixedPage> page;
        if (SUCCEEDED(part->QueryInterface(__uuidof(IFixedPage), reinterpret_cast<void**>(&page.p))))
            pages.push_back(page);
    }
    return pages;
}

int RunProgram(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    // No shell is involved, so spaces and quotes in arguments need no escaping. posix_spawn does
    // not search PATH, so the first argument must be a path to the program. The pointers refer to
    // the caller's strings, which outlive the call.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    // A child ended by a signal has no exit code and also gives -1.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

RgbImage ReadPpm(const std::string& path)
{
    std::string bytes = ReadFile(path);
    std::istringstream in(bytes);
    std::string magic;
    int maxValue = 0;
    RgbImage image;
    in >> magic >> image.width >> image.height >> maxValue;
    // Exactly one whitespace byte separates the header from the pixels. Skipping more could
    // swallow pixel bytes that happen to look like whitespace.
    in.get();
    if (magic != "P6" || maxValue != 255 || image.width <= 0 || image.height <= 0)
        throw std::runtime_error("not a PPM: " + path);
    // For the header "P6", "96 144", "255" with single newlines the offset is 14, and 96 x 144 x 3
    // = 41472 pixel bytes must follow. Bytes beyond those are ignored.
    const size_t offset = size_t(in.tellg());
    const size_t size = size_t(image.width) * image.height * 3;
    if (bytes.size() < offset + size) throw std::runtime_error("short PPM: " + path);
    image.pixels.assign(bytes.begin() + offset, bytes.begin() + offset + size);
    return image;
}

RgbImage RenderWithMutool(const std::string& xpsPath, int width, int height, const TempDir& dir)
{
    // The name is fixed, so a second render into the same folder replaces the first; the image has
    // been read into memory by then.
    const std::string out = dir.File("mutool.ppm");
    int code = RunProgram({"/usr/bin/mutool", "draw", "-q", "-A", "0", "-w", std::to_string(width), "-h",
                           std::to_string(height), "-f", "-o", out, xpsPath, "1"});
    if (code != 0) throw std::runtime_error("mutool draw failed");
    return ReadPpm(out);
}

bool CaptureFilter::StartPage(base::imaging::IRasterInformation* pInformation,
                              inkforge::rasterfilter::IPageConfiguration* pConfiguration)
{
    // Copies the values out, so tests can check them after the page has ended. Blocks, pixels and
    // the row count start afresh, so the index given to FailAtBlock counts within a page.
    width = pInformation->GetWidth();
    height = pInformation->GetHeight();
    stride = pInformation->GetStride();
    dataSize = pInformation->GetDataSize();
    imageType = pInformation->GetImageType();
    configuration = inkforge::rasterfilter::PageConfiguration(*pConfiguration);
    blocks.clear();
    page.assign(size_t(width) * height * 4, 0);
    m_rows = 0;
    return true;
}

bool CaptureFilter::WriteRasterBlock(base::imaging::IRasterImage* pImage)
{
    // Counts the blocks accepted so far: with FailAtBlock(2), blocks 0 and 1 are kept and the
    // third is refused. A refused block is not recorded, so later ones on that page are refused
    // too.
    if (m_failAt >= 0 && int(blocks.size()) >= m_failAt) return false;
    blocks.push_back(Block{pImage->GetWidth(), pImage->GetHeight(), pImage->GetStride(), pImage->GetDataSize(),
                           pImage->GetImageType(), pImage->GetCompressKind(), pImage->GetBitsPerPixel()});
    EXPECT_EQ(pImage->GetWidth(), width);
    EXPECT_LE(m_rows + pImage->GetHeight(), height);
    // The last row may end after its pixels, without padding: at width 10, stride 64 and height 3,
    // 2 x 64 + 40 = 168 bytes are enough.
    EXPECT_GE(uint64_t(pImage->GetDataSize()),
              uint64_t(pImage->GetStride()) * (pImage->GetHeight() - 1) + pImage->GetWidth() * 4);
    // The expectations above do not stop the function, so the loop also bounds the rows itself and
    // never writes below the page. Rows are stored without padding, whatever the stride of the
    // block.
    for (uint32_t row = 0; row < pImage->GetHeight() && m_rows + row < height; ++row)
        std::copy_n(pImage->GetData() + size_t(row) * pImage->GetStride(), size_t(width) * 4,
                    page.begin() + (size_t(m_rows) + row) * width * 4);
    m_rows += pImage->GetHeight();
    return true;
}

HRESULT CountingLiveness::QueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IUnknown || riid == __uuidof(IXpsRasterizerNotificationCallback)) {
        *ppv = this;
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

PropertyBag::~PropertyBag()
{
    // The map does not release what a VARIANT owns, such as strings or interface pointers, so this
    // must be done by hand.
    for (auto& entry : m_values) VariantClear(&entry.second);
}

HRESULT PropertyBag::QueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IUnknown || riid == __uuidof(IPrintPipelinePropertyBag)) {
        *ppv = this;
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT PropertyBag::AddProperty(const wchar_t* name, const VARIANT* value)
{
    VARIANT copy;
    VariantInit(&copy);
    // The copy comes before the old value is dropped, so a failed copy leaves the stored property
    // as it was.
    HRESULT hr = VariantCopy(&copy, value);
    if (FAILED(hr)) return hr;
    DeleteProperty(name);
    m_values[name] = copy;
    return S_OK;
}

HRESULT PropertyBag::GetProperty(const wchar_t* name, VARIANT* value)
{
    auto found = m_values.find(name);
    if (found == m_values.end()) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    // The target is initialised, not cleared, so the caller should pass one that owns nothing. The
    // result is an independent copy that the caller must clear.
    VariantInit(value);
    return VariantCopy(value, &found->second);
}

BOOL PropertyBag::DeleteProperty(const wchar_t* name)
{
    auto found = m_values.find(name);
    if (found == m_values.end()) return FALSE;
    VariantClear(&found->second);
    m_values.erase(found);
    return TRUE;
}

std::string MessageOf(const std::exception& error)
{
    std::string text = error.what();
    // "a.cpp(12) : failed" with a newline becomes "failed": the separator has four characters, and
    // the text after its first occurrence is kept. Text without it stays whole apart from one
    // final newline.
    const size_t separator = text.find(") : ");
    if (separator != std::string::npos) text = text.substr(separator + 4);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

ComScope::ComScope()
{
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
}

ComScope::~ComScope()
{
    // Must run on the thread that created the scope, after its COM pointers are gone. Declaring
    // the scope before them ensures this, as locals are destroyed in reverse order.
    CoUninitialize();
}

}  // namespace rastertest
