#pragma once

#include "base/utility/UnknownBase.h"
#include "base/xps/GdiMatrix.h"
#include "base/xps/XmlTagStacker.h"

#include <msxml6sax.h>

#include <list>
#include <map>
#include <ostream>
#include <string>

namespace base {
namespace xps {

// Attributes of one element by qualified name.
typedef std::map<std::wstring, std::wstring> AttributeMap;

// The base of the content handlers that rewrite fixed-page markup while the
// SAX reader streams it. Text content, whitespace, processing instructions,
// prefix mappings and skipped entities never reach the output; handlers work
// on elements and attributes only. Output is UTF-8 and is not owned.
class FixedPageSaxHandlerBase : public utility::UnknownBase<ISAXContentHandler> {
public:
    HRESULT STDMETHODCALLTYPE putDocumentLocator(ISAXLocator* pLocator) override;
    // Nothing by default; handlers that write a whole page write the XML
    // declaration (WriteXmlDeclaration).
    HRESULT STDMETHODCALLTYPE startDocument() override;
    HRESULT STDMETHODCALLTYPE endDocument() override;
    HRESULT STDMETHODCALLTYPE startPrefixMapping(const wchar_t* pwchPrefix, int cchPrefix, const wchar_t* pwchUri,
                                                 int cchUri) override;
    HRESULT STDMETHODCALLTYPE endPrefixMapping(const wchar_t* pwchPrefix, int cchPrefix) override;
    // The rewriting handlers' end rule: closes the newest open element
    // (writing its pending end tags); E_FAIL when none is open.
    HRESULT STDMETHODCALLTYPE endElement(const wchar_t* pwchNamespaceUri, int cchNamespaceUri,
                                         const wchar_t* pwchLocalName, int cchLocalName, const wchar_t* pwchQName,
                                         int cchQName) override;
    HRESULT STDMETHODCALLTYPE characters(const wchar_t* pwchChars, int cchChars) override;
    HRESULT STDMETHODCALLTYPE ignorableWhitespace(const wchar_t* pwchChars, int cchChars) override;
    HRESULT STDMETHODCALLTYPE processingInstruction(const wchar_t* pwchTarget, int cchTarget,
                                                    const wchar_t* pwchData, int cchData) override;
    HRESULT STDMETHODCALLTYPE skippedEntity(const wchar_t* pwchName, int cchName) override;

    // ---- attribute text -------------------------------------------------------
    // All attributes by qualified name; a failing reader call ends the walk
    // with what was collected.
    static void CollectAttributes(ISAXAttributes* attributes, AttributeMap& map);
    // " name=\"value\"" for each attribute in document order, values escaped;
    // empty when any reader call fails.
    static std::wstring FormatAttributes(ISAXAttributes* attributes);
    // The same text for the map's entries in name order.
    static std::wstring FormatAttributeMap(const AttributeMap& map);
    // & < > " ' as entity references.
    static std::wstring EscapeXml(const std::wstring& value);
    // UTF-8; "" for an empty or unconvertible text.
    static std::string ConvertToUtf8(const std::wstring& text);
    // A decimal number as _wtof reads it (leading blanks skipped, trailing
    // text ignored, 0 when none), in the classic locale.
    static float ParseFloat(const std::wstring& text);
    // ParseFloat of map[name]; 0 when the map lacks it.
    static float GetFloatAttribute(const AttributeMap& map, const std::wstring& name);
    // True when the local name is exactly "FixedPage" (the page root).
    static bool IsFixedPageRoot(const wchar_t* pwchLocalName, int cchLocalName);

    // ---- the page root's size and boxes (map of CollectAttributes) -------------
    // Width and Height := the size of {0, 0, W, H} through the matrix ("%.2f").
    // Throws std::logic_error "FixedPage Hegiht/Width attribute is required by
    // XPS." when either is missing (as SetPageSize).
    static void TransformPageSize(AttributeMap& map, GdiMatrix& matrix);
    static void SetPageSize(AttributeMap& map, float width, float height);
    // BleedBox: the parsed origin with the transformed width and height, or
    // removed when it does not parse, starts inside the page or becomes smaller
    // than the page {0, 0, W', H'}.
    static void TransformBleedBox(AttributeMap& map, const FloatRect& page, GdiMatrix& matrix);
    // ContentBox: likewise, removed when it does not parse, starts outside the
    // page or becomes larger than the page.
    static void TransformContentBox(AttributeMap& map, const FloatRect& page, GdiMatrix& matrix);
    // "x,y,w,h" -> {x, y, x + w, y + h}; std::invalid_argument (logged) for an
    // empty text or a count other than four.
    static FloatRect ParseBox(const std::wstring& text);
    // {l, t, r, b} -> "l,t,w,h" with two decimals.
    static std::wstring FormatBox(const FloatRect& box);

protected:
    explicit FixedPageSaxHandlerBase(std::ostream* output);
    // Closes the elements still open, newest first.
    ~FixedPageSaxHandlerBase() override;

    std::ostream* GetOutput() const { return m_pOutput; }
    // Writes the UTF-8 form of text.
    void Write(const std::wstring& text);
    void WriteXmlDeclaration();
    // A new stacker over the output, appended to the open elements (owned by
    // the list); endElement closes it.
    xml::XmlTagStacker* OpenElement();
    // The common rule for an element other than the root: qualified name
    // ("Canvas.Resources" for "FixedPage.Resources") and its attributes,
    // written at once and closed by endElement.
    void WriteElement(const wchar_t* pwchLocalName, int cchLocalName, const wchar_t* pwchQName, int cchQName,
                      ISAXAttributes* attributes);
    bool HasOpenElements() const { return !m_openElements.empty(); }

private:
    std::ostream* m_pOutput;
    std::list<xml::XmlTagStacker*> m_openElements;
};

}  // namespace xps
}  // namespace base
