/*
 * Wraps a print job in PJL. StartDocument writes the header to the shared stream before the next
 * link starts, and EndDocument lets the next link finish before it writes the trailer, so the page
 * data lies between the two. The header consists of mandatory items, then optional ones, then the
 * command that enters the page language. Page calls are not overridden and go straight to the next
 * link.
 */
#include "inkforge/rasterfilter/PjlRasterFilter.h"

#include "base/exception/ErrorText.h"
#include "base/exception/NotSupportedException.h"
#include "base/pjl/PjlStream.h"

#include <stdexcept>

namespace inkforge {
namespace rasterfilter {

namespace {

// Lines every header has: a configuration that refuses one of them is broken.
void WriteMandatoryItems(base::pjl::PjlStream& pjl, const IPjlConfiguration& c, const SYSTEMTIME& now)
{
    pjl.WriteUel();
    pjl.WriteJobMode();
    // Set before the document, user and computer names, which are strings.
    pjl.SetStringCodeSet(c.GetStringCodeSet());
    pjl.WriteDateTime(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
    pjl.WriteDocumentName(c.GetDocumentName());
    pjl.WriteLoginUserName(c.GetLoginUserName());
    pjl.WriteJobOwnerName(c.GetJobOwnerName());
    pjl.WriteJobOwnerPassword(c.GetJobOwnerPassword());
    pjl.WriteComputerName(c.GetComputerName());
    pjl.WriteCopies(c.GetCopies(), c.GetCollateType());
    pjl.WriteColorMode(c.GetColorMode());
    pjl.WriteSetNumber(L"RESOLUTION", std::uint16_t(c.GetResolution()));
    pjl.WriteSetNumber(L"BITSPERPIXEL", c.GetBitsPerPixel());
    pjl.WriteDecomposeMode(c.GetDecomposeMode());
    pjl.WriteTray(c.GetPaperType(), c.GetTrayIndex());
    pjl.WriteSubstituteTray(c.GetSubstituteTray());
    pjl.WriteOutputBin(c.GetOutputBin());
    pjl.WritePageOrder(c.GetPageOrder());
}

// An item the printer model may lack: refused, it is left out.
template <class Write>
void WriteOptionalItem(Write write)
{
    // Only NotSupportedException is swallowed; another error, such as a failing stream, still
    // leaves the header unfinished and reaches the caller.
    try {
        write();
    } catch (const base::exception::NotSupportedException&) {
    }
}

void WriteOptionalItems(base::pjl::PjlStream& pjl, const IPjlConfiguration& c)
{
    // Each item has its own call, so a refused one does not take the following ones with it. The
    // getter runs inside the lambda, so its refusal is caught as well.
    WriteOptionalItem([&] { pjl.WriteLetterHeadDuplex(c.GetLetterHeadDuplex()); });
    WriteOptionalItem([&] { pjl.WriteTrappingMode(c.GetTrappingMode()); });
    WriteOptionalItem([&] { pjl.WriteEdgeEnhanceMode(c.GetEdgeEnhanceMode()); });
    WriteOptionalItem([&] { pjl.WriteObjectDftValues(c.GetObjectDftValues()); });
    WriteOptionalItem([&] { pjl.WriteJobAttributeList(c.GetOptionalJobAttributes()); });
    WriteOptionalItem([&] { pjl.WriteSetList(c.GetOptionalSetCommands()); });
}

}  // namespace

PjlRasterFilter::PjlRasterFilter(IRasterFilter* pNext, std::ostream& output, const IPjlConfiguration& configuration)
    : RasterDecorator(pNext), m_output(output), m_configuration(configuration)
{
}

bool PjlRasterFilter::StartDocument()
{
    WriteJobHeader();
    return m_pNext->StartDocument();
}

bool PjlRasterFilter::EndDocument()
{
    // The result is kept while the trailer is written. If the next link throws, no trailer
    // follows.
    bool result = m_pNext->EndDocument();
    WriteJobTrailer();
    return result;
}

SYSTEMTIME PjlRasterFilter::GetLocalDateTime() const
{
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    return now;
}

void PjlRasterFilter::WriteJobHeader()
{
    // Read once, so that all date and time fields come from the same moment.
    SYSTEMTIME now = GetLocalDateTime();
    base::pjl::PjlStream pjl(m_output);
    try {
        WriteMandatoryItems(pjl, m_configuration, now);
    } catch (const base::exception::NotSupportedException&) {
        // Turned into a logic_error so that a refused mandatory item is not mistaken for a missing
        // optional feature further up.
        BASE_THROW(std::logic_error,
                   "IPjlConfiguration's function which should not throw NotSupportedException throws that.");
    }
    WriteOptionalItems(pjl, m_configuration);
    // Must stay last: what follows it in the stream is read as page data, no longer as PJL.
    pjl.WriteEnterLanguage(m_configuration.GetEnterLanguage());
    m_output.flush();
}

void PjlRasterFilter::WriteJobTrailer()
{
    base::pjl::PjlStream pjl(m_output);
    pjl.WriteUel();
    // Gives the line "@PJL EOJ" ended by a carriage return and a line feed.
    pjl.WriteFormat(L"@PJL %s\r\n", L"EOJ");
    m_output.flush();
}

}  // namespace rasterfilter
}  // namespace inkforge
