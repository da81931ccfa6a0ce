/*
 * Common ground for SAX handlers that rewrite a fixed page while it is parsed: attributes are read
 * into a map or straight into text, page size and boxes are adjusted in the map, and the markup is
 * written as UTF-8. The SAX events answered here write no content of their own. WriteElement puts
 * one tag stacker per started element on m_openElements and endElement deletes the newest, so a
 * subclass that keeps this endElement must open exactly one for each start. The output stream is
 * not owned and may be null for Write.
 */
#include "base/xps/FixedPageSaxHandlerBase.h"

#include "base/exception/ErrorText.h"
#include "base/utility/StringUtility.h"

#include <boost/algorithm/string/split.hpp>
#include <boost/format.hpp>

#include <locale>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace base {
namespace xps {

namespace {

const wchar_t* const PageSizeRequired = L"FixedPage Hegiht/Width attribute is required by XPS.";

// SAX strings come with a length and need not end in a zero, so they are copied by length. Null or
// a length of zero or less gives an empty string.
std::wstring Text(const wchar_t* text, int length)
{
    return text && length > 0 ? std::wstring(text, size_t(length)) : std::wstring();
}

// The classic locale keeps the decimal point whatever the global locale is: 816 becomes "816.00".
std::wstring FormatNumber(float value)
{
    return (boost::wformat(L"%.2f", std::locale::classic()) % value).str();
}

// One " name=\"value\"" pair, the value escaped.
std::wstring FormatAttribute(const std::wstring& name, const std::wstring& value)
{
    return L" " + name + L"=\"" + FixedPageSaxHandlerBase::EscapeXml(value) + L"\"";
}

// Commas separate the four numbers, so a locale with a decimal comma would make the result
// unreadable for ParseBox.
std::wstring FormatXywh(float x, float y, float w, float h)
{
    return (boost::wformat(L"%.2f,%.2f,%.2f,%.2f", std::locale::classic()) % x % y % w % h).str();
}

// Checks presence only. A Width that is not a number passes and is later read as 0.
void RequirePageSize(const AttributeMap& map)
{
    if (map.find(L"Width") == map.end() || map.find(L"Height") == map.end())
        throw std::logic_error(FixedPageSaxHandlerBase::ConvertToUtf8(PageSizeRequired));
}

// The box attribute parsed and turned, or nothing when absent; a box that does
// not parse is dropped (its error is logged by ParseBox).
bool TransformedBox(AttributeMap& map, const wchar_t* name, GdiMatrix& matrix, FloatRect* parsed, FloatRect* turned)
{
    AttributeMap::iterator found = map.find(name);
    if (found == map.end()) return false;
    try {
        *parsed = FixedPageSaxHandlerBase::ParseBox(found->second);
    } catch (const std::invalid_argument&) {
        // Erasing the attribute keeps the unreadable box out of the written page; the callers see
        // false, as for an absent box, and change nothing.
        map.erase(found);
        return false;
    }
    *turned = TransformBox(matrix, *parsed);
    return true;
}

}  // namespace

FixedPageSaxHandlerBase::FixedPageSaxHandlerBase(std::ostream* output) : m_pOutput(output) {}

FixedPageSaxHandlerBase::~FixedPageSaxHandlerBase()
{
    // Elements still open, as after a parse that stopped midway, are deleted innermost first, the
    // same order in which endElement would have done it.
    while (!m_openElements.empty()) {
        delete m_openElements.back();
        m_openElements.pop_back();
    }
}

HRESULT FixedPageSaxHandlerBase::putDocumentLocator(ISAXLocator*)
{
    return S_OK;
}

HRESULT FixedPageSaxHandlerBase::startDocument()
{
    return S_OK;
}

HRESULT FixedPageSaxHandlerBase::endDocument()
{
    return S_OK;
}

HRESULT FixedPageSaxHandlerBase::startPrefixMapping(const wchar_t*, int, const wchar_t*, int)
{
    return S_OK;
}

HRESULT FixedPageSaxHandlerBase::endPrefixMapping(const wchar_t*, int)
{
    return S_OK;
}

HRESULT FixedPageSaxHandlerBase::endElement(const wchar_t*, int, const wchar_t*, int, const wchar_t*, int)
{
    // An end without an open element means that starts and ends are out of step. The failure code
    // stops the parse, so the reader's parse call fails too.
    if (m_openElements.empty()) return E_FAIL;
    delete m_openElements.back();
    m_openElements.pop_back();
    return S_OK;
}

HRESULT FixedPageSaxHandlerBase::characters(const wchar_t*, int)
{
    return S_OK;
}

HRESULT FixedPageSaxHandlerBase::ignorableWhitespace(const wchar_t*, int)
{
    return S_OK;
}

HRESULT FixedPageSaxHandlerBase::processingInstruction(const wchar_t*, int, const wchar_t*, int)
{
    return S_OK;
}

HRESULT FixedPageSaxHandlerBase::skippedEntity(const wchar_t*, int)
{
    return S_OK;
}

// Clears the map first, so nothing from an earlier element remains. The key is the name with its
// prefix. If a call fails midway, the map keeps the attributes read up to then.
void FixedPageSaxHandlerBase::CollectAttributes(ISAXAttributes* attributes, AttributeMap& map)
{
    map.clear();
    int count = 0;
    if (!attributes || FAILED(attributes->getLength(&count))) return;
    for (int i = 0; i < count; ++i) {
        const wchar_t *uri = nullptr, *local = nullptr, *qname = nullptr, *value = nullptr;
        int uriLength = 0, localLength = 0, qnameLength = 0, valueLength = 0;
        if (FAILED(attributes->getName(i, &uri, &uriLength, &local, &localLength, &qname, &qnameLength))) return;
        if (FAILED(attributes->getValue(i, &value, &valueLength))) return;
        map[Text(qname, qnameLength)] = Text(value, valueLength);
    }
}

// Keeps the order in which the reader lists the attributes. Unlike CollectAttributes it is all or
// nothing: one failing call gives an empty text.
std::wstring FixedPageSaxHandlerBase::FormatAttributes(ISAXAttributes* attributes)
{
    int count = 0;
    if (!attributes || FAILED(attributes->getLength(&count))) return std::wstring();
    std::wstring text;
    for (int i = 0; i < count; ++i) {
        const wchar_t *uri = nullptr, *local = nullptr, *qname = nullptr, *value = nullptr;
        int uriLength = 0, localLength = 0, qnameLength = 0, valueLength = 0;
        if (FAILED(attributes->getName(i, &uri, &uriLength, &local, &localLength, &qname, &qnameLength)))
            return std::wstring();
        if (FAILED(attributes->getValue(i, &value, &valueLength))) return std::wstring();
        // The reader has already resolved character references in the value, so it must be escaped
        // again before it is written.
        text += FormatAttribute(Text(qname, qnameLength), Text(value, valueLength));
    }
    return text;
}

// Writes the entries in the map's own order, which need not be the order they had in the source.
std::wstring FixedPageSaxHandlerBase::FormatAttributeMap(const AttributeMap& map)
{
    std::wstring text;
    for (const AttributeMap::value_type& entry : map) text += FormatAttribute(entry.first, entry.second);
    return text;
}

// Works through the input once, character by character, so the ampersands it adds are not escaped
// again. Both kinds of quote are replaced, so the result fits an attribute value in either.
std::wstring FixedPageSaxHandlerBase::EscapeXml(const std::wstring& value)
{
    std::wstring escaped;
    escaped.reserve(value.size());
    for (wchar_t c : value) {
        switch (c) {
        case L'&': escaped += L"&amp;"; break;
        case L'<': escaped += L"&lt;"; break;
        case L'>': escaped += L"&gt;"; break;
        case L'"': escaped += L"&quot;"; break;
        case L'\'': escaped += L"&apos;"; break;
        // White space other than blanks survives the next reader only as
        // character references (attribute values are normalised).
        case L'\t': escaped += L"&#9;"; break;
        case L'\n': escaped += L"&#10;"; break;
        case L'\r': escaped += L"&#13;"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

// The first call, without a buffer, gives the size and the second fills a buffer of that size. A
// failure of either gives an empty string.
std::string FixedPageSaxHandlerBase::ConvertToUtf8(const std::wstring& text)
{
    if (text.empty()) return std::string();
    int size = utility::ConvertToUtf8(text.c_str(), nullptr, 0);
    if (size <= 0) return std::string();
    std::vector<char> buffer(size_t(size), '\0');
    if (utility::ConvertToUtf8(text.c_str(), buffer.data(), size) <= 0) return std::string();
    // Built up to the first zero byte, so the padding and the terminator do not end up in the
    // markup.
    return std::string(buffer.data());
}

// Reads the number at the start and ignores what follows: "12.5 in" gives 12.5. Leading blanks are
// skipped, and a text that does not start with a number gives 0.
float FixedPageSaxHandlerBase::ParseFloat(const std::wstring& text)
{
    std::wistringstream stream(text);
    stream.imbue(std::locale::classic());
    double value = 0.0;
    if (!(stream >> value)) return 0.0f;
    return float(value);
}

// A missing attribute and an unreadable one both give 0; a caller that must tell them apart has to
// look in the map itself.
float FixedPageSaxHandlerBase::GetFloatAttribute(const AttributeMap& map, const std::wstring& name)
{
    AttributeMap::const_iterator found = map.find(name);
    return found == map.end() ? 0.0f : ParseFloat(found->second);
}

// Compares the local name, so a prefix makes no difference, but upper and lower case do.
bool FixedPageSaxHandlerBase::IsFixedPageRoot(const wchar_t* pwchLocalName, int cchLocalName)
{
    return Text(pwchLocalName, cchLocalName) == L"FixedPage";
}

// Treats the page as a box, turns it and stores only the resulting width and height; where the
// turned box lies is not kept. Throws std::logic_error before changing anything when either
// attribute is missing.
void FixedPageSaxHandlerBase::TransformPageSize(AttributeMap& map, GdiMatrix& matrix)
{
    RequirePageSize(map);
    FloatRect page;
    page.m_right = GetFloatAttribute(map, L"Width");
    page.m_bottom = GetFloatAttribute(map, L"Height");
    FloatRect turned = TransformBox(matrix, page);
    map[L"Width"] = FormatNumber(turned.GetWidth());
    map[L"Height"] = FormatNumber(turned.GetHeight());
}

void FixedPageSaxHandlerBase::SetPageSize(AttributeMap& map, float width, float height)
{
    RequirePageSize(map);
    map[L"Width"] = FormatNumber(width);
    map[L"Height"] = FormatNumber(height);
}

// The page passed in is compared with the turned box, so it has to be the page size after the
// turn.
void FixedPageSaxHandlerBase::TransformBleedBox(AttributeMap& map, const FloatRect& page, GdiMatrix& matrix)
{
    FloatRect parsed, turned;
    if (!TransformedBox(map, L"BleedBox", matrix, &parsed, &turned)) return;
    float w = turned.GetWidth(), h = turned.GetHeight();
    // A bleed box must cover the page: its origin may not be positive nor its size smaller than
    // the page. For a page of 816 by 1056, origin -10,-10 with turned size 836 by 1076 is kept,
    // while a left of 5 removes the attribute. The written box joins the old origin with the
    // turned size.
    if (parsed.m_left > 0.0f || parsed.m_top > 0.0f || page.GetWidth() > w || page.GetHeight() > h)
        map.erase(L"BleedBox");
    else
        map[L"BleedBox"] = FormatXywh(parsed.m_left, parsed.m_top, w, h);
}

void FixedPageSaxHandlerBase::TransformContentBox(AttributeMap& map, const FloatRect& page, GdiMatrix& matrix)
{
    FloatRect parsed, turned;
    if (!TransformedBox(map, L"ContentBox", matrix, &parsed, &turned)) return;
    float w = turned.GetWidth(), h = turned.GetHeight();
    // The reverse of the bleed box test: the origin may not be negative nor the size larger than
    // the page. A size equal to the page is kept.
    if (parsed.m_left < 0.0f || parsed.m_top < 0.0f || w > page.GetWidth() || h > page.GetHeight())
        map.erase(L"ContentBox");
    else
        map[L"ContentBox"] = FormatXywh(parsed.m_left, parsed.m_top, w, h);
}

// Reads x, y, width and height and returns edges: "10,20,100,50" gives left 10, top 20, right 110,
// bottom 70. A piece that is not a number counts as 0 and does not throw.
FloatRect FixedPageSaxHandlerBase::ParseBox(const std::wstring& text)
{
    if (text.empty()) BASE_THROW(std::invalid_argument, "text is empty.");
    std::vector<std::wstring> pieces;
    boost::algorithm::split(pieces, text, [](wchar_t c) { return c == L','; });
    std::vector<float> values;
    for (const std::wstring& piece : pieces) {
        // Empty pieces are skipped, so a doubled or trailing comma does no harm as long as four
        // values remain.
        if (piece.empty()) continue;
        if (values.size() == 4)
            BASE_THROW(std::invalid_argument, "the value comma deliminated should consist 4 value.");
        values.push_back(ParseFloat(piece));
    }
    if (values.size() < 4) BASE_THROW(std::invalid_argument, "the value comma deliminated should consist 4 value.");
    FloatRect box;
    box.m_left = values[0];
    box.m_top = values[1];
    box.m_right = values[0] + values[2];
    box.m_bottom = values[1] + values[3];
    return box;
}

// The inverse of ParseBox: edges 10, 20, 110, 70 are written as "10.00,20.00,100.00,50.00".
std::wstring FixedPageSaxHandlerBase::FormatBox(const FloatRect& box)
{
    return FormatXywh(box.m_left, box.m_top, box.GetWidth(), box.GetHeight());
}

// The text goes out as it is, so values in it must already be escaped. Without an output it is
// dropped silently.
void FixedPageSaxHandlerBase::Write(const std::wstring& text)
{
    std::string utf8 = ConvertToUtf8(text);
    if (m_pOutput && !utf8.empty()) m_pOutput->write(utf8.data(), std::streamsize(utf8.size()));
}

// Must be the first thing written, since an XML declaration is valid only at the very start. The
// encoding it names is the one Write produces.
void FixedPageSaxHandlerBase::WriteXmlDeclaration()
{
    Write(L"<?xml version=\"1.0\" encoding=\"utf-8\"?>");
}

// The returned stacker belongs to m_openElements: the caller may push on it but must not delete
// it, and it is gone once endElement has run for this element.
xml::XmlTagStacker* FixedPageSaxHandlerBase::OpenElement()
{
    xml::XmlTagStacker* stacker = new xml::XmlTagStacker(m_pOutput);
    m_openElements.push_back(stacker);
    return stacker;
}

void FixedPageSaxHandlerBase::WriteElement(const wchar_t* pwchLocalName, int cchLocalName, const wchar_t* pwchQName,
                                           int cchQName, ISAXAttributes* attributes)
{
    // The page's resources are renamed for a Canvas parent, because a property element must bear
    // the name of the element that holds it. A subclass using this therefore has to write them
    // inside a Canvas. The test ignores a prefix, and the new name has none.
    std::wstring name = Text(pwchLocalName, cchLocalName) == L"FixedPage.Resources" ? std::wstring(L"Canvas.Resources")
                                                                                     : Text(pwchQName, cchQName);
    OpenElement()->Push(ConvertToUtf8(name + FormatAttributes(attributes)));
}

}  // namespace xps
}  // namespace base
