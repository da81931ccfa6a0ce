// The SAX reader: events of real-shaped fixed pages, namespaces, decoded
// values, refused documents and handler failures.
#include "MarkupSupport.h"

#include <stdexcept>

using namespace markuptest;

namespace {

// One page covers many cases at once: a default and a prefixed namespace, property elements, named
// and numeric character references in one attribute, and a processing instruction, text, a comment
// and CDATA side by side.
const std::string Page =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" "
    "xmlns:x=\"http://schemas.microsoft.com/xps/2005/06/resourcedictionary-key\" Width=\"816\" Height=\"1056\" "
    "xml:lang=\"en-US\">\n"
    "  <FixedPage.Resources><ResourceDictionary><SolidColorBrush x:Key=\"B\" Color=\"#FF000000\"/>"
    "</ResourceDictionary></FixedPage.Resources>\n"
    "  <Canvas RenderTransform=\"1,0,0,1,10,20\">\n"
    "    <Path Data=\"M 0,0 L 10,0 10,10 Z\" Fill=\"{StaticResource B}\"/>\n"
    "    <Glyphs FontUri=\"/Resources/a.ttf\" UnicodeString=\"it&apos;s &amp; &#x3C;more&#62;\" "
    "OriginX=\"5\" OriginY=\"9\" FontRenderingEmSize=\"12\"/>\n"
    "  </Canvas>\n"
    "  <?pi data?>text<!-- comment --><![CDATA[cdata]]>\n"
    "</FixedPage>\n";

// The parse result goes out through the pointer and the recorded events are returned even when
// parsing fails, so refusals can be checked too. A caller that needs failOn or throwOn passes its
// own handler.
std::vector<std::wstring> Parse(const std::string& text, HRESULT* result, RecordingHandler* handler = nullptr)
{
    // Declared before the reader, so the reader is released first and does not outlive the handler
    // it was given.
    RecordingHandler local;
    RecordingHandler* h = handler ? handler : &local;
    CComPtr<ISAXXMLReader> reader = NewReader();
    EXPECT_EQ(reader->putContentHandler(h), S_OK);
    *result = ParseBytes(reader, text);
    return h->events;
}

class SaxReaderTest : public MarkupTest {};

TEST_F(SaxReaderTest, ReportsElementsNamespacesAndDecodedAttributesOfAFixedPage)
{
    // Starts as a failure so that a result that was not filled in cannot pass the assertion.
    HRESULT hr = E_FAIL;
    std::vector<std::wstring> events = Parse(Page, &hr);
    ASSERT_EQ(hr, S_OK);
    const std::wstring ns = L"http://schemas.microsoft.com/xps/2005/06";
    // Prefix mappings come before the element that declares them, and end after it in declaration
    // order. The xmlns declarations are also listed as attributes, which is the default. The
    // indentation and the comment leave no event, while the CDATA section arrives as characters of
    // its own, apart from the text before it.
    std::vector<std::wstring> expected = {
        L"startDocument",
        L"prefix =" + ns,
        L"prefix x=" + ns + L"/resourcedictionary-key",
        L"start FixedPage local=FixedPage uri=" + ns + L" [xmlns=" + ns + L"] [xmlns:x=" + ns +
            L"/resourcedictionary-key] [Width=816] [Height=1056] [xml:lang=en-US]",
        L"start FixedPage.Resources local=FixedPage.Resources uri=" + ns,
        L"start ResourceDictionary local=ResourceDictionary uri=" + ns,
        L"start SolidColorBrush local=SolidColorBrush uri=" + ns + L" [x:Key=B] [Color=#FF000000]",
        L"end SolidColorBrush",
        L"end ResourceDictionary",
        L"end FixedPage.Resources",
        L"start Canvas local=Canvas uri=" + ns + L" [RenderTransform=1,0,0,1,10,20]",
        L"start Path local=Path uri=" + ns + L" [Data=M 0,0 L 10,0 10,10 Z] [Fill={StaticResource B}]",
        L"end Path",
        L"start Glyphs local=Glyphs uri=" + ns +
            L" [FontUri=/Resources/a.ttf] [UnicodeString=it's & <more>] [OriginX=5] [OriginY=9] "
            L"[FontRenderingEmSize=12]",
        L"end Glyphs",
        L"end Canvas",
        L"pi pi",
        L"chars text",
        L"chars cdata",
        L"end FixedPage",
        L"endprefix ",
        L"endprefix x",
        L"endDocument",
    };
    EXPECT_EQ(events, expected);
}

TEST_F(SaxReaderTest, LeavesNamespaceDeclarationsOutWhenAskedTo)
{
    RecordingHandler handler;
    CComPtr<ISAXXMLReader> reader = NewReader();
    VARIANT_BOOL value = VARIANT_FALSE;
    ASSERT_EQ(reader->getFeature(L"http://xml.org/sax/features/namespace-prefixes", &value), S_OK);
    EXPECT_EQ(value, VARIANT_TRUE);
    ASSERT_EQ(reader->putFeature(L"http://xml.org/sax/features/namespace-prefixes", VARIANT_FALSE), S_OK);
    // The two refusals differ: the DTD ban is a known feature that cannot be switched off, while
    // an unknown feature name is an invalid argument.
    EXPECT_EQ(reader->putFeature(L"prohibit-dtd", VARIANT_FALSE), E_FAIL);
    EXPECT_EQ(reader->putFeature(L"http://example.com/unknown", VARIANT_TRUE), E_INVALIDARG);
    reader->putContentHandler(&handler);
    ASSERT_EQ(ParseBytes(reader, "<a:R xmlns:a=\"urn:a\" a:k=\"v\" k=\"w\"/>"), S_OK);
    // Index 2 follows startDocument and the mapping of prefix a. The mapping is still reported;
    // only the xmlns:a attribute is gone.
    EXPECT_EQ(handler.events[2], L"start a:R local=R uri=urn:a [a:k=v] [k=w]");
}

TEST_F(SaxReaderTest, ReadsUtf16AndTextGivenAsBstr)
{
    // The explicit length takes exactly the two bytes of the little-endian byte order mark.
    std::string utf16("\xFF\xFE", 2);
    for (wchar_t c : std::wstring(L"<FixedPage Width=\"1\">\u00e9</FixedPage>")) {
        utf16 += char(c & 0xFF);
        utf16 += char(c >> 8);
    }
    HRESULT hr = E_FAIL;
    std::vector<std::wstring> events = Parse(utf16, &hr);
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(events[2], L"chars \u00e9");

    RecordingHandler handler;
    CComPtr<ISAXXMLReader> reader = NewReader();
    reader->putContentHandler(&handler);
    CComBSTR text(L"<?xml version=\"1.0\" encoding=\"utf-16\"?><P V=\"\u00e9\"/>");
    VARIANT input;
    VariantInit(&input);
    input.vt = VT_BSTR;
    // The variant only borrows the string. The CComBSTR frees it, so calling VariantClear on the
    // input would free it twice.
    input.bstrVal = text;
    ASSERT_EQ(reader->parse(input), S_OK);
    EXPECT_EQ(handler.events[1], L"start P local=P uri= [V=\u00e9]");
}

// Documents the reader must not read: DTDs of any kind, entity declarations,
// external entities, undeclared entities, malformed text.
TEST_F(SaxReaderTest, RefusesDoctypesEntitiesAndMalformedPages)
{
    // The entity cases hold a reference as well as a declaration, so expansion would show up in
    // the events. The last four break the markup itself: mismatched tags, a cut-off tag, an
    // undeclared prefix and an empty document.
    const char* cases[] = {
        "<!DOCTYPE FixedPage><FixedPage/>",
        "<!DOCTYPE FixedPage [<!ENTITY e \"boom\">]><FixedPage V=\"&e;\"/>",
        "<!DOCTYPE FixedPage SYSTEM \"http://127.0.0.1:1/x.dtd\"><FixedPage/>",
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>",
        "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]><r>&b;</r>",
        "<FixedPage V=\"&undeclared;\"/>",
        "<FixedPage><Path></FixedPage>",
        "<FixedPage",
        "<a:P xmlns:b=\"urn:b\"/>",
        "",
    };
    for (const char* text : cases) {
        RecordingHandler handler;
        // Starts as success, so a result left untouched fails the check.
        HRESULT hr = S_OK;
        std::vector<std::wstring> events = Parse(text, &hr, &handler);
        EXPECT_TRUE(FAILED(hr)) << text;
        // Events sent before the refusal are allowed, but none may carry the entity's value or
        // file contents, and the document must not be reported as finished.
        for (const std::wstring& event : events) {
            EXPECT_EQ(event.find(L"boom"), std::wstring::npos) << text;
            EXPECT_EQ(event.find(L"root:"), std::wstring::npos) << text;
            EXPECT_NE(event, L"endDocument") << text;
        }
    }
}

TEST_F(SaxReaderTest, AFailingHandlerEndsTheParseWithItsResult)
{
    RecordingHandler handler;
    handler.failOn = L"Path";
    HRESULT hr = S_OK;
    std::vector<std::wstring> events = Parse(Page, &hr, &handler);
    EXPECT_EQ(hr, E_ABORT);
    // The refused Path start is not recorded, and no end events follow for the Canvas and
    // FixedPage that were still open.
    EXPECT_EQ(events.back(), L"start Canvas local=Canvas uri=http://schemas.microsoft.com/xps/2005/06 "
                             L"[RenderTransform=1,0,0,1,10,20]");
}

TEST_F(SaxReaderTest, AnExceptionOfAHandlerLeavesParseAfterTheParserStops)
{
    RecordingHandler handler;
    handler.throwOn = L"Glyphs";
    CComPtr<ISAXXMLReader> reader = NewReader();
    reader->putContentHandler(&handler);
    EXPECT_THROW(ParseBytes(reader, Page), std::runtime_error);
    // The reader is usable again.
    handler.throwOn.clear();
    // Old events are dropped so that the last one belongs to the second parse, which runs on the
    // same reader with the handler still set.
    handler.events.clear();
    EXPECT_EQ(ParseBytes(reader, Page), S_OK);
    EXPECT_EQ(handler.events.back(), L"endDocument");
}

TEST_F(SaxReaderTest, ReadsLongPagesInChunksAndRefusesOversizedOnes)
{
    std::string page = "<FixedPage>";
    for (int i = 0; i < 20000; ++i) page += "<Path Data=\"M 0,0 L 1,1\"/>";
    page += "</FixedPage>";
    HRESULT hr = E_FAIL;
    std::vector<std::wstring> events = Parse(page, &hr);
    ASSERT_EQ(hr, S_OK);
    // Document start and end, the FixedPage start and end, and a start and end for each Path:
    // 40004 events.
    EXPECT_EQ(events.size(), size_t(2 + 2 * 20000 + 2));

    // The tags add 23 bytes to a body that already fills the limit. The markup is well formed, so
    // size is the only ground for refusal.
    std::string huge = "<FixedPage>" + std::string(platform::MaxSaxDocumentSize, ' ') + "</FixedPage>";
    Parse(huge, &hr);
    EXPECT_TRUE(FAILED(hr));
}

TEST_F(SaxReaderTest, RefusesInputsOtherThanStreamsAndText)
{
    CComPtr<ISAXXMLReader> reader = NewReader();
    VARIANT input;
    VariantInit(&input);
    // Only the type is set, since the input must be refused by its type alone.
    input.vt = VT_I4;
    EXPECT_EQ(reader->parse(input), E_INVALIDARG);
    EXPECT_EQ(reader->parseURL(L"http://127.0.0.1/page.fpage"), E_NOTIMPL);
}

}  // namespace
