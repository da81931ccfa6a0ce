#include "TestSupport.h"

#include "base/xps/printschema/DefaultPrintTicket.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

using namespace base::xps::printschema;
using namespace testsupport;

namespace {

class TempFile {
public:
    explicit TempFile(const std::string& content)
    {
        char name[] = "/tmp/default-ticket-XXXXXX";
        int fd = mkstemp(name);
        close(fd);
        m_path = name;
        std::ofstream(m_path, std::ios::binary) << content;
    }
    ~TempFile() { std::remove(m_path.c_str()); }
    std::wstring Path() const { return std::wstring(m_path.begin(), m_path.end()); }

private:
    std::string m_path;
};

std::vector<std::wstring> ValuesOf(IXMLDOMDocument2* ticket, const wchar_t* property)
{
    Count(ticket, L"/*");  // declares the psf prefix for selection
    CComPtr<IXMLDOMNodeList> values;
    std::wstring query = std::wstring(L"//psf:Property[@name='") + property + L"']/psf:Value";
    ticket->selectNodes(CComBSTR(query.c_str()), &values);
    std::vector<std::wstring> texts;
    long length = 0;
    values->get_length(&length);
    for (long i = 0; i < length; ++i) {
        CComPtr<IXMLDOMNode> value;
        CComBSTR text;
        values->get_item(i, &value);
        value->get_text(&text);
        texts.push_back(Text(text));
    }
    return texts;
}

}  // namespace

class DefaultTicketTest : public PrintSchemaTest {};

TEST_F(DefaultTicketTest, BuiltInTicket)
{
    CComPtr<IXMLDOMDocument2> ticket;
    ticket.Attach(LoadBuiltInPrintTicket());
    ASSERT_TRUE(ticket);
    CComPtr<IXMLDOMElement> root;
    ticket->get_documentElement(&root);
    CComPtr<IXMLDOMNamedNodeMap> attributes;
    root->get_attributes(&attributes);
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
    EXPECT_EQ(none[4], L"@GUCR=31");
    EXPECT_EQ(none[12], L"@FCMS=ON");
    std::vector<std::wstring> color = ValuesOf(ticket, L"ns0000:Color");
    ASSERT_EQ(color.size(), 12u);
    EXPECT_EQ(color[8], L"@IUCR=12");
    EXPECT_EQ(ValuesOf(ticket, L"ns0000:Grayscale").size(), 12u);
    PrintTicketHandler handler(ticket);
    int threshold = 0;
    EXPECT_EQ(handler.GetPropertyInteger(L"JobCompress", L"Threshold", &threshold, 2, 2), S_OK);
    EXPECT_EQ(threshold, 1073741824);
}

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
    TempFile doctype("<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><x>&e;</x>");
    const std::wstring paths[] = {L"", L"/nonexistent/ticket.xml", broken.Path(), doctype.Path()};
    for (const std::wstring& path : paths) {
        CapturedLog log;
        CComPtr<IXMLDOMDocument2> ticket;
        ticket.Attach(LoadDefaultPrintTicket(path));
        EXPECT_EQ(Count(ticket, L"/psf:PrintTicket/psf:Feature"), 12);
        EXPECT_TRUE(log.entries.empty());
    }
}
