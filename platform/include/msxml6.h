// The MSXML 6 DOM subset the driver uses, as abstract COM interfaces with the
// MSXML method names. Documents come from CoCreateInstance(CLSID_DOMDocument60)
// and are backed by libxml2. The interfaces derive from IUnknown directly
// (no IDispatch); a document also answers IStream (its saved text).
#pragma once

#include <oleauto.h>

// The values 1 to 12 are the nodeType numbers of the W3C DOM, so they must not change; 0 lies
// outside that range.
typedef enum tagDOMNodeType {
    NODE_INVALID = 0,
    NODE_ELEMENT = 1,
    NODE_ATTRIBUTE = 2,
    NODE_TEXT = 3,
    NODE_CDATA_SECTION = 4,
    NODE_ENTITY_REFERENCE = 5,
    NODE_ENTITY = 6,
    NODE_PROCESSING_INSTRUCTION = 7,
    NODE_COMMENT = 8,
    NODE_DOCUMENT = 9,
    NODE_DOCUMENT_TYPE = 10,
    NODE_DOCUMENT_FRAGMENT = 11,
    NODE_NOTATION = 12
} DOMNodeType;

// Declared ahead because the interfaces refer to each other in a circle: a node returns lists and
// maps, which in turn return nodes.
struct IXMLDOMNode;
struct IXMLDOMNodeList;
struct IXMLDOMNamedNodeMap;
struct IXMLDOMDocument;
struct IXMLDOMElement;
struct IXMLDOMAttribute;
struct IXMLDOMParseError;

// Base of documents, elements and attributes. BSTR arguments need the length prefix of a real
// BSTR, so wrap a wide literal, for instance in CComBSTR, instead of casting it. Returned strings
// and nodes belong to the caller.
struct IXMLDOMNode : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_nodeName(BSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_nodeValue(VARIANT* value) = 0;
    // The VARIANT is passed by value but stays the caller's to clear.
    virtual HRESULT STDMETHODCALLTYPE put_nodeValue(VARIANT value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_nodeType(DOMNodeType* type) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_parentNode(IXMLDOMNode** parent) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_childNodes(IXMLDOMNodeList** children) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_firstChild(IXMLDOMNode** child) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_lastChild(IXMLDOMNode** child) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_previousSibling(IXMLDOMNode** sibling) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_nextSibling(IXMLDOMNode** sibling) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_attributes(IXMLDOMNamedNodeMap** attributes) = 0;
    virtual HRESULT STDMETHODCALLTYPE removeChild(IXMLDOMNode* child, IXMLDOMNode** oldChild) = 0;
    // A node has one parent at most, so appending one that already sits in a tree moves it; use
    // cloneNode first to keep the original in place.
    virtual HRESULT STDMETHODCALLTYPE appendChild(IXMLDOMNode* child, IXMLDOMNode** newChild) = 0;
    // VARIANT_TRUE is -1, not 1, so a comparison with TRUE fails even when there are children;
    // compare with VARIANT_FALSE.
    virtual HRESULT STDMETHODCALLTYPE hasChildNodes(VARIANT_BOOL* hasChild) = 0;
    virtual HRESULT STDMETHODCALLTYPE cloneNode(VARIANT_BOOL deep, IXMLDOMNode** clone) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_text(BSTR* text) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_text(BSTR text) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_xml(BSTR* xml) = 0;
    virtual HRESULT STDMETHODCALLTYPE selectNodes(BSTR query, IXMLDOMNodeList** result) = 0;
    // In MSXML a query without a match gives S_FALSE and a null node. SUCCEEDED accepts S_FALSE,
    // so test the pointer as well before using it.
    virtual HRESULT STDMETHODCALLTYPE selectSingleNode(BSTR query, IXMLDOMNode** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_namespaceURI(BSTR* uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_prefix(BSTR* prefix) = 0;
    // The name without its prefix: for x:Page the base name is Page, the prefix is x and nodeName
    // is x:Page. Compare base name and namespace URI, since the prefix is the document's free
    // choice.
    virtual HRESULT STDMETHODCALLTYPE get_baseName(BSTR* name) = 0;

protected:
    ~IXMLDOMNode() = default;
};
PLATFORM_INTERFACE_ID(IXMLDOMNode, "2933BF80-7B36-11d2-B20E-00C04F983E60");

struct IXMLDOMNodeList : IUnknown {
    // The index counts from 0, so a list of length 3 has items 0 to 2.
    virtual HRESULT STDMETHODCALLTYPE get_item(long index, IXMLDOMNode** item) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_length(long* length) = 0;
    // Moves a cursor kept in the list itself, so two loops over one list object disturb each
    // other; reset puts it back before the first node.
    virtual HRESULT STDMETHODCALLTYPE nextNode(IXMLDOMNode** next) = 0;
    virtual HRESULT STDMETHODCALLTYPE reset() = 0;

protected:
    ~IXMLDOMNodeList() = default;
};
PLATFORM_INTERFACE_ID(IXMLDOMNodeList, "2933BF82-7B36-11d2-B20E-00C04F983E60");

struct IXMLDOMNamedNodeMap : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE getNamedItem(BSTR name, IXMLDOMNode** item) = 0;
    virtual HRESULT STDMETHODCALLTYPE setNamedItem(IXMLDOMNode* item, IXMLDOMNode** replaced) = 0;
    virtual HRESULT STDMETHODCALLTYPE removeNamedItem(BSTR name, IXMLDOMNode** removed) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_item(long index, IXMLDOMNode** item) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_length(long* length) = 0;
    // Looks up by base name and namespace URI, which works whatever prefix the document uses;
    // getNamedItem takes the name as written, prefix included.
    virtual HRESULT STDMETHODCALLTYPE getQualifiedItem(BSTR baseName, BSTR uri, IXMLDOMNode** item) = 0;
    virtual HRESULT STDMETHODCALLTYPE nextNode(IXMLDOMNode** next) = 0;
    virtual HRESULT STDMETHODCALLTYPE reset() = 0;

protected:
    ~IXMLDOMNamedNodeMap() = default;
};
PLATFORM_INTERFACE_ID(IXMLDOMNamedNodeMap, "2933BF83-7B36-11d2-B20E-00C04F983E60");

// Attributes are nodes too, but they hang on an element's attribute map and are not among its
// child nodes.
struct IXMLDOMAttribute : IXMLDOMNode {
    virtual HRESULT STDMETHODCALLTYPE get_name(BSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_value(VARIANT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_value(VARIANT value) = 0;

protected:
    ~IXMLDOMAttribute() = default;
};
PLATFORM_INTERFACE_ID(IXMLDOMAttribute, "2933BF85-7B36-11d2-B20E-00C04F983E60");

struct IXMLDOMElement : IXMLDOMNode {
    virtual HRESULT STDMETHODCALLTYPE get_tagName(BSTR* name) = 0;
    // The value comes as a VARIANT, and a missing attribute yields no string, so check for VT_BSTR
    // before reading bstrVal.
    virtual HRESULT STDMETHODCALLTYPE getAttribute(BSTR name, VARIANT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE setAttribute(BSTR name, VARIANT value) = 0;
    virtual HRESULT STDMETHODCALLTYPE removeAttribute(BSTR name) = 0;
    virtual HRESULT STDMETHODCALLTYPE getAttributeNode(BSTR name, IXMLDOMAttribute** attribute) = 0;
    // Attaches an attribute made by createAttribute; one with the same name is replaced and handed
    // back through replaced.
    virtual HRESULT STDMETHODCALLTYPE setAttributeNode(IXMLDOMAttribute* attribute, IXMLDOMAttribute** replaced) = 0;

protected:
    ~IXMLDOMElement() = default;
};
PLATFORM_INTERFACE_ID(IXMLDOMElement, "2933BF86-7B36-11d2-B20E-00C04F983E60");

// Details of the last load, fetched from the document with get_parseError after a load reports
// failure.
struct IXMLDOMParseError : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_errorCode(long* code) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_url(BSTR* url) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_reason(BSTR* reason) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_srcText(BSTR* text) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_line(long* line) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_linepos(long* position) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_filepos(long* position) = 0;

protected:
    ~IXMLDOMParseError() = default;
};
PLATFORM_INTERFACE_ID(IXMLDOMParseError, "3efaa426-272f-11d2-836f-0000f87a7782");

struct IXMLDOMDocument : IXMLDOMNode {
    virtual HRESULT STDMETHODCALLTYPE get_documentElement(IXMLDOMElement** element) = 0;
    // The create methods return nodes that belong to the document but are not yet in its tree;
    // appendChild or setAttributeNode puts them there.
    virtual HRESULT STDMETHODCALLTYPE createElement(BSTR tagName, IXMLDOMElement** element) = 0;
    virtual HRESULT STDMETHODCALLTYPE createAttribute(BSTR name, IXMLDOMAttribute** attribute) = 0;
    virtual HRESULT STDMETHODCALLTYPE createTextNode(BSTR data, IXMLDOMNode** text) = 0;
    // The variant of creation that takes a namespace; type holds a DOMNodeType value such as
    // NODE_ELEMENT. An element needs its namespace here, as there is no method to set it later.
    virtual HRESULT STDMETHODCALLTYPE createNode(VARIANT type, BSTR name, BSTR namespaceURI, IXMLDOMNode** node) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_parseError(IXMLDOMParseError** error) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_async(VARIANT_BOOL* async) = 0;
    // Set to VARIANT_FALSE before load, so that the tree is complete when load returns.
    virtual HRESULT STDMETHODCALLTYPE put_async(VARIANT_BOOL async) = 0;
    // Check success as well as the HRESULT: in MSXML malformed text gives S_FALSE, which SUCCEEDED
    // accepts, with success set to VARIANT_FALSE.
    virtual HRESULT STDMETHODCALLTYPE load(VARIANT source, VARIANT_BOOL* success) = 0;
    virtual HRESULT STDMETHODCALLTYPE loadXML(BSTR xml, VARIANT_BOOL* success) = 0;
    virtual HRESULT STDMETHODCALLTYPE save(VARIANT destination) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_preserveWhiteSpace(VARIANT_BOOL* preserve) = 0;
    // Affects parsing, so it must be set before load or loadXML; whitespace dropped by then cannot
    // be brought back.
    virtual HRESULT STDMETHODCALLTYPE put_preserveWhiteSpace(VARIANT_BOOL preserve) = 0;

protected:
    ~IXMLDOMDocument() = default;
};
PLATFORM_INTERFACE_ID(IXMLDOMDocument, "2933BF81-7B36-11d2-B20E-00C04F983E60");

struct IXMLDOMDocument2 : IXMLDOMDocument {
    // In MSXML the SelectionNamespaces property binds the prefixes used in XPath queries. An
    // unprefixed name does not match an element in a default namespace, so such queries need a
    // bound prefix.
    virtual HRESULT STDMETHODCALLTYPE setProperty(BSTR name, VARIANT value) = 0;
    virtual HRESULT STDMETHODCALLTYPE getProperty(BSTR name, VARIANT* value) = 0;

protected:
    ~IXMLDOMDocument2() = default;
};
PLATFORM_INTERFACE_ID(IXMLDOMDocument2, "2933BF95-7B36-11d2-B20E-00C04F983E60");
#define IID_IXMLDOMDocument2 __uuidof(IXMLDOMDocument2)
#define IID_IXMLDOMNode __uuidof(IXMLDOMNode)
#define IID_IXMLDOMElement __uuidof(IXMLDOMElement)

// DOMDocument60.
static constexpr CLSID CLSID_DOMDocument60 = ::platform::GuidFromString("88d96a05-f192-11d4-a65f-0040963251e5");

namespace platform {
// Largest document text load and loadXML accept, in bytes of UTF-8.
constexpr size_t MaxXmlDocumentSize = 16 * 1024 * 1024;
// Registers DOMDocument60 with CoCreateInstance; idempotent. The class is also
// registered when the platform library is loaded.
void RegisterMsxmlClasses();
}  // namespace platform
