// Job, document and page PrintTickets shaped like the public Print Schema
// examples, with the usual prefixes and with others for the same namespaces.
#pragma once

// These are wide literals, not constants, because the compiler joins neighbouring literals:
// L"...psf=\"" PSF_URI L"\"..." becomes one string. A pointer or a variable in their place would
// not compile.
#define PSF_URI L"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework"
// Keyword names stand inside attribute values, as in name="psk:ISOA4", where an XML parser sees
// plain text. Code that compares them by namespace has to look up the declaration of the prefix
// itself.
#define PSK_URI L"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords"
// Qualifies the type attribute on Value elements. Here the prefix belongs to the attribute's own
// name, so a ticket that uses xsi:type without this declaration breaks the XML namespace rules.
#define XSI_URI L"http://www.w3.org/2001/XMLSchema-instance"
// Is needed for type names such as xsd:integer, which are attribute text. Without the declaration
// the ticket would still parse, but the type name could no longer be resolved to a namespace.
#define XSD_URI L"http://www.w3.org/2001/XMLSchema"

namespace tickets {

// The two properties under JobCompress are typed xsd:integer yet hold "12abc" and an empty string.
// The XML is well-formed all the same, so the ticket loads and the odd text reaches whatever reads
// the numbers; tidying the values would take those two inputs away. The second const gives the
// pointer internal linkage, which lets several source files include this header without clashing
// definitions.
const wchar_t* const JobTicket =
    L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    L"<psf:PrintTicket xmlns:psf=\"" PSF_URI L"\" xmlns:psk=\"" PSK_URI L"\" xmlns:xsi=\"" XSI_URI
    L"\" xmlns:xsd=\"" XSD_URI L"\" xmlns:ns0000=\"http://example.com/private\" version=\"1\">\n"
    L"  <psf:Feature name=\"psk:JobCollateAllDocuments\">\n"
    L"    <psf:Option name=\"psk:Collated\"/>\n"
    L"  </psf:Feature>\n"
    L"  <psf:Feature name=\"psk:JobDuplexAllDocumentsContiguously\">\n"
    L"    <psf:Option name=\"psk:OneSided\"/>\n"
    L"  </psf:Feature>\n"
    L"  <psf:Feature name=\"psk:JobInputBin\">\n"
    L"    <psf:Option name=\"psk:Manual\"/>\n"
    L"  </psf:Feature>\n"
    L"  <psf:ParameterInit name=\"psk:JobCopiesAllDocuments\">\n"
    L"    <psf:Value xsi:type=\"xsd:integer\">3</psf:Value>\n"
    L"  </psf:ParameterInit>\n"
    L"  <psf:Feature name=\"ns0000:JobCompress\">\n"
    L"    <psf:Option name=\"ns0000:Type2\">\n"
    L"      <psf:Property name=\"ns0000:Threshold\"><psf:Value xsi:type=\"xsd:integer\">12abc</psf:Value></psf:Property>\n"
    L"      <psf:Property name=\"ns0000:AlignementBytes\"><psf:Value xsi:type=\"xsd:integer\"></psf:Value></psf:Property>\n"
    L"    </psf:Option>\n"
    L"  </psf:Feature>\n"
    L"</psf:PrintTicket>\n";

// Unlike the job ticket it declares no private namespace, so each name in it belongs to the
// framework or the keywords. Its two features hold an option name and nothing below it: no
// property, value or parameter.
const wchar_t* const DocumentTicket =
    L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    L"<psf:PrintTicket xmlns:psf=\"" PSF_URI L"\" xmlns:psk=\"" PSK_URI L"\" xmlns:xsi=\"" XSI_URI
    L"\" xmlns:xsd=\"" XSD_URI L"\" version=\"1\">\n"
    L"  <psf:Feature name=\"psk:DocumentCollate\"><psf:Option name=\"psk:Uncollated\"/></psf:Feature>\n"
    L"  <psf:Feature name=\"psk:DocumentInputBin\"><psf:Option name=\"psk:Tray1\"/></psf:Feature>\n"
    L"</psf:PrintTicket>\n";

// A page ticket with a scaling option whose values come from ParameterInits.
const wchar_t* const PageTicket =
    L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    L"<psf:PrintTicket xmlns:psf=\"" PSF_URI L"\" xmlns:psk=\"" PSK_URI L"\" xmlns:xsi=\"" XSI_URI
    L"\" xmlns:xsd=\"" XSD_URI L"\" version=\"1\">\n"
    L"  <psf:Feature name=\"psk:PageMediaSize\">\n"
    L"    <psf:Option name=\"psk:ISOA4\">\n"
    L"      <psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:Value xsi:type=\"xsd:integer\">210000</psf:Value></psf:ScoredProperty>\n"
    L"      <psf:ScoredProperty name=\"psk:MediaSizeHeight\"><psf:Value xsi:type=\"xsd:integer\">297000</psf:Value></psf:ScoredProperty>\n"
    L"    </psf:Option>\n"
    L"  </psf:Feature>\n"
    L"  <psf:Feature name=\"psk:PageScaling\">\n"
    L"    <psf:Option name=\"psk:Custom\">\n"
    L"      <psf:ScoredProperty name=\"psk:ScaleWidth\"><psf:ParameterRef name=\"psk:PageScalingScaleWidth\"/></psf:ScoredProperty>\n"
    L"      <psf:ScoredProperty name=\"psk:ScaleHeight\"><psf:ParameterRef name=\"psk:PageScalingScaleHeight\"/></psf:ScoredProperty>\n"
    L"    </psf:Option>\n"
    L"  </psf:Feature>\n"
    L"  <psf:Feature name=\"psk:PageInputBin\"><psf:Option name=\"psk:Tray1\"/></psf:Feature>\n"
    L"  <psf:ParameterInit name=\"psk:PageScalingScaleWidth\"><psf:Value xsi:type=\"xsd:integer\">150</psf:Value></psf:ParameterInit>\n"
    L"  <psf:ParameterInit name=\"psk:PageScalingScaleHeight\"><psf:Value xsi:type=\"xsd:integer\">120</psf:Value></psf:ParameterInit>\n"
    L"  <psf:ParameterInit name=\"psk:Unused\"><psf:Value xsi:type=\"xsd:integer\">1</psf:Value></psf:ParameterInit>\n"
    L"</psf:PrintTicket>\n";

// The same page settings under other prefixes: f for the framework, k for the
// keywords, i and s for the schema namespaces, declared in another order.
const wchar_t* const OtherPrefixPageTicket =
    L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    L"<f:PrintTicket version=\"1\" xmlns:s=\"" XSD_URI L"\" xmlns:k=\"" PSK_URI L"\" xmlns:f=\"" PSF_URI
    L"\" xmlns:i=\"" XSI_URI L"\" xmlns:ns0000=\"http://example.com/private\" xmlns:bx=\"http://example.com/private\">\n"
    L"  <f:Feature name=\"k:PageMediaSize\">\n"
    L"    <f:Option name=\"k:NorthAmericaLetter\"/>\n"
    L"  </f:Feature>\n"
    L"  <f:Feature name=\"k:JobInputBin\"><f:Option name=\"k:Manual\"/></f:Feature>\n"
    L"  <f:Feature name=\"bx:JobCompress\"><f:Option name=\"bx:Type3\"/></f:Feature>\n"
    L"  <f:Feature name=\"k:PageInputBin\"><f:Option name=\"k:Tray1\"/></f:Feature>\n"
    L"</f:PrintTicket>\n";

}  // namespace tickets
