// foldwright's fixture on the shared part-filter harness, with its ticket
// features.
#pragma once

#include "PartFilterHarness.h"

#include "foldwright/LayoutXpsFilter.h"

namespace foldwrighttest {

using filtertest::A4Height;
using filtertest::A4Width;
using filtertest::Consumer;
using filtertest::Feature;
using filtertest::PageMarkup;
using filtertest::Query;
using filtertest::Renderer;
using filtertest::RenderSent;
using filtertest::Rendering;
using filtertest::Ticket;
using filtertest::TicketPart;
using filtertest::UriOf;
using filtertest::Xps;

// Returns a fragment to be placed inside an Option. The names go in verbatim as one string value,
// so they must already be valid XML text.
inline std::string NameList(const std::string& property, const std::string& names)
{
    return "<psf:Property name=\"ns0000:" + property + "\"><psf:Value xsi:type=\"xsd:string\">" + names +
           "</psf:Value></psf:Property>";
}

// Takes the option without its prefix: "OneSided" becomes psk:OneSided. Pass another feature name
// to set duplex at a scope other than the whole job.
inline std::string Duplex(const std::string& option, const std::string& feature = "psk:JobDuplexAllDocumentsContiguously")
{
    return Feature(feature, "psk:" + option);
}

inline std::string InputBin(const std::string& bin) { return Feature("psk:PageInputBin", "psk:" + bin); }
inline std::string Booklet(const std::string& option) { return Feature("ns0000:JobBooklet", "ns0000:" + option); }
inline std::string Poster(const std::string& option) { return Feature("ns0000:JobPoster", "ns0000:" + option); }
// The option keeps its leading underscore, as in "_2X2", which yields four sheets for each page.
inline std::string PosterSize(const std::string& option)
{
    return Feature("ns0000:JobPosterSize", "ns0000:" + option);
}
inline std::string CropLines(const std::string& option)
{
    return Feature("ns0000:JobPrintCropLines", "ns0000:" + option);
}

// Tests call StartJob, then AddDocument and AddPages, and finally Run.
class FilterHarness : public filtertest::PartFilterTest<foldwright::LayoutXpsFilter> {
protected:
    std::wstring PrinterName() const override { return L"Foldwright Printer"; }
    // The default package; with m_withPclxl its capabilities also offer the
    // Pclxl output language.
    HANDLE RegisterPrinter() override
    {
        // The flag is read only here, so a test must set it before the printer is registered.
        if (!m_withPclxl) return PartFilterTest::RegisterPrinter();
        std::string capabilities = filtertest::DriverFile("capabilities.xml");
        const std::string brix = "<psf:Option name=\"ns0000:Brix\">";
        // Inserted directly before the Brix option, so both belong to the same feature. If that
        // exact text is absent, find returns npos and insert throws std::out_of_range.
        capabilities.insert(capabilities.find(brix), "<psf:Option name=\"ns0000:Pclxl\"></psf:Option>");
        return filtertest::RegisterPrinterWithCapabilities(m_driver, PrinterName(), capabilities);
    }

    // An empty user ticket, then the sequence with the job ticket.
    void StartJob(const std::string& jobFeatures) { PartFilterTest::StartJob("", jobFeatures); }
    // Pages of A4 with a mark named "P<n>" in the top-left quarter.
    void AddPages(int document, int first, int count, const std::string& features = "")
    {
        // Numbers run from first to first + count - 1: AddPages(2, 4, 2) adds P4 and P5 to
        // document 2. Continuing the numbering across documents keeps the mark names unique.
        for (int number = first; number < first + count; ++number)
            AddPage(document, number, PageMarkup(A4Width, A4Height, 40, 40, 200, 300, "P" + std::to_string(number)),
                    features);
    }

    bool m_withPclxl = false;
    // A member, so the folder object lives as long as the fixture that registers a printer from
    // it.
    TempFolder m_driver;
};

}  // namespace foldwrighttest
