/*
 * Supplies the print ticket that holds when nothing else is specified, either from a file or from
 * text compiled into the program. The DriverInfo overload only looks up the path and hands it to
 * the path overload, which decides between the two sources. An empty path, an absent file and a
 * file whose loading throws all lead to LoadBuiltInPrintTicket. The functions share no state
 * besides the constant text, so each call parses anew and yields a document of its own that the
 * caller must release.
 */
#include "base/xps/printschema/DefaultPrintTicket.h"

#include "base/xml/XmlUtility.h"

#include <windows.h>

#include <filesystem>

namespace base {
namespace xps {
namespace printschema {

// The adjacent literals join into one string, so a missing quote or closing tag in any line spoils
// the whole ticket. The header's extern declaration gives this pointer external linkage; a const
// at namespace scope would otherwise be visible in this source file only. It points to a literal
// and is set before any run-time initializer, so code that runs while the module loads can use it.
// DlutContentTypeData::ReadParameters throws when it cannot read Image, Text or Graphics, so all
// three belong in the DlutIndex option even though each is 0. The alignment 8 lies within the 1 to
// 127 that CompressData keeps.
const wchar_t* const BuiltInPrintTicketText =
    L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    L"<psf:PrintTicket xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" version=\"1\">\n"
    L"  <psf:Feature name=\"ns0000:JobPaperSizeMismatchSetting\">\n"
    L"    <psf:Option name=\"ns0000:Error\"/>\n"
    L"  </psf:Feature>\n"
    L"  <psf:Feature name=\"psk:PageScaling\">\n"
    L"    <psf:Option name=\"psk:FitApplicationMediaSizeToPageMediaSize\"/>\n"
    L"  </psf:Feature>\n"
    L"  <psf:Feature name=\"ns0000:JobIcmMode\">\n"
    L"    <psf:Option name=\"ns0000:BxAcct\"/>\n"
    L"  </psf:Feature>\n"
    L"  <psf:Feature name=\"ns0000:JobCompress\">\n"
    L"    <psf:Option name=\"ns0000:Type1\">\n"
    L"      <psf:Property name=\"ns0000:Threshold\">\n"
    L"        <psf:Value xsi:type=\"xsd:integer\">1073741824</psf:Value>\n"
    L"      </psf:Property>\n"
    L"      <psf:Property name=\"ns0000:AlignementBytes\">\n"
    L"        <psf:Value xsi:type=\"xsd:integer\">8</psf:Value>\n"
    L"      </psf:Property>\n"
    L"    </psf:Option>\n"
    L"  </psf:Feature>\n"
    L"  <psf:Feature name=\"ns0000:PagePrintableMediaSize\">\n"
    L"    <psf:Option name=\"ns0000:PrintableMediaSize\">\n"
    L"      <psf:Property name=\"ns0000:MinWidth\">\n"
    L"        <psf:Value xsi:type=\"xsd:integer\">0</psf:Value>\n"
    L"      </psf:Property>\n"
    L"      <psf:Property name=\"ns0000:MinHeight\">\n"
    L"        <psf:Value xsi:type=\"xsd:integer\">0</psf:Value>\n"
    L"      </psf:Property>\n"
    L"      <psf:Property name=\"ns0000:MaxWidth\">\n"
    L"        <psf:Value xsi:type=\"xsd:integer\">999999</psf:Value>\n"
    L"      </psf:Property>\n"
    L"      <psf:Property name=\"ns0000:MaxHeight\">\n"
    L"        <psf:Value xsi:type=\"xsd:integer\">999999</psf:Value>\n"
    L"      </psf:Property>\n"
    L"    </psf:Option>\n"
    L"  </psf:Feature>\n"
    L"  <psf:Feature name=\"ns0000:JobDlutContentType\">\n"
    L"    <psf:Option name=\"ns0000:DlutIndex\">\n"
    L"      <psf:Property name=\"ns0000:Image\">\n"
    L"        <psf:Value xsi:type=\"xsd:integer\">0</psf:Value>\n"
    L"      </psf:Property>\n"
    L"      <psf:Property name=\"ns0000:Text\">\n"
    L"        <psf:Value xsi:type=\"xsd:integer\">0</psf:Value>\n"
    L"      </psf:Property>\n"
    L"      <psf:Property name=\"ns0000:Graphics\">\n"
    L"        <psf:Value xsi:type=\"xsd:integer\">0</psf:Value>\n"
    L"      </psf:Property>\n"
    L"    </psf:Option>\n"
    L"  </psf:Feature>\n"
    L"  <psf:Feature name=\"ns0000:JobDacsType\">\n"
    L"    <psf:Option name=\"ns0000:Debug\"/>\n"
    L"  </psf:Feature>\n"
    L"  <psf:Feature name=\"ns0000:JobBrixType\">\n"
    L"    <psf:Option name=\"ns0000:Type6\"/>\n"
    L"  </psf:Feature>\n"
    L"  <psf:Feature name=\"ns0000:JobBrixVersion\">\n"
    L"    <psf:Option name=\"ns0000:Version1\"/>\n"
    L"  </psf:Feature>\n"
    L"  <psf:Feature name=\"ns0000:JobBitsPerPixel\">\n"
    L"    <psf:Option name=\"ns0000:Bits8\"/>\n"
    L"  </psf:Feature>\n"
    L"  <psf:Feature name=\"ns0000:JobOutputPDLType\">\n"
    L"    <psf:Option name=\"ns0000:Brix\"/>\n"
    L"  </psf:Feature>\n"
    L"  <psf:Feature name=\"ns0000:JobOptionalPjlJobAttributes\">\n"
    L"    <psf:Option name=\"ns0000:ImageParameters\">\n"
    L"      <psf:Property name=\"ns0000:Color\">\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@TCPR=11</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@TUCR=11</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@TTRC=11</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@TSCR=11</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@GCPR=11</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@GUCR=11</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@GTRC=11</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@GSCR=11</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@IUCR=12</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@ITRC=12</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@ISCR=12</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@ICPR=12</psf:Value>\n"
    L"      </psf:Property>\n"
    L"      <psf:Property name=\"ns0000:None\">\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@TCPR=31</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@TUCR=31</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@TTRC=31</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@TSCR=31</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@GUCR=31</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@GTRC=31</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@GCPR=31</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@GSCR=31</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@ICPR=31</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@IUCR=31</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@ITRC=31</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@ISCR=31</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@FCMS=ON</psf:Value>\n"
    L"      </psf:Property>\n"
    L"      <psf:Property name=\"ns0000:Grayscale\">\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@TCPR=33</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@TUCR=33</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@TTRC=33</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@TSCR=33</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@GCPR=33</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@GUCR=33</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@GTRC=33</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@GSCR=33</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@ICPR=34</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@IUCR=34</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@ITRC=34</psf:Value>\n"
    L"        <psf:Value xsi:type=\"xsd:string\">@ISCR=34</psf:Value>\n"
    L"      </psf:Property>\n"
    L"    </psf:Option>\n"
    L"  </psf:Feature>\n"
    L"</psf:PrintTicket>\n";

namespace {

// Converts a wide path to UTF-8 in two calls, one to measure and one to fill. The result can be
// longer than the input: a five-character name with one accented Latin letter takes six bytes. An
// empty path gives an empty string.
std::string NarrowPath(const std::wstring& path)
{
    // A null buffer of size 0 makes the call return the number of bytes needed. The explicit input
    // length leaves out the terminator, so the count has none either and the string does not end
    // in a stray null character. The last two arguments have to be null for CP_UTF8, or the call
    // fails.
    int length = WideCharToMultiByte(CP_UTF8, 0, path.c_str(), int(path.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(size_t(length > 0 ? length : 0), '\0');
    // On failure the length is 0, and the empty string is returned as it is.
    if (length > 0)
        WideCharToMultiByte(CP_UTF8, 0, path.c_str(), int(path.size()), &narrow[0], length, nullptr, nullptr);
    return narrow;
}

}  // namespace

// The last resort of the loaders below. Nothing is caught here, so an exception from LoadXml
// reaches the caller, also when this runs as the fallback for a file.
IXMLDOMDocument2* LoadBuiltInPrintTicket()
{
    IXMLDOMDocument2* document = nullptr;
    xml::XmlUtility::LoadXml(BuiltInPrintTicketText, &document);
    return document;
}

// The path is fetched outside the try block of the other overload, so an exception from DriverInfo
// propagates and does not select the built-in ticket.
IXMLDOMDocument2* LoadDefaultPrintTicket(const utility::DriverInfo& driverInfo)
{
    return LoadDefaultPrintTicket(driverInfo.GetDefaultPrintTicketPath());
}

// The empty test comes first and short-circuits, so without a configured path the file system is
// not touched. The existence test stands before the try block on purpose of control flow: an error
// there is reported, while an absent file quietly selects the built-in ticket.
IXMLDOMDocument2* LoadDefaultPrintTicket(const std::wstring& path)
{
    // Anything but absence while testing for the file propagates.
    if (path.empty() || !std::filesystem::exists(std::filesystem::path(NarrowPath(path)))) return LoadBuiltInPrintTicket();
    // From here on the file is known to have existed. If it vanishes before LoadFile opens it and
    // that call throws, the handler below still provides a ticket.
    try {
        IXMLDOMDocument2* document = nullptr;
        xml::XmlUtility::LoadFile(path, &document);
        return document;
    } catch (...) {
        // Every kind of exception ends here and is not passed on or logged, so a caller cannot
        // tell from the result that the file was rejected.
        return LoadBuiltInPrintTicket();
    }
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
