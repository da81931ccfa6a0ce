// A job driven through the N-up filter: a printer of the default driver
// package, the job ticket, parts handed in by a fake provider and the parts it
// sends caught by a recording consumer; sent sheets rendered by mutool.
#pragma once

#include "../foundation/Fakes.h"
#include "../xps/FakeConsumer.h"
#include "../xps/FakeProvider.h"
#include "../xps/TicketFixtures.h"

#include "host/package/PackageWriter.h"
#include "host/parts/Parts.h"
#include "tilepress/NupXpsFilter.h"

#include <atlbase.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>
#include <sstream>
#include <string>
#include <vector>

namespace nup_test {

const host::parts::XpsFlavour Xps = host::parts::XpsFlavour::Microsoft;
const char* const FrameworkUri = "http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";
const char* const KeywordsUri = "http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords";
const char* const PrivateUri = "http://schemas.brixdriver.local/2010/printing/printschemakeywords";

// The object's interface I, or null.
template <class I>
CComPtr<I> As(IUnknown* object)
{
    CComPtr<I> typed;
    if (object) object->QueryInterface(__uuidof(I), reinterpret_cast<void**>(&typed.p));
    return typed;
}

inline std::string TicketOf(const std::string& features)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><psf:PrintTicket xmlns:psf=\"") + FrameworkUri +
           "\" xmlns:psk=\"" + KeywordsUri + "\" xmlns:ns0000=\"" + PrivateUri +
           "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" version=\"1\">" +
           features + "</psf:PrintTicket>";
}

inline std::string NupFeature(const std::string& keyword, int pages)
{
    return "<psf:Feature name=\"psk:" + keyword + "\"><psf:Option><psf:ScoredProperty name=\"psk:PagesPerSheet\">"
           "<psf:Value xsi:type=\"xsd:integer\">" + std::to_string(pages) +
           "</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>";
}

inline std::string Option(const std::string& feature, const std::string& option)
{
    return "<psf:Feature name=\"" + feature + "\"><psf:Option name=\"" + option + "\"/></psf:Feature>";
}

using Consumer = fakes::Consumer;

// One page of a document: its size and the markup inside the root.
struct PageSpec {
    float width, height;
    std::string content;
    std::string rootAttributes;
};

inline std::string Number(float value)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

inline std::string PageMarkup(const PageSpec& page)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" "
           "Width=\"" + Number(page.width) + "\" Height=\"" + Number(page.height) + "\" xml:lang=\"en-US\"" +
           page.rootAttributes + ">" + page.content + "</FixedPage>";
}

inline std::string Rect(float left, float top, float right, float bottom, const std::string& fill)
{
    return "<Path Data=\"M " + Number(left) + "," + Number(top) + " L " + Number(right) + "," + Number(top) + " " +
           Number(right) + "," + Number(bottom) + " " + Number(left) + "," + Number(bottom) + " Z\" Fill=\"" + fill +
           "\"/>";
}

// A pixel map read from mutool's binary PPM output.
struct Image {
    int width = 0, height = 0;
    std::string pixels;
    // {r, g, b} at (x, y).
    std::vector<int> At(int x, int y) const
    {
        size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
        if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
        return {int((unsigned char)pixels[at]), int((unsigned char)pixels[at + 1]), int((unsigned char)pixels[at + 2])};
    }
};

inline bool ReadPpm(const std::string& path, Image* image)
{
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    file >> magic >> image->width >> image->height >> maximum;
    if (!file || magic != "P6" || maximum != 255) return false;
    file.get();
    image->pixels.assign(size_t(image->width) * size_t(image->height) * 3, '\0');
    file.read(&image->pixels[0], std::streamsize(image->pixels.size()));
    return bool(file);
}

// Renders every page of the package at the resolution (96 = one pixel per
// fixed-page unit) into images, in page order.
inline std::vector<Image> Render(const std::string& package, const std::string& folder, int dpi)
{
    std::string xps = folder + "/out.xps";
    std::ofstream(xps, std::ios::binary) << package;
    if (const char* keep = std::getenv("NUP_TEST_KEEP")) std::ofstream(keep, std::ios::binary) << package;
    std::string command = "mutool draw -q -F pnm -c rgb -r " + std::to_string(dpi) + " -o " + folder + "/page%d.pnm " + xps +
                          " >/dev/null 2>&1";
    std::vector<Image> images;
    if (std::system(command.c_str()) != 0) return images;
    for (int page = 1;; ++page) {
        Image image;
        if (!ReadPpm(folder + "/page" + std::to_string(page) + ".pnm", &image)) break;
        images.push_back(image);
        std::remove((folder + "/page" + std::to_string(page) + ".pnm").c_str());
    }
    return images;
}

class NupFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_printer = fixtures::RegisterDefaultPrinter(L"Nup Printer");
        m_filter.Attach(new tilepress::NupXpsFilter);
        m_provider.Attach(new fakes::Provider);
        m_consumer.Attach(new Consumer);
        m_communicator.Attach(new fakes::Communicator);
        m_communicator->m_pReader = static_cast<IXpsDocumentProvider*>(m_provider);
        m_communicator->m_pWriter = static_cast<IXpsDocumentConsumer*>(m_consumer);
        m_bag.Attach(new fakes::PropertyBag);
        m_bag->SetHandle(L"PrinterHandle", m_printer);
        m_bag->SetHandle(L"UserSecurityToken", reinterpret_cast<HANDLE>(0x77));
        m_bag->SetText(L"PrinterName", L"Nup Printer");
        m_control.Attach(new fakes::ManagerControl);
    }
    void TearDown() override
    {
        m_filter.Release();
        platform::UnregisterPrinter(m_printer);
    }

    // The job ticket the pipeline hands the filter.
    void SetJobTicket(const std::string& features)
    {
        CComPtr<IPrintReadStreamFactory> factory;
        host::parts::CreateReadStreamFactory(std::make_shared<const std::string>(TicketOf(features)), &factory);
        m_bag->SetObject(L"PerUserPrintTicket", factory);
    }

    void AddStart()
    {
        m_provider->Add(host::parts::CreateXpsDocument(Xps));
        m_provider->Add(host::parts::CreateDocumentSequence(L"/FixedDocSeq.fdseq", Xps));
    }
    IFixedDocument* AddDocument(const std::string& ticketFeatures = "")
    {
        ++m_documents;
        IFixedDocument* document = host::parts::CreateFixedDocument(
            L"/Documents/" + std::to_wstring(m_documents) + L"/FixedDoc.fdoc", Xps);
        if (!ticketFeatures.empty()) {
            CComPtr<IUnknown> ticket;
            ticket.Attach(host::parts::CreateContentPart(
                host::parts::PartKind::PrintTicket, L"/Documents/" + std::to_wstring(m_documents) + L"/Ticket.xml",
                host::parts::contenttype::kPrintTicket, Xps,
                std::make_shared<const std::string>(TicketOf(ticketFeatures))));
            CComPtr<IPartPrintTicket> typed = As<IPartPrintTicket>(ticket);
            document->SetPrintTicket(typed);
        }
        m_provider->Add(document);
        return document;
    }
    IFixedPage* AddPage(const PageSpec& spec)
    {
        ++m_pages;
        IUnknown* part = host::parts::CreateContentPart(
            host::parts::PartKind::Page, L"/Documents/1/Pages/" + std::to_wstring(m_pages) + L".fpage",
            host::parts::contenttype::kFixedPage, Xps, std::make_shared<const std::string>(PageMarkup(spec)));
        m_provider->Add(part);
        CComPtr<IFixedPage> page = As<IFixedPage>(part);
        return page;  // the provider keeps the reference
    }

    HRESULT Run()
    {
        HRESULT hr = m_filter->InitializeFilter(m_communicator, m_bag, m_control);
        if (FAILED(hr)) return hr;
        return m_filter->StartOperation();
    }

    std::vector<host::package::SentKind> SentKinds() const
    {
        std::vector<host::package::SentKind> kinds;
        for (const auto& part : m_consumer->sent) kinds.push_back(part.kind);
        return kinds;
    }
    // The markup of every sent page, in send order.
    std::vector<std::string> SentPages() const
    {
        std::vector<std::string> pages;
        for (const auto& part : m_consumer->sent) {
            if (part.kind != host::package::SentKind::Page) continue;
            CComPtr<IPartBase> base = As<IPartBase>(part.part);
            std::string content;
            host::parts::ReadPartContent(base, &content);
            pages.push_back(content);
        }
        return pages;
    }
    std::vector<Image> RenderSent(int dpi = 96)
    {
        std::string package = host::package::WritePackage(m_consumer->sent, "nup test");
        return Render(package, m_folder.Path().string(), dpi);
    }

    HANDLE m_printer = nullptr;
    int m_documents = 0;
    int m_pages = 0;
    CComPtr<tilepress::NupXpsFilter> m_filter;
    CComPtr<fakes::Provider> m_provider;
    CComPtr<Consumer> m_consumer;
    CComPtr<fakes::Communicator> m_communicator;
    CComPtr<fakes::PropertyBag> m_bag;
    CComPtr<fakes::ManagerControl> m_control;
    TempFolder m_folder;
};

}  // namespace nup_test
