/*
 * Checks an XML DOM through its MSXML interfaces: loading and refusing text, whitespace, saving,
 * live child lists, clones, attribute order, moving nodes, XPath queries and streams. The fixture
 * gives each test a new document, the test loads text into it, and the results are read back
 * through queries, node interfaces or the saved text. Node pointers are held in CComPtr locals,
 * which release them before TearDown closes COM.
 */
#include "base/xml/XmlUtility.h"

#include <atlbase.h>
#include <msxml6.h>

#include <gtest/gtest.h>

#include <string>

namespace {

class DomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        base::xml::XmlUtility::CreateDocument(&m_document);
    }
    void TearDown() override
    {
        // The member's own destructor runs only after TearDown, so the document has to be released
        // by hand while COM is still initialised.
        m_document.Release();
        CoUninitialize();
    }
    bool LoadXml(const wchar_t* text)
    {
        // Only the flag decides the result. It starts as false, so a call that fails without
        // setting it counts as a refusal.
        VARIANT_BOOL loaded = VARIANT_FALSE;
        m_document->loadXML(CComBSTR(text), &loaded);
        return loaded == VARIANT_TRUE;
    }
    std::wstring TextOf(const wchar_t* query)
    {
        CComPtr<IXMLDOMNode> node;
        EXPECT_EQ(m_document->selectSingleNode(CComBSTR(query), &node), S_OK) << query;
        CComBSTR text;
        // A query without a match has already failed the expectation above; the empty string
        // returned then lets the test go on.
        if (node) node->get_text(&text);
        return text ? std::wstring(text) : std::wstring();
    }
    long ChildCount(const wchar_t* query)
    {
        CComPtr<IXMLDOMNode> node;
        m_document->selectSingleNode(CComBSTR(query), &node);
        // The node is used without a check, so the query must match something.
        CComPtr<IXMLDOMNodeList> children;
        node->get_childNodes(&children);
        long length = -1;
        children->get_length(&length);
        return length;
    }
    std::string Saved() { return base::xml::XmlUtility::SaveToString(m_document); }

    CComPtr<IXMLDOMDocument2> m_document;
};

TEST_F(DomTest, WhitespaceOnlyTextIsDroppedAndTextIsTrimmed)
{
    // The line breaks between the elements vanish, which leaves b, c and e as the children of a.
    // Inside e, xml:space keeps the two blanks as a text node.
    ASSERT_TRUE(LoadXml(L"<a>\n  <b>  8 </b>\n  <c> x <d>y</d> z </c><e xml:space=\"preserve\">  </e></a>"));
    EXPECT_EQ(ChildCount(L"/a"), 3);
    EXPECT_EQ(TextOf(L"/a/b"), L"8");
    // The text of c is joined from all its descendants and trimmed only at its two ends, so the
    // blanks around y stay.
    EXPECT_EQ(TextOf(L"/a/c"), L"x y z");
    EXPECT_EQ(ChildCount(L"/a/e"), 1);
    // Trimming belongs to get_text alone: the saved text still has the blanks around 8 and x.
    EXPECT_EQ(Saved(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a><b>  8 </b><c> x <d>y</d> z </c>"
                       "<e xml:space=\"preserve\">  </e></a>\r\n");
}

TEST_F(DomTest, SaveWritesUtf8WhateverTheDeclaration)
{
    ASSERT_TRUE(LoadXml(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a t=\"\u00e9\">\u20ac</a>"));
    // The declared UTF-16 gives way to UTF-8, where U+00E9 becomes C3 A9 and U+20AC becomes E2 82
    // AC.
    EXPECT_EQ(Saved(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a t=\"\xc3\xa9\">\xe2\x82\xac</a>\r\n");
}

TEST_F(DomTest, UnsafeOrBrokenTextIsRefused)
{
    const wchar_t* refused[] = {
        L"<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>",
        L"<!DOCTYPE a SYSTEM \"http://example.com/a.dtd\"><a/>",
        L"<a><b></a>",
        L"<p:a/>",
        // An attribute prefix nobody declares, also xsi without its declaration.
        L"<a x:b=\"1\"/>",
        L"<a xmlns:x=\"urn:x\"><x:b/><c x:d=\"1\" y:e=\"2\"/></a>",
        L"<psf:Value xmlns:psf=\"urn:psf\" xsi:type=\"xsd:integer\">1</psf:Value>",
        L"",
    };
    // The same document takes all the texts in turn. After each refusal it must report an error
    // code and have no root element, for which get_documentElement answers S_FALSE.
    for (const wchar_t* text : refused) {
        EXPECT_FALSE(LoadXml(text)) << std::string(text, text + wcslen(text));
        CComPtr<IXMLDOMParseError> error;
        ASSERT_EQ(m_document->get_parseError(&error), S_OK);
        long code = 0;
        error->get_errorCode(&code);
        EXPECT_NE(code, 0);
        CComPtr<IXMLDOMElement> root;
        EXPECT_EQ(m_document->get_documentElement(&root), S_FALSE);
    }
    // The filler alone is as long as the limit, so the tags bring the text to seven characters
    // more.
    std::wstring huge = L"<a>" + std::wstring(platform::MaxXmlDocumentSize, L'x') + L"</a>";
    EXPECT_FALSE(LoadXml(huge.c_str()));
}

TEST_F(DomTest, DeclaredAndPredefinedAttributePrefixesLoad)
{
    // The prefix xml is bound by the XML standard and needs no declaration, while x is declared on
    // the root and holds for the child too.
    ASSERT_TRUE(LoadXml(L"<a xmlns:x=\"urn:x\" xml:lang=\"en\"><b x:c=\"1\"/></a>"));
    EXPECT_NE(Saved().find("<b x:c=\"1\"/>"), std::string::npos) << Saved();
}

// A child list read once follows every later change of the tree.
TEST_F(DomTest, ChildListsFollowTheTree)
{
    ASSERT_TRUE(LoadXml(L"<r><a/><b/><c/></r>"));
    CComPtr<IXMLDOMElement> root;
    m_document->get_documentElement(&root);
    CComPtr<IXMLDOMNodeList> children;
    ASSERT_EQ(root->get_childNodes(&children), S_OK);
    // Asks the one list fetched above for its length and items on every call. Fetching a new list
    // here would pass even if the old one had gone stale.
    auto names = [&] {
        std::wstring text;
        long length = 0;
        children->get_length(&length);
        for (long i = 0; i < length; ++i) {
            CComPtr<IXMLDOMNode> child;
            CComBSTR name;
            children->get_item(i, &child);
            child->get_nodeName(&name);
            text += name ? std::wstring(name) : L"#";
        }
        return text;
    };
    EXPECT_EQ(names(), L"abc");
    CComPtr<IXMLDOMNode> first, removed, appended, moved;
    children->get_item(0, &first);
    ASSERT_EQ(root->removeChild(first, &removed), S_OK);
    EXPECT_EQ(names(), L"bc");
    // The reference in first keeps the removed node alive, so the same node can be put back, now
    // at the end.
    ASSERT_EQ(root->appendChild(first, &appended), S_OK);
    EXPECT_EQ(names(), L"bca");
    CComPtr<IXMLDOMNode> inner;
    children->get_item(0, &inner);
    CComPtr<IXMLDOMNode> last;
    children->get_item(2, &last);
    // Appending a node that already has a parent moves it, so the list shrinks from b c a to b c
    // without a call to removeChild.
    ASSERT_EQ(inner->appendChild(last, &moved), S_OK);  // moved below b
    EXPECT_EQ(names(), L"bc");
    // Setting the text replaces all children of the root with a single text node, whose node name
    // is #text.
    ASSERT_EQ(root->put_text(CComBSTR(L"t")), S_OK);
    EXPECT_EQ(names(), L"#text");
}

// A clone of a document is a document of its own with the same text.
TEST_F(DomTest, DocumentCloneIsIndependent)
{
    ASSERT_TRUE(LoadXml(L"<p:r xmlns:p=\"urn:p\" z=\"1\" xmlns:q=\"urn:q\" a=\"2\"><p:a q:k=\"v\">t</p:a></p:r>"));
    CComPtr<IXMLDOMNode> node;
    ASSERT_EQ(m_document->cloneNode(VARIANT_TRUE, &node), S_OK);
    CComPtr<IXMLDOMDocument2> clone;
    ASSERT_EQ(node->QueryInterface(__uuidof(IXMLDOMDocument2), reinterpret_cast<void**>(&clone)), S_OK);
    std::string original = Saved();
    EXPECT_EQ(base::xml::XmlUtility::SaveToString(clone), original);
    CComPtr<IXMLDOMElement> cloneRoot;
    clone->get_documentElement(&cloneRoot);
    CComPtr<IXMLDOMNamedNodeMap> attributes;
    cloneRoot->get_attributes(&attributes);
    CComPtr<IXMLDOMNode> third;
    CComBSTR name;
    // Namespace declarations count as attributes, so the order is xmlns:p, z, xmlns:q, a, and
    // index 2 is xmlns:q.
    attributes->get_item(2, &third);
    third->get_nodeName(&name);
    EXPECT_EQ(std::wstring(name), L"xmlns:q");  // the attribute order is the original's
    CComPtr<IXMLDOMNode> removed;
    CComPtr<IXMLDOMNode> child;
    cloneRoot->get_firstChild(&child);
    ASSERT_EQ(cloneRoot->removeChild(child, &removed), S_OK);
    // Removing the child from the clone must not show in the source document.
    EXPECT_EQ(Saved(), original);
    CComPtr<IXMLDOMNode> empty;
    // A shallow clone of a document has no children, not even the root element.
    ASSERT_EQ(m_document->cloneNode(VARIANT_FALSE, &empty), S_OK);
    CComPtr<IXMLDOMNode> nothing;
    EXPECT_EQ(empty->get_firstChild(&nothing), S_FALSE);
}

TEST_F(DomTest, AttributesIncludeDeclarationsInDocumentOrder)
{
    ASSERT_TRUE(LoadXml(L"<p:a v=\"1\" xmlns:p=\"urn:p\" w=\"2\" xmlns:q=\"urn:q\"/>"));
    CComPtr<IXMLDOMElement> root;
    m_document->get_documentElement(&root);
    CComPtr<IXMLDOMNamedNodeMap> attributes;
    root->get_attributes(&attributes);
    const wchar_t* expected[] = {L"v", L"xmlns:p", L"w", L"xmlns:q"};
    long length = 0;
    attributes->get_length(&length);
    ASSERT_EQ(length, 4);
    for (long i = 0; i < length; ++i) {
        CComPtr<IXMLDOMNode> attribute;
        CComBSTR name;
        attributes->get_item(i, &attribute);
        attribute->get_nodeName(&name);
        EXPECT_EQ(std::wstring(name), expected[i]);
    }
}

TEST_F(DomTest, AppendAcrossDocumentsAndOneRoot)
{
    ASSERT_TRUE(LoadXml(L"<a xmlns:p=\"urn:p\"><p:b/></a>"));
    CComPtr<IXMLDOMDocument2> other;
    base::xml::XmlUtility::LoadXml(L"<p:c xmlns:p=\"urn:p\"><p:d>t</p:d></p:c>", &other);
    CComPtr<IXMLDOMElement> otherRoot, root;
    other->get_documentElement(&otherRoot);
    m_document->get_documentElement(&root);
    CComPtr<IXMLDOMNode> appended;
    EXPECT_EQ(m_document->appendChild(otherRoot, &appended), E_FAIL);  // a second root
    CComPtr<IXMLDOMNode> clone;
    // Cloning leaves the other document's tree whole; the copy is what moves into this one.
    ASSERT_EQ(otherRoot->cloneNode(VARIANT_TRUE, &clone), S_OK);
    ASSERT_EQ(root->appendChild(clone, &appended), S_OK);
    // The root already binds p to the same namespace, so the added p:c is saved without a
    // declaration of its own.
    EXPECT_NE(Saved().find("<a xmlns:p=\"urn:p\"><p:b/><p:c><p:d>t</p:d></p:c></a>"), std::string::npos) << Saved();
    CComPtr<IXMLDOMNode> removed, again;
    ASSERT_EQ(root->removeChild(appended, &removed), S_OK);
    // The node is no longer a child of the root, so removing it again is refused as a bad
    // argument.
    EXPECT_EQ(root->removeChild(appended, &again), E_INVALIDARG);
}

TEST_F(DomTest, NamespacedCreationAndUnionQueries)
{
    ASSERT_TRUE(LoadXml(L"<r xmlns:x=\"urn:x\"><x:a/><x:b/></r>"));
    VARIANT namespaces, type;
    VariantInit(&namespaces);
    namespaces.vt = VT_BSTR;
    CComBSTR text(L"xmlns:y='urn:x'");
    // The VARIANT only borrows the string, which text frees at the end of the test. Clearing the
    // VARIANT as well would free it twice.
    namespaces.bstrVal = text;
    ASSERT_EQ(m_document->setProperty(CComBSTR(L"SelectionNamespaces"), namespaces), S_OK);
    CComPtr<IXMLDOMNodeList> list;
    // Prefixes in a query are matched by namespace: y stands for urn:x, so it finds the elements
    // written with x. The union comes back in document order, a before b, although b is named
    // first.
    ASSERT_EQ(m_document->selectNodes(CComBSTR(L"//y:b | //y:a"), &list), S_OK);
    long length = 0;
    list->get_length(&length);
    EXPECT_EQ(length, 2);
    CComPtr<IXMLDOMNode> first;
    list->get_item(0, &first);
    CComBSTR name;
    first->get_nodeName(&name);
    EXPECT_EQ(std::wstring(name), L"x:a");  // document order
    VariantInit(&type);
    type.vt = VT_I4;
    type.lVal = NODE_ELEMENT;
    CComPtr<IXMLDOMNode> created, appended;
    ASSERT_EQ(m_document->createNode(type, CComBSTR(L"x:c"), CComBSTR(L"urn:x"), &created), S_OK);
    CComPtr<IXMLDOMElement> root;
    m_document->get_documentElement(&root);
    ASSERT_EQ(root->appendChild(created, &appended), S_OK);
    // The new element's namespace is already bound to x on the root, so no declaration appears on
    // it.
    EXPECT_NE(Saved().find("<x:b/><x:c/></r>"), std::string::npos) << Saved();
    CComPtr<IXMLDOMNodeList> none;
    // A prefix missing from SelectionNamespaces makes the query fail; it does not give an empty
    // list.
    EXPECT_EQ(m_document->selectNodes(CComBSTR(L"//z:a"), &none), E_FAIL);
}

TEST_F(DomTest, DocumentAnswersIStreamAndLoadsFromStreams)
{
    ASSERT_TRUE(LoadXml(L"<a><b>1</b></a>"));
    CComPtr<IStream> stream;
    ASSERT_EQ(m_document->QueryInterface(__uuidof(IStream), reinterpret_cast<void**>(&stream)), S_OK);
    CComPtr<IXMLDOMDocument2> copy;
    base::xml::XmlUtility::CreateDocument(&copy);
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_UNKNOWN;
    // Borrowed as well: the CComPtr keeps the stream alive during the load and releases it
    // afterwards.
    source.punkVal = stream;
    VARIANT_BOOL loaded = VARIANT_FALSE;
    ASSERT_EQ(copy->load(source, &loaded), S_OK);
    EXPECT_EQ(loaded, VARIANT_TRUE);
    EXPECT_EQ(base::xml::XmlUtility::SaveToString(copy), Saved());
}

}  // namespace
