// sheetguard's fixture on the shared part-filter harness.
#pragma once

#include "PartFilterHarness.h"
#include "SheetguardTickets.h"

#include "sheetguard/PageValidateXpsFilter.h"

namespace sheetguardtest {

using filtertest::A4Height;
using filtertest::A4Width;
using filtertest::AsSent;
using filtertest::Consumer;
using filtertest::Query;
using filtertest::Renderer;
using filtertest::RenderSent;
using filtertest::Rendering;
using filtertest::TicketPart;
using filtertest::UriOf;
using filtertest::Wide;
using filtertest::Xps;

// A fixed page of the size with one black rectangle at (x, y, w, h).
inline std::string PageMarkup(double width, double height, double x, double y, double w, double h)
{
    return filtertest::FixedPage(width, height, filtertest::Rect(x, y, x + w, y + h));
}

// The embedded driver package, with its capabilities also describing the
// output paper, so that the ticket merge keeps a JobOutputPaperSize.
inline HANDLE RegisterPrinterWithOutputPaper(const TempFolder& folder, const std::wstring& name)
{
    std::string capabilities = filtertest::DriverFile("capabilities.xml");
    std::string feature =
        "<psf:Feature name=\"ns0000:JobOutputPaperSize\"><psf:Property name=\"psf:SelectionType\">"
        "<psf:Value xsi:type=\"xsd:QName\">psk:PickOne</psf:Value></psf:Property>";
    for (const char* option : {"SameAsPaperSize", "ISOA4", "ISOA5", "NorthAmericaLetter"})
        feature += std::string("<psf:Option name=\"ns0000:") + option + "\"/>";
    feature += "</psf:Feature>";
    // The driver's own capabilities may describe it already.
    if (capabilities.find("name=\"ns0000:JobOutputPaperSize\"") == std::string::npos)
        capabilities.insert(capabilities.rfind("</psf:PrintCapabilities>"), feature);
    return filtertest::RegisterPrinterWithCapabilities(folder, name, capabilities);
}

class FilterHarness : public filtertest::PartFilterTest<sheetguard::PageValidateXpsFilter> {
protected:
    std::wstring PrinterName() const override { return L"Sheetguard Printer"; }
    HANDLE RegisterPrinter() override { return RegisterPrinterWithOutputPaper(m_driver, PrinterName()); }

    void Run() { ASSERT_EQ(PartFilterTest::Run(), S_OK); }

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
        return Load(filtertest::Contents(ticket));
    }

    TempFolder m_driver;
};

}  // namespace sheetguardtest
