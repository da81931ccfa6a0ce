// Runs foldwright's filter over parts built in memory, keeps what it sent and
// renders it with mutool.
#pragma once

#include "../xps/FakeConsumer.h"
#include "../foundation/Fakes.h"
#include "../foundation/TempFolder.h"
#include "../xps/FakeProvider.h"
#include "../xps/TicketFixtures.h"

#include "foldwright/LayoutXpsFilter.h"
#include "host/package/PackageWriter.h"
#include "host/parts/ContentTypes.h"
#include "host/parts/Parts.h"

#include <atlbase.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace foldwrighttest {

const host::parts::XpsFlavour Xps = host::parts::XpsFlavour::Microsoft;

// The part's interface T, or null.
template <class T>
CComPtr<T> Query(IUnknown* part)
{
    CComPtr<T> typed;
    if (part) part->QueryInterface(__uuidof(T), reinterpret_cast<void**>(&typed.p));
    return typed;
}

inline std::string Ticket(const std::string& features)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<psf:PrintTicket "
           "xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
           "xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
           "xmlns:ns0000=\"http://schemas.brixdriver.local/2010/printing/printschemakeywords\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
           "version=\"1\">" +
           features + "</psf:PrintTicket>";
}

inline std::string Feature(const std::string& feature, const std::string& option, const std::string& inner = "")
{
    return "<psf:Feature name=\"" + feature + "\"><psf:Option name=\"" + option + "\">" + inner +
           "</psf:Option></psf:Feature>";
}

inline std::string NameList(const std::string& property, const std::string& names)
{
    return "<psf:Property name=\"ns0000:" + property + "\"><psf:Value xsi:type=\"xsd:string\">" + names +
           "</psf:Value></psf:Property>";
}

inline std::string Duplex(const std::string& option, const std::string& feature = "psk:JobDuplexAllDocumentsContiguously")
{
    return Feature(feature, "psk:" + option);
}

inline std::string InputBin(const std::string& bin)
{
    return Feature("psk:PageInputBin", "psk:" + bin);
}

inline std::string Booklet(const std::string& option) { return Feature("ns0000:JobBooklet", "ns0000:" + option); }
inline std::string Poster(const std::string& option) { return Feature("ns0000:JobPoster", "ns0000:" + option); }
inline std::string PosterSize(const std::string& option)
{
    return Feature("ns0000:JobPosterSize", "ns0000:" + option);
}
inline std::string CropLines(const std::string& option)
{
    return Feature("ns0000:JobPrintCropLines", "ns0000:" + option);
}

using Consumer = fakes::Consumer;

inline std::string UriOf(IUnknown* part)
{
    CComPtr<IPartBase> base = Query<IPartBase>(part);
    CComBSTR uri;
    if (base) base->GetUri(&uri);
    std::wstring wide = uri.m_str ? uri.m_str : L"";
    return std::string(wide.begin(), wide.end());
}

inline CComPtr<IPartPrintTicket> TicketPart(const std::wstring& uri, const std::string& xml)
{
    CComPtr<IUnknown> part;
    part.Attach(host::parts::CreateContentPart(host::parts::PartKind::PrintTicket, uri,
                                               host::parts::contenttype::kPrintTicket, Xps,
                                               std::make_shared<const std::string>(xml)));
    return Query<IPartPrintTicket>(part);
}

// A fixed page of the size with one black rectangle at (x, y, w, h), named
// so that the page can be found again in the sheets.
inline std::string PageMarkup(double width, double height, double x, double y, double w, double h,
                              const std::string& name = "Mark")
{
    char text[1024];
    std::snprintf(text, sizeof text,
                  "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"%.2f\" Height=\"%.2f\" "
                  "xml:lang=\"en-US\"><Path Name=\"%s\" Fill=\"#FF000000\" "
                  "Data=\"M %.2f,%.2f L %.2f,%.2f L %.2f,%.2f L %.2f,%.2f Z\"/></FixedPage>",
                  width, height, name.c_str(), x, y, x + w, y, x + w, y + h, x, y + h);
    return text;
}

// A4 in 1/96 inch.
constexpr double A4Width = 210000.0 / 25400.0 * 96.0;
constexpr double A4Height = 297000.0 / 25400.0 * 96.0;

class FilterHarness : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_printer = m_withPclxl ? RegisterPclxlPrinter() : fixtures::RegisterDefaultPrinter(L"Foldwright Printer");
        m_filter.Attach(new foldwright::LayoutXpsFilter);
        m_provider.Attach(new fakes::Provider);
        m_consumer.Attach(new Consumer);
        m_communicator.Attach(new fakes::Communicator);
        m_communicator->m_pReader = static_cast<IXpsDocumentProvider*>(m_provider);
        m_communicator->m_pWriter = static_cast<IXpsDocumentConsumer*>(m_consumer);
        m_bag.Attach(new fakes::PropertyBag);
        m_bag->SetHandle(L"PrinterHandle", m_printer);
        m_bag->SetHandle(L"UserSecurityToken", reinterpret_cast<HANDLE>(0x77));
        m_bag->SetText(L"PrinterName", L"Foldwright Printer");
        m_control.Attach(new fakes::ManagerControl);
    }
    void TearDown() override
    {
        m_filter.Release();
        platform::UnregisterPrinter(m_printer);
    }

    // The user's ticket, then the sequence with the job ticket.
    void StartJob(const std::string& jobFeatures)
    {
        CComPtr<IPrintReadStreamFactory> factory;
        host::parts::CreateReadStreamFactory(std::make_shared<const std::string>(Ticket("")), &factory);
        m_bag->SetObject(L"PerUserPrintTicket", factory);
        ASSERT_EQ(m_filter->InitializeFilter(m_communicator, m_bag, m_control), S_OK);
        m_provider->Add(host::parts::CreateXpsDocument(Xps));
        IFixedDocumentSequence* sequence = host::parts::CreateDocumentSequence(L"/FixedDocSeq.fdseq", Xps);
        if (!jobFeatures.empty()) sequence->SetPrintTicket(TicketPart(L"/Metadata/Job_PT.xml", Ticket(jobFeatures)));
        m_provider->Add(sequence);
    }
    void AddDocument(int number, const std::string& features = "")
    {
        std::wstring folder = L"/Documents/" + std::to_wstring(number);
        IFixedDocument* document = host::parts::CreateFixedDocument(folder + L"/FixedDoc.fdoc", Xps);
        if (!features.empty())
            document->SetPrintTicket(TicketPart(folder + L"/Metadata/Doc_PT.xml", Ticket(features)));
        m_provider->Add(document);
    }
    void AddPage(int document, int number, const std::string& markup, const std::string& features = "")
    {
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
    }
    // Pages of A4 with a mark named "P<n>" in the top-left quarter.
    void AddPages(int document, int first, int count, const std::string& features = "")
    {
        for (int number = first; number < first + count; ++number)
            AddPage(document, number, PageMarkup(A4Width, A4Height, 40, 40, 200, 300, "P" + std::to_string(number)),
                    features);
    }
    HRESULT Run() { return m_filter->StartOperation(); }

    std::vector<IFixedPage*> SentPages()
    {
        std::vector<IFixedPage*> pages;
        for (auto& sent : m_consumer->sent)
            if (sent.kind == host::package::SentKind::Page) pages.push_back(Query<IFixedPage>(sent.part).p);
        return pages;
    }
    std::vector<std::string> SentPageNames()
    {
        std::vector<std::string> names;
        for (IFixedPage* page : SentPages()) names.push_back(UriOf(page));
        return names;
    }
    static std::string Markup(IFixedPage* page)
    {
        std::string content;
        EXPECT_EQ(host::parts::ReadPartContent(page, &content), S_OK);
        return content;
    }

    // The default driver package whose capabilities also offer the Pclxl
    // output language.
    HANDLE RegisterPclxlPrinter()
    {
        const std::string folder = std::string(BRIX_SOURCE_DIR) + "/driver/default/";
        auto read = [&](const std::string& name) {
            std::ifstream file(folder + name, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        };
        std::string capabilities = read("capabilities.xml");
        const std::string brix = "<psf:Option name=\"ns0000:Brix\">";
        capabilities.insert(capabilities.find(brix), "<psf:Option name=\"ns0000:Pclxl\"></psf:Option>");
        m_driver.Write("capabilities.xml", capabilities);
        m_driver.Write("brix.ini", read("brix.ini"));
        m_driver.Write("brix-defaultticket.xml", read("brix-defaultticket.xml"));
        platform::PrinterDriverRecord record;
        record.printerName = L"Foldwright Printer";
        record.driverName = L"Brix";
        record.driverPath = (m_driver.Path() / "libinkforge.so").wstring();
        record.dataFile = (m_driver.Path() / "capabilities.xml").wstring();
        record.dependentFiles = {(m_driver.Path() / "brix.ini").wstring()};
        return platform::RegisterPrinter(record);
    }

    bool m_withPclxl = false;
    TempFolder m_driver;
    HANDLE m_printer = nullptr;
    CComPtr<foldwright::LayoutXpsFilter> m_filter;
    CComPtr<fakes::Provider> m_provider;
    CComPtr<Consumer> m_consumer;
    CComPtr<fakes::Communicator> m_communicator;
    CComPtr<fakes::PropertyBag> m_bag;
    CComPtr<fakes::ManagerControl> m_control;
};

// A page rendered by mutool at 96 dpi, grey levels.
struct Rendering {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;

    bool IsDark(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)] < 128; }
    // Dark pixels inside [x0, x1) x [y0, y1).
    int DarkCount(int x0, int y0, int x1, int y1) const
    {
        int count = 0;
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x) count += IsDark(x, y) ? 1 : 0;
        return count;
    }
};

enum class Renderer { Mutool, Xpstopng };

// Renders page n (1-based) of the package the consumer received at 96 dpi,
// by mutool or by xpstopng (whose PNG mutool then turns into grey pixels 1:1).
inline Rendering RenderSent(const std::vector<host::package::SentPart>& sent, int page,
                            Renderer renderer = Renderer::Mutool)
{
    TempFolder folder;
    std::filesystem::path xps = folder.Write("out.xps", host::package::WritePackage(sent, "out.xps"));
    std::filesystem::path pgm = folder.Path() / "page.pgm";
    const std::string number = std::to_string(page);
    std::string source = "'" + xps.string() + "' " + number;
    if (renderer == Renderer::Xpstopng) {
        const std::string prefix = (folder.Path() / "page").string();
        std::string command = "xpstopng -r 96 -f " + number + " -l " + number + " '" + xps.string() + "' '" +
                              prefix + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return Rendering();
        source = "'" + prefix + "-" + number + ".png'";
    }
    std::string command = "mutool draw -q -r 96 -c gray -o '" + pgm.string() + "' " + source + " >/dev/null 2>&1";
    Rendering result;
    if (std::system(command.c_str()) != 0) return result;
    std::ifstream file(pgm, std::ios::binary);
    std::string magic;
    int max = 0;
    file >> magic >> result.width >> result.height >> max;
    file.get();
    result.pixels.resize(size_t(result.width) * size_t(result.height));
    file.read(reinterpret_cast<char*>(result.pixels.data()), std::streamsize(result.pixels.size()));
    return result;
}

}  // namespace foldwrighttest
