// Ticket loading plus the handler's queries and a merge onto the built-in ticket.
#include "base/xml/XmlMarger.h"
#include "base/xml/XmlUtility.h"
#include "base/xps/printschema/DefaultPrintTicket.h"
#include "base/xps/printschema/MediaSizeData.h"
#include "base/xps/printschema/PrintTicketStructureComparator.h"

#include <cstdint>
#include <exception>
#include <string>

using namespace base::xps::printschema;

namespace {

// Runs the handler's lookups on the ticket and also changes it: the media size is written back and
// PageScaling removed. The merge that follows therefore sees the altered ticket, or a partly
// altered one if a call throws midway.
void Query(IXMLDOMDocument2* ticket)
{
    PrintTicketHandler handler(ticket);
    std::wstring text;
    int value = 0;
    handler.GetOptionName(L"PageMediaSize", &text, 0, 0);
    handler.GetPropertyInteger(L"JobCompress", L"Threshold", &value, 2, 2);
    handler.GetScoredPropertyInteger(L"PageScaling", L"ScaleWidth", &value, 0);
    CComBSTR parameter;
    handler.GetParameterInitValue(L"JobCopiesAllDocuments", &parameter);
    MediaSizeData media(*FindMediaSizeById(MediaSizeSchema::ISOA4));
    media.ReadFrom(ticket);
    media.WriteTo(ticket, Scope::Page);
    handler.RemoveFeature(L"PageScaling", 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The comma expression drops the HRESULT and yields true, so COM is initialised once, on the
    // first input.
    static bool initialised = (CoInitializeEx(nullptr, COINIT_MULTITHREADED), true);
    (void)initialised;
    std::wstring text;
    // Builds each character from two bytes, low byte first: 3C 00 becomes '<'. An odd last byte is
    // ignored.
    for (size_t i = 0; i + 1 < size; i += 2) text += wchar_t(data[i] | (data[i + 1] << 8));
    try {
        CComPtr<IXMLDOMDocument2> ticket;
        base::xml::XmlUtility::LoadXml(text.c_str(), &ticket);
        // Has its own try block so that a failed query does not keep the ticket from being merged.
        try {
            Query(ticket);
        } catch (const std::exception&) {
        }
        CComPtr<IXMLDOMDocument2> receiver;
        receiver.Attach(LoadBuiltInPrintTicket());
        PrintTicketStructureComparator comparator;
        base::xml::XmlMarger(comparator).Merge(ticket, receiver);
        base::xml::XmlUtility::SaveToString(receiver);
    } catch (const std::exception&) {
    }
    return 0;
}
