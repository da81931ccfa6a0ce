/*
 * Pins down the default print ticket in two ways: by its exact saved text and by queries on the
 * loaded document. A table of expected features is turned into the XML that saving must give, so a
 * changed value, a missing element or a different order shows up as a text difference. The
 * remaining tests write small ticket files to disk and load them by path, to show when a file
 * takes the place of the built-in ticket and when the loader falls back to it.
 */
#include "TestSupport.h"

#include "base/xps/printschema/DefaultPrintTicket.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

using namespace base::xps::printschema;
using namespace testsupport;

namespace {

// Keeps a file in /tmp for as long as the object lives. The destructor deletes it, so the object
// must outlive every load from its path, and a copy would delete the same file a second time.
class TempFile {
public:
    explicit TempFile(const std::string& content)
    {
        // A writable array, because mkstemp puts the chosen name in place of the X's.
        char name[] = "/tmp/default-ticket-XXXXXX";
        int fd = mkstemp(name);
        // Only the name is needed from here on; the stream below opens the file again by path.
        close(fd);
        m_path = name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // it, so the content can be read once the constructor returns.
        std::ofstream(m_path, std::ios::binary) << content;
    }
    ~TempFile() { std::remove(m_path.c_str()); }
    // Widens char by char, which is right only for ASCII paths such as the template above.
    std::wstring Path() const { return std::wstring(m_path.begin(), m_path.end()); }

private:
    std::string m_path;
};

std::vector<std::wstring> ValuesOf(IXMLDOMDocument2* ticket, const wchar_t* property)
{
    Count(ticket, L"/*");  // declares the psf prefix for selection
    CComPtr<IXMLDOMNodeList> values;
    // The name is compared as plain text, prefix included, so ns0000 needs no namespace
    // declaration. It is placed between apostrophes and must not contain one itself.
    std::wstring query = std::wstring(L"//psf:Property[@name='") + property + L"']/psf:Value";
    ticket->selectNodes(CComBSTR(query.c_str()), &values);
    std::vector<std::wstring> texts;
    long length = 0;
    values->get_length(&length);
    for (long i = 0; i < length; ++i) {
        // Declared inside the loop so that each round passes in empty holders; get_item and
        // get_text overwrite what they are given without releasing it.
        CComPtr<IXMLDOMNode> value;
        CComBSTR text;
        values->get_item(i, &value);
        value->get_text(&text);
        texts.push_back(Text(text));
    }
    return texts;
}

struct ExpectedProperty {
    const char* name;
    const char* type;
    std::vector<const char*> values;
};

// An empty property list means that the option is saved as an empty element.
struct ExpectedFeature {
    const char* name;
    const char* option;
    std::vector<ExpectedProperty> properties;
};

// The driver's defaults, feature by feature in text order.
const std::vector<ExpectedFeature>& BuiltInFeatures()
{
    static const std::vector<ExpectedFeature> features = {
        {"ns0000:JobPaperSizeMismatchSetting", "ns0000:Error", {}},
        {"psk:PageScaling", "psk:FitApplicationMediaSizeToPageMediaSize", {}},
        {"ns0000:JobIcmMode", "ns0000:BxAcct", {}},
        {"ns0000:JobCompress",
         "ns0000:Type1",
         {{"ns0000:Threshold", "integer", {"1073741824"}}, {"ns0000:AlignementBytes", "integer", {"8"}}}},
        {"ns0000:PagePrintableMediaSize",
         "ns0000:PrintableMediaSize",
         {{"ns0000:MinWidth", "integer", {"0"}},
          {"ns0000:MinHeight", "integer", {"0"}},
          {"ns0000:MaxWidth", "integer", {"999999"}},
          {"ns0000:MaxHeight", "integer", {"999999"}}}},
        {"ns0000:JobDlutContentType",
         "ns0000:DlutIndex",
         {{"ns0000:Image", "integer", {"0"}}, {"ns0000:Text", "integer", {"0"}}, {"ns0000:Graphics", "integer", {"0"}}}},
        {"ns0000:JobDacsType", "ns0000:Debug", {}},
        {"ns0000:JobBrixType", "ns0000:Type6", {}},
        {"ns0000:JobBrixVersion", "ns0000:Version1", {}},
        {"ns0000:JobBitsPerPixel", "ns0000:Bits8", {}},
        {"ns0000:JobOutputPDLType", "ns0000:Brix", {}},
        {"ns0000:JobOptionalPjlJobAttributes",
         "ns0000:ImageParameters",
         {{"ns0000:Color",
           "string",
           {"@TCPR=11", "@TUCR=11", "@TTRC=11", "@TSCR=11", "@GCPR=11", "@GUCR=11", "@GTRC=11", "@GSCR=11", "@IUCR=12",
            "@ITRC=12", "@ISCR=12", "@ICPR=12"}},
          {"ns0000:None",
           "string",
           {"@TCPR=31", "@TUCR=31", "@TTRC=31", "@TSCR=31", "@GUCR=31", "@GTRC=31", "@GCPR=31", "@GSCR=31", "@ICPR=31",
            "@IUCR=31", "@ITRC=31", "@ISCR=31", "@FCMS=ON"}},
          {"ns0000:Grayscale",
           "string",
           {"@TCPR=33", "@TUCR=33", "@TTRC=33", "@TSCR=33", "@GCPR=33", "@GUCR=33", "@GTRC=33", "@GSCR=33", "@ICPR=34",
            "@IUCR=34", "@ITRC=34", "@ISCR=34"}}}},
    };
    return features;
}

// The text the DOM saves for the built-in ticket: every element in order,
// the whitespace between them dropped on load.
std::string ExpectedSavedText()
{
    // Only the declaration and the root's end are followed by a line break; everything between
    // them is one line. ns0000 is not among the declared prefixes, which is still well-formed
    // because it occurs only inside attribute values.
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<psf:PrintTicket xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
        "xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" version=\"1\">";
    for (const ExpectedFeature& feature : BuiltInFeatures()) {
        text += std::string("<psf:Feature name=\"") + feature.name + "\"><psf:Option name=\"" + feature.option + "\"";
        // The option's start tag is still open here. Without properties, as for JobDacsType, it
        // closes itself; otherwise it is ended below and needs its own end tag after the values.
        if (feature.properties.empty()) {
            text += "/></psf:Feature>";
            continue;
        }
        text += ">";
        for (const ExpectedProperty& property : feature.properties) {
            text += std::string("<psf:Property name=\"") + property.name + "\">";
            for (const char* value : property.values)
                text += std::string("<psf:Value xsi:type=\"xsd:") + property.type + "\">" + value + "</psf:Value>";
            text += "</psf:Property>";
        }
        text += "</psf:Option></psf:Feature>";
    }
    return text + "</psf:PrintTicket>\r\n";
}

}  // namespace

class DefaultTicketTest : public PrintSchemaTest {};

// Every feature, option, property and value of the built-in ticket, in order.
TEST_F(DefaultTicketTest, BuiltInTicketHoldsTheDriversDefaultsInOrder)
{
    const std::wstring declaration = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // Checked on the source text because the saved form cannot show it: there the declaration is
    // followed by a carriage return and line feed, here by a line feed alone.
    EXPECT_EQ(std::wstring(BuiltInPrintTicketText).compare(0, declaration.size(), declaration), 0);
    CComPtr<IXMLDOMDocument2> ticket;
    // Attach takes over the returned reference without adding one, so the pointer's destructor
    // releases the document.
    ticket.Attach(LoadBuiltInPrintTicket());
    ASSERT_TRUE(ticket);
    EXPECT_EQ(Save(ticket), ExpectedSavedText());
}

TEST_F(DefaultTicketTest, BuiltInTicket)
{
    CComPtr<IXMLDOMDocument2> ticket;
    ticket.Attach(LoadBuiltInPrintTicket());
    ASSERT_TRUE(ticket);
    CComPtr<IXMLDOMElement> root;
    ticket->get_documentElement(&root);
    CComPtr<IXMLDOMNamedNodeMap> attributes;
    root->get_attributes(&attributes);
    // Compared by position, so the order of the declarations counts too.
    const wchar_t* declared[] = {L"xmlns:xsd", L"xmlns:xsi", L"xmlns:psf", L"xmlns:psk"};
    for (long i = 0; i < 4; ++i) {
        CComPtr<IXMLDOMNode> attribute;
        CComBSTR name;
        attributes->get_item(i, &attribute);
        attribute->get_nodeName(&name);
        EXPECT_EQ(Text(name), declared[i]);
    }
    EXPECT_EQ(Count(ticket, L"/psf:PrintTicket/psf:Feature"), 12);
    EXPECT_EQ(Count(ticket, L"/psf:PrintTicket/psf:Feature/psf:Option"), 12);
    std::vector<std::wstring> none = ValuesOf(ticket, L"ns0000:None");
    ASSERT_EQ(none.size(), 13u);
    // This position tells the lists apart: None has @GUCR fifth, where Color and Grayscale have
    // @GCPR.
    EXPECT_EQ(none[4], L"@GUCR=31");
    EXPECT_EQ(none[12], L"@FCMS=ON");
    std::vector<std::wstring> color = ValuesOf(ticket, L"ns0000:Color");
    ASSERT_EQ(color.size(), 12u);
    EXPECT_EQ(color[8], L"@IUCR=12");
    EXPECT_EQ(ValuesOf(ticket, L"ns0000:Grayscale").size(), 12u);
    PrintTicketHandler handler(ticket);
    // Starts at 0 so that a call reporting S_OK without storing a value fails the comparison
    // below.
    int threshold = 0;
    EXPECT_EQ(handler.GetPropertyInteger(L"JobCompress", L"Threshold", &threshold, 2, 2), S_OK);
    EXPECT_EQ(threshold, 1073741824);
}

// The file names one feature that the built-in ticket also has, with another option (Type2 instead
// of Type6). Merging the two would leave 12 features, so a count of 1 shows that nothing was
// carried over.
TEST_F(DefaultTicketTest, FileReplacesBuiltInTicketEntirely)
{
    TempFile file(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/"
        "windows/2003/08/printing/printschemaframework\"><psf:Feature name=\"ns0000:JobBrixType\"><psf:Option "
        "name=\"ns0000:Type2\"/></psf:Feature></psf:PrintTicket>");
    CComPtr<IXMLDOMDocument2> ticket;
    ticket.Attach(LoadDefaultPrintTicket(file.Path()));
    EXPECT_EQ(Count(ticket, L"//psf:Feature"), 1);
}

TEST_F(DefaultTicketTest, MissingOrBrokenFileGivesBuiltInTicketSilently)
{
    TempFile broken("<psf:PrintTicket");
    // Well-formed, unlike the file above, but it has a document type with an external entity; the
    // built-in ticket is expected here as well.
    TempFile doctype("<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><x>&e;</x>");
    const std::wstring paths[] = {L"", L"/nonexistent/ticket.xml", broken.Path(), doctype.Path()};
    for (const std::wstring& path : paths) {
        // A new log for each path, set up before the load, so that an entry belongs to the path
        // being tried.
        CapturedLog log;
        CComPtr<IXMLDOMDocument2> ticket;
        ticket.Attach(LoadDefaultPrintTicket(path));
        EXPECT_EQ(Count(ticket, L"/psf:PrintTicket/psf:Feature"), 12);
        EXPECT_TRUE(log.entries.empty());
    }
}
