// Runs sheetguard's filter over parts built in memory and keeps what it sent.
#pragma once

#include "../xps/FakeConsumer.h"
#include "SheetguardTickets.h"

#include "../foundation/Fakes.h"
#include "../foundation/TempFolder.h"
#include "../xps/FakeProvider.h"
#include "../xps/TicketFixtures.h"

#include "host/package/PackageWriter.h"
#include "host/parts/ContentTypes.h"
#include "host/parts/Parts.h"
#include "sheetguard/PageValidateXpsFilter.h"

#include <atlbase.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace sheetguardtest {

const host::parts::XpsFlavour Xps = host::parts::XpsFlavour::Microsoft;

using Consumer = fakes::Consumer;

template <class T>
CComPtr<T> Query(IUnknown* part)
{
    CComPtr<T> typed;
    if (part) part->QueryInterface(__uuidof(T), reinterpret_cast<void**>(&typed));
    return typed;
}

inline std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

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
    part.Attach(host::parts::CreateContentPart(host::parts::PartKind::PrintTicket, uri, host::parts::contenttype::kPrintTicket,
                                               Xps, std::make_shared<const std::string>(xml)));
    return Query<IPartPrintTicket>(part);
}

// A fixed page of the size with one black rectangle at (x, y, w, h).
inline std::string PageMarkup(double width, double height, double x, double y, double w, double h)
{
    char text[1024];
    std::snprintf(text, sizeof text,
                  "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"%.2f\" Height=\"%.2f\" "
                  "xml:lang=\"en-US\"><Path Fill=\"#FF000000\" Data=\"M %.2f,%.2f L %.2f,%.2f L %.2f,%.2f L %.2f,%.2f Z\"/>"
                  "</FixedPage>",
                  width, height, x, y, x + w, y, x + w, y + h, x, y + h);
    return text;
}

// A4 in 1/96 inch.
constexpr double A4Width = 210000.0 / 25400.0 * 96.0;
constexpr double A4Height = 297000.0 / 25400.0 * 96.0;

// The embedded driver package, with its capabilities also describing the
// output paper, so that the ticket merge keeps a JobOutputPaperSize.
inline HANDLE RegisterPrinterWithOutputPaper(const TempFolder& folder, const std::wstring& name)
{
    std::filesystem::path source = std::filesystem::path(BRIX_SOURCE_DIR) / "driver" / "default";
    for (const char* file : {"brix.ini", "brix-defaultticket.xml"})
        std::filesystem::copy_file(source / file, folder.Path() / file,
                                   std::filesystem::copy_options::overwrite_existing);
    std::ifstream in(source / "capabilities.xml", std::ios::binary);
    std::string capabilities((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string feature =
        "<psf:Feature name=\"ns0000:JobOutputPaperSize\"><psf:Property name=\"psf:SelectionType\">"
        "<psf:Value xsi:type=\"xsd:QName\">psk:PickOne</psf:Value></psf:Property>";
    for (const char* option : {"SameAsPaperSize", "ISOA4", "ISOA5", "NorthAmericaLetter"})
        feature += std::string("<psf:Option name=\"ns0000:") + option + "\"/>";
    feature += "</psf:Feature>";
    capabilities.insert(capabilities.rfind("</psf:PrintCapabilities>"), feature);
    folder.Write("capabilities.xml", capabilities);
    std::wstring path = Wide(folder.Path().string());
    platform::PrinterDriverRecord record;
    record.printerName = name;
    record.driverName = L"Brix";
    record.driverPath = path + L"/libinkforge.so";
    record.dataFile = path + L"/capabilities.xml";
    record.dependentFiles = {path + L"/brix.ini"};
    return platform::RegisterPrinter(record);
}

class FilterHarness : public ::testing::Test {
protected:
    void SetUp() override
    {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        m_printer = RegisterPrinterWithOutputPaper(m_driver, L"Sheetguard Printer");
        m_filter.Attach(new sheetguard::PageValidateXpsFilter);
        m_provider.Attach(new fakes::Provider);
        m_consumer.Attach(new Consumer);
        m_communicator.Attach(new fakes::Communicator);
        m_communicator->m_pReader = static_cast<IXpsDocumentProvider*>(m_provider);
        m_communicator->m_pWriter = static_cast<IXpsDocumentConsumer*>(m_consumer);
        m_bag.Attach(new fakes::PropertyBag);
        m_bag->SetHandle(L"PrinterHandle", m_printer);
        m_bag->SetHandle(L"UserSecurityToken", reinterpret_cast<HANDLE>(0x77));
        m_bag->SetText(L"PrinterName", L"Sheetguard Printer");
        m_control.Attach(new fakes::ManagerControl);
    }
    void TearDown() override
    {
        m_filter.Release();
        platform::UnregisterPrinter(m_printer);
        CoUninitialize();
    }

    // The user's ticket, then the sequence with the job ticket.
    void StartJob(const std::string& userFeatures, const std::string& jobFeatures)
    {
        CComPtr<IPrintReadStreamFactory> factory;
        host::parts::CreateReadStreamFactory(std::make_shared<const std::string>(Ticket(userFeatures)), &factory);
        m_bag->SetObject(L"PerUserPrintTicket", factory);
        ASSERT_EQ(m_filter->InitializeFilter(m_communicator, m_bag, m_control), S_OK);
        m_provider->Add(host::parts::CreateXpsDocument(Xps));
        IFixedDocumentSequence* sequence = host::parts::CreateDocumentSequence(L"/FixedDocSeq.fdseq", Xps);
        if (!jobFeatures.empty()) sequence->SetPrintTicket(TicketPart(L"/Metadata/Job_PT.xml", Ticket(jobFeatures)));
        m_provider->Add(sequence);
    }
    // A document; no ticket part when features is empty.
    IFixedDocument* AddDocument(int number, const std::string& features)
    {
        std::wstring folder = L"/Documents/" + std::to_wstring(number);
        IFixedDocument* document = host::parts::CreateFixedDocument(folder + L"/FixedDoc.fdoc", Xps);
        if (!features.empty()) document->SetPrintTicket(TicketPart(folder + L"/Metadata/Doc_PT.xml", Ticket(features)));
        m_provider->Add(document);
        return document;
    }
    IFixedPage* AddPage(int document, int number, const std::string& markup, const std::string& features)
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
        return page;
    }
    void Run() { ASSERT_EQ(m_filter->StartOperation(), S_OK); }

    std::vector<IFixedPage*> SentPages()
    {
        std::vector<IFixedPage*> pages;
        for (auto& sent : m_consumer->sent)
            if (sent.kind == host::package::SentKind::Page) pages.push_back(Query<IFixedPage>(sent.part));
        return pages;
    }
    template <class TPart>
    static std::string TicketUri(TPart* part)
    {
        CComPtr<IPartPrintTicket> ticket;
        if (FAILED(part->GetPrintTicket(&ticket)) || !ticket) return "";
        return UriOf(ticket);
    }
    template <class TPart>
    static CComPtr<IXMLDOMDocument2> TicketOf(TPart* part)
    {
        CComPtr<IPartPrintTicket> ticket;
        if (FAILED(part->GetPrintTicket(&ticket)) || !ticket) return nullptr;
        std::string content;
        EXPECT_EQ(host::parts::ReadPartContent(ticket, &content), S_OK);
        return Load(content);
    }
    static std::string Markup(IFixedPage* page)
    {
        std::string content;
        EXPECT_EQ(host::parts::ReadPartContent(page, &content), S_OK);
        return content;
    }

    TempFolder m_driver;
    HANDLE m_printer = nullptr;
    CComPtr<sheetguard::PageValidateXpsFilter> m_filter;
    CComPtr<fakes::Provider> m_provider;
    CComPtr<Consumer> m_consumer;
    CComPtr<fakes::Communicator> m_communicator;
    CComPtr<fakes::PropertyBag> m_bag;
    CComPtr<fakes::ManagerControl> m_control;
};

// A page rendered by mutool: its size and the box of its dark pixels.
struct Rendering {
    int width = 0, height = 0;
    int left = -1, top = -1, right = -1, bottom = -1;  // inclusive pixel box
};

// The parts as they would be sent, by their kinds.
inline std::vector<host::package::SentPart> AsSent(const std::deque<IUnknown*>& parts)
{
    std::vector<host::package::SentPart> sent;
    for (IUnknown* part : parts) {
        host::package::SentKind kind = Query<IFixedPage>(part)               ? host::package::SentKind::Page
                                       : Query<IFixedDocument>(part)         ? host::package::SentKind::Document
                                       : Query<IFixedDocumentSequence>(part) ? host::package::SentKind::Sequence
                                       : Query<IXpsDocument>(part)           ? host::package::SentKind::XpsDocument
                                                                             : host::package::SentKind::Unknown;
        sent.push_back({kind, CComPtr<IUnknown>(part)});
    }
    return sent;
}

// The two renderers the pages are checked with.
enum class Renderer { Mutool, Xpstopng };

// Reads a binary PGM and finds the box of its dark pixels.
inline Rendering ReadPgm(const std::filesystem::path& pgm)
{
    Rendering result;
    std::ifstream file(pgm, std::ios::binary);
    std::string magic;
    int max = 0;
    file >> magic >> result.width >> result.height >> max;
    if (!file || magic != "P5" || result.width <= 0 || result.height <= 0) return Rendering();
    file.get();
    std::vector<unsigned char> pixels(size_t(result.width) * size_t(result.height));
    file.read(reinterpret_cast<char*>(pixels.data()), std::streamsize(pixels.size()));
    for (int y = 0; y < result.height; ++y)
        for (int x = 0; x < result.width; ++x) {
            if (pixels[size_t(y) * size_t(result.width) + size_t(x)] >= 128) continue;
            if (result.left < 0 || x < result.left) result.left = x;
            if (result.top < 0 || y < result.top) result.top = y;
            if (x > result.right) result.right = x;
            if (y > result.bottom) result.bottom = y;
        }
    return result;
}

// Renders page n (1-based) of the package the parts make at 96 dpi; an empty
// rendering when the renderer fails.
inline Rendering RenderSent(const std::vector<host::package::SentPart>& sent, int page,
                            Renderer renderer = Renderer::Mutool)
{
    TempFolder folder;
    std::string xps = folder.Write("out.xps", host::package::WritePackage(sent, "out.xps")).string();
    std::string pgm = (folder.Path() / "page.pgm").string();
    std::string number = std::to_string(page);
    std::string source = "'" + xps + "' " + number;
    if (renderer == Renderer::Xpstopng) {
        // xpstopng writes <prefix>-<n>.png; mutool turns it into gray pixels 1:1.
        std::string prefix = (folder.Path() / "page").string();
        std::string command = "xpstopng -r 96 -f " + number + " -l " + number + " '" + xps + "' '" + prefix +
                              "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return Rendering();
        source = "'" + prefix + "-" + number + ".png'";
    }
    std::string command = "mutool draw -q -r 96 -c gray -o '" + pgm + "' " + source + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return Rendering();
    return ReadPgm(pgm);
}

}  // namespace sheetguardtest
