/*
 * Writes the XML declaration at the start of the document, the root's start tag when the root
 * arrives, and closes it at the end of the document. Other elements are ignored, and text is
 * dropped by the base class.
 */
#include "base/xps/BlankPageBuildSaxHandler.h"

namespace base {
namespace xps {

BlankPageBuildSaxHandler::BlankPageBuildSaxHandler(std::ostream* output)
    : FixedPageSaxHandlerBase(output), m_stacker(output)
{
}

HRESULT BlankPageBuildSaxHandler::startDocument()
{
    WriteXmlDeclaration();
    return S_OK;
}

HRESULT BlankPageBuildSaxHandler::endDocument()
{
    m_stacker.PopAll();
    return S_OK;
}

HRESULT BlankPageBuildSaxHandler::startElement(const wchar_t*, int, const wchar_t* pwchLocalName, int cchLocalName,
                                               const wchar_t* pwchQName, int cchQName, ISAXAttributes* pAttributes)
{
    if (!IsFixedPageRoot(pwchLocalName, cchLocalName)) return S_OK;
    std::wstring name = pwchQName && cchQName > 0 ? std::wstring(pwchQName, size_t(cchQName)) : L"FixedPage";
    m_stacker.Push(ConvertToUtf8(name + FormatAttributes(pAttributes)));
    return S_OK;
}

// Must stay overridden: the root is pushed on m_stacker and not on the base's list of open
// elements, so the base version would find that list empty and return E_FAIL.
HRESULT BlankPageBuildSaxHandler::endElement(const wchar_t*, int, const wchar_t*, int, const wchar_t*, int)
{
    return S_OK;
}

}  // namespace xps
}  // namespace base
