/*
 * Grows one XPath string step by step, so the order of calls is the order of nesting: a feature
 * call followed by a property call selects that property at any depth below the feature. Without a
 * framework prefix the adding calls answer E_UNEXPECTED and leave the query unchanged.
 */
#include "base/xps/printschema/PrintTicketQueryBuilder.h"

namespace base {
namespace xps {
namespace printschema {

HRESULT PrintTicketQueryBuilder::GetQuery(std::wstring* pQuery) const
{
    if (!pQuery) return E_POINTER;
    *pQuery = m_query;
    return S_OK;
}

HRESULT PrintTicketQueryBuilder::AddStep(const wchar_t* element, const std::wstring& localName,
                                         const std::wstring& prefix)
{
    if (m_psfPrefix.empty()) return E_UNEXPECTED;
    // The prefixes are joined on as they come and must bring their own colon: "psk:" and
    // "PageResolution" give [@name = "psk:PageResolution"].
    m_query += L"//" + m_psfPrefix + element + L"[@name = \"" + prefix + localName + L"\"]";
    return S_OK;
}

HRESULT PrintTicketQueryBuilder::AddFeature(const std::wstring& localName, const std::wstring& prefix)
{
    return AddStep(L"Feature", localName, prefix);
}

HRESULT PrintTicketQueryBuilder::AddProperty(const std::wstring& localName, const std::wstring& prefix)
{
    return AddStep(L"Property", localName, prefix);
}

HRESULT PrintTicketQueryBuilder::AddScoredProperty(const std::wstring& localName, const std::wstring& prefix)
{
    return AddStep(L"ScoredProperty", localName, prefix);
}

HRESULT PrintTicketQueryBuilder::AddParameterInit(const std::wstring& localName, const std::wstring& prefix)
{
    return AddStep(L"ParameterInit", localName, prefix);
}

HRESULT PrintTicketQueryBuilder::AddOption(const std::wstring& optionPrefix)
{
    if (m_psfPrefix.empty()) return E_UNEXPECTED;
    // Both branches of the union start from the old query. A step added afterwards would extend
    // the second branch only.
    std::wstring q = m_query;
    m_query = q + L"/" + m_psfPrefix + L"Option" + L" | " + q + L"/" + m_psfPrefix + L"ScoredProperty[@name = \"" +
              optionPrefix + L"OptionName\"]/" + m_psfPrefix + L"Value";
    return S_OK;
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
