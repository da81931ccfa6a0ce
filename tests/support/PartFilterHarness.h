// The harness of the part filters' tests (sheetguard, tilepress,
// foldwright): one filter driven over parts built in memory, fed by a fake
// provider, what it sends kept by a recording consumer; sent pages and whole
// packages rendered by mutool or xpstopng; and xpspipe runs of the built
// modules on a driver folder of the default package.
#pragma once

#include "../foundation/Fakes.h"
#include "../foundation/TempFolder.h"
#include "../xps/FakeConsumer.h"
#include "../xps/FakeProvider.h"
#include "../xps/TicketFixtures.h"

#include "host/package/PackageWriter.h"
#include "host/parts/ContentTypes.h"
#include "host/parts/Parts.h"

#include <atlbase.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace filtertest {

const host::parts::XpsFlavour Xps = host::parts::XpsFlavour::Microsoft;
const char* const FrameworkUri = "http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";
const char* const KeywordsUri = "http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords";
const char* const PrivateUri = "http://schemas.brixdriver.local/2010/printing/printschemakeywords";

// A4 in 1/96 inch.
constexpr double A4Width = 210000.0 / 25400.0 * 96.0;
constexpr double A4Height = 297000.0 / 25400.0 * 96.0;

using Consumer = fakes::Consumer;

// The object's interface T, or null.
template <class T>
CComPtr<T> Query(IUnknown* object)
{
    CComPtr<T> typed;
    if (object) object->QueryInterface(__uuidof(T), reinterpret_cast<void**>(&typed.p));
    return typed;
}

inline std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

inline std::string UriOf(IUnknown* part)
{
    CComPtr<IPartBase> base = Query<IPartBase>(part);
    CComBSTR uri;
    if (base) base->GetUri(&uri);
    std::wstring wide = uri.m_str ? uri.m_str : L"";
    return std::string(wide.begin(), wide.end());
}

inline std::string Contents(IUnknown* part)
{
    std::string content;
    EXPECT_EQ(host::parts::ReadPartContent(Query<IPartBase>(part), &content), S_OK);
    return content;
}

// ---- tickets ----------------------------------------------------------------

inline std::string Ticket(const std::string& features)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<psf:PrintTicket xmlns:psf=\"") + FrameworkUri +
           "\" xmlns:psk=\"" + KeywordsUri + "\" xmlns:ns0000=\"" + PrivateUri +
           "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" version=\"1\">" +
           features + "</psf:PrintTicket>";
}

// A feature with one option; inner goes inside the option.
inline std::string Feature(const std::string& feature, const std::string& option, const std::string& inner = "")
{
    return "<psf:Feature name=\"" + feature + "\"><psf:Option name=\"" + option + "\">" + inner +
           "</psf:Option></psf:Feature>";
}

// The N-up feature of the keyword with its page count.
inline std::string NupFeature(const std::string& keyword, int pages)
{
    return "<psf:Feature name=\"psk:" + keyword + "\"><psf:Option><psf:ScoredProperty name=\"psk:PagesPerSheet\">"
           "<psf:Value xsi:type=\"xsd:integer\">" + std::to_string(pages) +
           "</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>";
}

// PageMediaSize: a named size, or a custom one of width x height microns.
inline std::string MediaSize(const std::string& option, int width = 0, int height = 0)
{
    if (option != "CustomMediaSize") return Feature("psk:PageMediaSize", "psk:" + option);
    auto dimension = [](const char* name, int value) {
        return std::string("<psf:ScoredProperty name=\"psk:") + name + "\"><psf:Value xsi:type=\"xsd:integer\">" +
               std::to_string(value) + "</psf:Value></psf:ScoredProperty>";
    };
    return Feature("psk:PageMediaSize", "psk:CustomMediaSize",
                   dimension("MediaSizeWidth", width) + dimension("MediaSizeHeight", height));
}

inline std::string Orientation(const std::string& option)
{
    return Feature("psk:PageOrientation", "psk:" + option);
}

inline CComPtr<IPartPrintTicket> TicketPart(const std::wstring& uri, const std::string& xml)
{
    CComPtr<IUnknown> part;
    part.Attach(host::parts::CreateContentPart(host::parts::PartKind::PrintTicket, uri,
                                               host::parts::contenttype::kPrintTicket, Xps,
                                               std::make_shared<const std::string>(xml)));
    return Query<IPartPrintTicket>(part);
}

// ---- page markup ------------------------------------------------------------

// "%.2f" in the classic locale.
inline std::string Number(double value)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.setf(std::ios::fixed);
    text.precision(2);
    text << value;
    return text.str();
}

// A filled rectangle, named when name is not empty.
inline std::string Rect(double left, double top, double right, double bottom, const std::string& fill = "#FF000000",
                        const std::string& name = "")
{
    return "<Path" + (name.empty() ? std::string() : " Name=\"" + name + "\"") + " Fill=\"" + fill +
           "\" Data=\"M " + Number(left) + "," + Number(top) + " L " + Number(right) + "," + Number(top) + " L " +
           Number(right) + "," + Number(bottom) + " L " + Number(left) + "," + Number(bottom) + " Z\"/>";
}

// A fixed page of the size (an attribute left out when its value is < 0)
// holding the content.
inline std::string FixedPage(double width, double height, const std::string& content,
                             const std::string& rootAttributes = "")
{
    return "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\"" +
           (width >= 0 ? " Width=\"" + Number(width) + "\"" : std::string()) +
           (height >= 0 ? " Height=\"" + Number(height) + "\"" : std::string()) + " xml:lang=\"en-US\"" +
           rootAttributes + ">" + content + "</FixedPage>";
}

// A fixed page of the size with one black rectangle at (x, y, w, h), named so
// that the page can be found again on the sheets.
inline std::string PageMarkup(double width, double height, double x, double y, double w, double h,
                              const std::string& name = "Mark")
{
    return FixedPage(width, height, Rect(x, y, x + w, y + h, "#FF000000", name));
}

// ---- programs and renders ---------------------------------------------------

// Runs the program with its argument vector (no shell), its output and
// errors going to the log file; the exit status, or -1.
inline int RunProgram(const std::vector<std::string>& arguments, const std::string& log = "/dev/null")
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A rendered page: RGB pixels and the box of its dark pixels.
struct Rendering {
    int width = 0, height = 0;
    std::string rgb;
    int left = -1, top = -1, right = -1, bottom = -1;  // inclusive box of the dark pixels, -1 without

    // {r, g, b} at (x, y); {-1, -1, -1} outside.
    std::vector<int> At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
        const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return {int((unsigned char)rgb[at]), int((unsigned char)rgb[at + 1]), int((unsigned char)rgb[at + 2])};
    }
    bool IsDark(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) return false;
        const unsigned char* c =
            reinterpret_cast<const unsigned char*>(rgb.data()) + (size_t(y) * size_t(width) + size_t(x)) * 3;
        return (c[0] * 299 + c[1] * 587 + c[2] * 114) / 1000 < 128;
    }
    bool IsInked(int x, int y) const
    {
        const std::vector<int> c = At(x, y);
        return c[0] >= 0 && std::min({c[0], c[1], c[2]}) < 240;
    }
    // Dark pixels inside [x0, x1) x [y0, y1).
    int DarkCount(int x0, int y0, int x1, int y1) const
    {
        int count = 0;
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x) count += IsDark(x, y) ? 1 : 0;
        return count;
    }
    // Pixels that are not white.
    int InkedCount() const
    {
        int count = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) count += IsInked(x, y) ? 1 : 0;
        return count;
    }
};

inline bool ReadPpm(const std::filesystem::path& path, Rendering* image)
{
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    file >> magic >> image->width >> image->height >> maximum;
    if (!file || magic != "P6" || maximum != 255 || image->width <= 0 || image->height <= 0) return false;
    file.get();
    image->rgb.assign(size_t(image->width) * size_t(image->height) * 3, '\0');
    file.read(&image->rgb[0], std::streamsize(image->rgb.size()));
    if (!file) return false;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            if (!image->IsDark(x, y)) continue;
            if (image->left < 0 || x < image->left) image->left = x;
            if (image->top < 0 || y < image->top) image->top = y;
            if (x > image->right) image->right = x;
            if (y > image->bottom) image->bottom = y;
        }
    return true;
}

enum class Renderer { Mutool, Xpstopng };

inline const char* NameOf(Renderer renderer) { return renderer == Renderer::Mutool ? "mutool" : "xpstopng"; }

// Renders every page of the XPS file at the resolution (96: one pixel per
// fixed-page unit), in page order; empty when the renderer fails. xpstopng's
// PNG pages are turned into pixels by mutool 1:1.
inline std::vector<Rendering> RenderFile(const std::filesystem::path& xps, int dpi,
                                         Renderer renderer = Renderer::Mutool)
{
    TempFolder work;
    const std::string resolution = std::to_string(dpi);
    std::vector<Rendering> pages;
    if (renderer == Renderer::Xpstopng) {
        const std::string prefix = (work.Path() / "g").string();
        if (RunProgram({"xpstopng", "-r", resolution, xps.string(), prefix}) != 0) return pages;
        for (int page = 1;; ++page) {
            const std::string png = prefix + "-" + std::to_string(page) + ".png";
            const std::string ppm = (work.Path() / "page.ppm").string();
            if (!std::filesystem::exists(png) ||
                RunProgram({"mutool", "draw", "-q", "-r", resolution, "-F", "pnm", "-c", "rgb", "-o", ppm, png}) != 0)
                break;
            Rendering image;
            if (!ReadPpm(ppm, &image)) break;
            pages.push_back(image);
        }
        return pages;
    }
    const std::string pattern = (work.Path() / "page%d.ppm").string();
    if (RunProgram({"mutool", "draw", "-q", "-r", resolution, "-F", "pnm", "-c", "rgb", "-o", pattern, xps.string()}) != 0)
        return pages;
    for (int page = 1;; ++page) {
        Rendering image;
        if (!ReadPpm(work.Path() / ("page" + std::to_string(page) + ".ppm"), &image)) break;
        pages.push_back(image);
    }
    return pages;
}

// Renders the package the sent parts make.
inline std::vector<Rendering> RenderParts(const std::vector<host::package::SentPart>& sent, int dpi = 96,
                                          Renderer renderer = Renderer::Mutool)
{
    TempFolder folder;
    const std::filesystem::path xps = folder.Write("out.xps", host::package::WritePackage(sent, "out.xps"));
    return RenderFile(xps, dpi, renderer);
}

// Page n (1-based) of the package the sent parts make at 96 dpi; an empty
// rendering when there is none.
inline Rendering RenderSent(const std::vector<host::package::SentPart>& sent, int page,
                            Renderer renderer = Renderer::Mutool)
{
    std::vector<Rendering> pages = RenderParts(sent, 96, renderer);
    return page >= 1 && size_t(page) <= pages.size() ? pages[size_t(page) - 1] : Rendering();
}

// The parts as they would be sent, by their kinds.
inline std::vector<host::package::SentPart> AsSent(const std::deque<IUnknown*>& parts)
{
    using host::package::SentKind;
    std::vector<host::package::SentPart> sent;
    for (IUnknown* part : parts) {
        SentKind kind = Query<IFixedPage>(part)               ? SentKind::Page
                        : Query<IFixedDocument>(part)         ? SentKind::Document
                        : Query<IFixedDocumentSequence>(part) ? SentKind::Sequence
                        : Query<IXpsDocument>(part)           ? SentKind::XpsDocument
                                                              : SentKind::Unknown;
        sent.push_back({kind, CComPtr<IUnknown>(part)});
    }
    return sent;
}

// ---- one filter over parts in memory ------------------------------------------

// The default driver package's file, read.
inline std::string DriverFile(const std::string& name)
{
    std::ifstream file(std::filesystem::path(BRIX_SOURCE_DIR) / "driver" / "default" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Registers a printer of the default package's files, with the capabilities
// as given, in the folder.
inline HANDLE RegisterPrinterWithCapabilities(const TempFolder& folder, const std::wstring& name,
                                              const std::string& capabilities)
{
    for (const char* file : {"brix.ini", "brix-defaultticket.xml"}) folder.Write(file, DriverFile(file));
    folder.Write("capabilities.xml", capabilities);
    platform::PrinterDriverRecord record;
    record.printerName = name;
    record.driverName = L"Brix";
    record.driverPath = (folder.Path() / "libinkforge.so").wstring();
    record.dataFile = (folder.Path() / "capabilities.xml").wstring();
    record.dependentFiles = {(folder.Path() / "brix.ini").wstring()};
    return platform::RegisterPrinter(record);
}

// One job of the filter TFilter: SetUp registers the printer (RegisterPrinter,
// the default package unless a fixture says otherwise) and wires the filter
// to the fake provider and consumer.
template <class TFilter>
class PartFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        m_printer = RegisterPrinter();
        m_filter.Attach(new TFilter);
        m_provider.Attach(new fakes::Provider);
        m_consumer.Attach(new Consumer);
        m_communicator.Attach(new fakes::Communicator);
        m_communicator->m_pReader = static_cast<IXpsDocumentProvider*>(m_provider);
        m_communicator->m_pWriter = static_cast<IXpsDocumentConsumer*>(m_consumer);
        m_bag.Attach(new fakes::PropertyBag);
        m_bag->SetHandle(L"PrinterHandle", m_printer);
        m_bag->SetHandle(L"UserSecurityToken", reinterpret_cast<HANDLE>(0x77));
        m_bag->SetText(L"PrinterName", PrinterName().c_str());
        m_control.Attach(new fakes::ManagerControl);
        m_documents = 0;
        m_pages = 0;
    }
    void TearDown() override
    {
        m_filter.Release();
        m_provider.Release();
        m_consumer.Release();
        platform::UnregisterPrinter(m_printer);
        CoUninitialize();
    }
    // Runs SetUp again for the next case of a table.
    void Restart()
    {
        TearDown();
        SetUp();
    }

    virtual std::wstring PrinterName() const { return L"Filter Printer"; }
    virtual HANDLE RegisterPrinter() { return fixtures::RegisterDefaultPrinter(PrinterName()); }

    // The user's ticket the pipeline hands the filter.
    void SetUserTicket(const std::string& features)
    {
        CComPtr<IPrintReadStreamFactory> factory;
        host::parts::CreateReadStreamFactory(std::make_shared<const std::string>(Ticket(features)), &factory);
        m_bag->SetObject(L"PerUserPrintTicket", factory);
    }
    // The package and its sequence, with the job ticket unless it is empty.
    void AddStart(const std::string& jobFeatures = "")
    {
        m_provider->Add(host::parts::CreateXpsDocument(Xps));
        IFixedDocumentSequence* sequence = host::parts::CreateDocumentSequence(L"/FixedDocSeq.fdseq", Xps);
        if (!jobFeatures.empty()) sequence->SetPrintTicket(TicketPart(L"/Metadata/Job_PT.xml", Ticket(jobFeatures)));
        m_provider->Add(sequence);
    }
    // The user's ticket, the filter initialised, then the package's start.
    void StartJob(const std::string& userFeatures, const std::string& jobFeatures)
    {
        SetUserTicket(userFeatures);
        ASSERT_EQ(m_filter->InitializeFilter(m_communicator, m_bag, m_control), S_OK);
        m_initialized = true;
        AddStart(jobFeatures);
    }
    // Document n; no ticket part when features is empty.
    IFixedDocument* AddDocument(int number, const std::string& features = "")
    {
        m_documents = number;
        std::wstring folder = L"/Documents/" + std::to_wstring(number);
        IFixedDocument* document = host::parts::CreateFixedDocument(folder + L"/FixedDoc.fdoc", Xps);
        if (!features.empty())
            document->SetPrintTicket(TicketPart(folder + L"/Metadata/Doc_PT.xml", Ticket(features)));
        m_provider->Add(document);
        return document;
    }
    // Page n of document d; no ticket part when features is empty. The
    // provider keeps the reference.
    IFixedPage* AddPage(int document, int number, const std::string& markup, const std::string& features = "")
    {
        m_pages = number;
        std::wstring folder = L"/Documents/" + std::to_wstring(document);
        IUnknown* part = host::parts::CreateContentPart(host::parts::PartKind::Page,
                                                        folder + L"/Pages/" + std::to_wstring(number) + L".fpage",
                                                        host::parts::contenttype::kFixedPage, Xps,
                                                        std::make_shared<const std::string>(markup));
        CComPtr<IFixedPage> page = Query<IFixedPage>(part);
        if (!features.empty())
            page->SetPrintTicket(
                TicketPart(folder + L"/Metadata/Page" + std::to_wstring(number) + L"_PT.xml", Ticket(features)));
        m_provider->Add(part);
        return page;
    }
    // The next page of the last document.
    IFixedPage* AddNextPage(const std::string& markup, const std::string& features = "")
    {
        return AddPage(std::max(m_documents, 1), m_pages + 1, markup, features);
    }
    // Initialises the filter unless StartJob did, then runs the job.
    HRESULT Run()
    {
        if (!m_initialized) {
            HRESULT hr = m_filter->InitializeFilter(m_communicator, m_bag, m_control);
            if (FAILED(hr)) return hr;
        }
        return m_filter->StartOperation();
    }

    std::vector<host::package::SentKind> SentKinds() const
    {
        std::vector<host::package::SentKind> kinds;
        for (const auto& part : m_consumer->sent) kinds.push_back(part.kind);
        return kinds;
    }
    // The sent pages, in send order.
    std::vector<IFixedPage*> SentPages() const
    {
        std::vector<IFixedPage*> pages;
        for (auto& sent : m_consumer->sent)
            if (sent.kind == host::package::SentKind::Page) pages.push_back(Query<IFixedPage>(sent.part).p);
        return pages;
    }
    std::vector<std::string> SentPageNames() const
    {
        std::vector<std::string> names;
        for (IFixedPage* page : SentPages()) names.push_back(UriOf(page));
        return names;
    }
    // The markup of every sent page, in send order.
    std::vector<std::string> SentMarkups() const
    {
        std::vector<std::string> pages;
        for (IFixedPage* page : SentPages()) pages.push_back(Contents(page));
        return pages;
    }
    static std::string Markup(IFixedPage* page) { return Contents(page); }

    HANDLE m_printer = nullptr;
    bool m_initialized = false;
    int m_documents = 0;
    int m_pages = 0;
    CComPtr<TFilter> m_filter;
    CComPtr<fakes::Provider> m_provider;
    CComPtr<Consumer> m_consumer;
    CComPtr<fakes::Communicator> m_communicator;
    CComPtr<fakes::PropertyBag> m_bag;
    CComPtr<fakes::ManagerControl> m_control;
};

// ---- the built modules through xpspipe ----------------------------------------

// A filter of the default pipeline by its name (sheetguard, tilepress,
// foldwright), as a pipeline configuration entry.
inline std::string PipelineFilter(const std::string& name)
{
    const std::string config = DriverFile("brix-pipelineconfig.xml");
    const size_t at = config.find("name=\"" + name + "\"");
    const size_t start = config.rfind("<Filter ", at);
    const size_t end = config.find("</Filter>", at);
    if (at == std::string::npos || start == std::string::npos || end == std::string::npos) return "";
    return config.substr(start, end + 9 - start);
}

// A driver folder of the default package whose pipeline holds the named
// part filters only, so that the file written is their output.
class PipelineDriver {
public:
    explicit PipelineDriver(const std::vector<std::string>& filters)
    {
        for (const char* name : {"brix.ini", "brix-defaultticket.xml", "capabilities.xml"})
            m_folder.Write(name, DriverFile(name));
        std::string config = "<?xml version=\"1.0\" encoding=\"utf-8\"?><Filters>";
        for (const std::string& filter : filters) config += PipelineFilter(filter);
        m_folder.Write("brix-pipelineconfig.xml", config + "</Filters>");
    }
    const std::filesystem::path& Path() const { return m_folder.Path(); }

    // Runs xpspipe on the input with the user's ticket of the features; the
    // exit status. The output goes to out, the log to the folder's log.txt.
    int Run(const std::filesystem::path& input, const std::filesystem::path& out, const std::string& features) const
    {
        const std::filesystem::path ticket = m_folder.Write("ticket.xml", Ticket(features));
        return RunProgram({std::string(BRIX_BINARY_DIR) + "/host/xpspipe", "--driver", m_folder.Path().string(),
                           "--modules", std::string(BRIX_BINARY_DIR) + "/modules", "--ticket", ticket.string(),
                           "--replace", input.string(), out.string()},
                          (m_folder.Path() / "log.txt").string());
    }
    std::string Log() const
    {
        std::ifstream file(m_folder.Path() / "log.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

private:
    TempFolder m_folder;
};

// Writes the parts as an XPS file.
inline std::filesystem::path WriteInput(const TempFolder& folder, const std::string& name,
                                        const std::vector<host::package::SentPart>& parts)
{
    return folder.Write(name, host::package::WritePackage(parts, name));
}

}  // namespace filtertest
