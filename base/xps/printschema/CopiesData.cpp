/*
 * Keeps the copy count of a print ticket between 1 and MaxCopies. Both ways in, ReadFrom and
 * SetCopies, pass through AcceptCount, which refuses or clamps before m_copies changes. The count
 * lives in a ParameterInit, so ReadFrom and WriteTo use a PrintTicketHandler directly and never
 * ask for an option table.
 */
#include "base/xps/printschema/CopiesData.h"

#include "base/exception/NotImplementedException.h"
#include "base/logging/Log.h"
#include "base/xps/printschema/FeatureScopeFamily.h"

namespace base {
namespace xps {
namespace printschema {

namespace {

// Built when the module loads.
const bool tablesBuilt = (CopiesFeature::Instance(), true);

}  // namespace

CopiesFeature::CopiesFeature()
{
    // The order runs from job to page and matches CopiesSchema::eFeature. ReadFrom relies on it
    // twice, for the id and for which scope wins.
    AddQname(SchemaNamespace::Psk, L"JobCopiesAllDocuments");
    AddQname(SchemaNamespace::Psk, L"DocumentCopiesAllPages");
    AddQname(SchemaNamespace::Psk, L"PageCopies");
}

const CopiesFeature& CopiesFeature::Instance()
{
    static const CopiesFeature instance;
    return instance;
}

CopiesData::CopiesData(int featureId, int optionId, int copies)
    : PrintTicketFunctionOption(featureId, optionId), m_copies(1)
{
    // m_copies is already 1 here, so a refused count leaves a valid one: 0 gives 1, and 1500 gives
    // 999.
    SetCopies(copies);
}

bool CopiesData::AcceptCount(const std::wstring& source, int* pCount)
{
    if (*pCount < 1) {
        logging::Log::WriteError(2, BASE_WFILE, __LINE__, 0,
                                 L"Copy count %d of %ls refused: a job prints at least 1 copy.", *pCount,
                                 source.c_str());
        return false;
    }
    if (*pCount > MaxCopies) {
        logging::Log::WriteError(2, BASE_WFILE, __LINE__, 0, L"Copy count %d of %ls limited to %d.", *pCount,
                                 source.c_str(), MaxCopies);
        *pCount = MaxCopies;
    }
    return true;
}

void CopiesData::SetCopies(int copies)
{
    if (AcceptCount(L"the caller", &copies)) m_copies = copies;
}

void CopiesData::ReadFrom(IXMLDOMDocument2* pTicket)
{
    PrintTicketHandler handler(pTicket);
    const std::vector<Qname>& keywords = GetFeatureTable().GetQnames();
    for (size_t id = 0; id < keywords.size(); ++id) {
        int count = 0;
        if (FAILED(handler.GetParameterInitInteger(keywords[id].m_localName, &count))) continue;
        // A refused count leaves the wider scope's result in place. With job 3 and page 5 the
        // result is 5 and PageCopies; with job 3 and page 0 it stays 3 and JobCopiesAllDocuments.
        if (!AcceptCount(keywords[id].m_localName, &count)) continue;
        m_featureId = int(id);
        m_copies = count;
    }
}

void CopiesData::WriteTo(IXMLDOMDocument2* pTicket, Scope)
{
    PrintTicketHandler handler(pTicket);
    const std::wstring& keyword = GetFeatureTable().GetQname(CopiesSchema::JobCopiesAllDocuments).m_localName;
    int existing = 0;
    // A readable job count in the ticket is left as it is, even when it differs from m_copies.
    if (SUCCEEDED(handler.GetParameterInitInteger(keyword, &existing))) return;
    CComPtr<IXMLDOMElement> reference, initializer;
    BASE_THROW_IF_FAILED(handler.SetParameterInitInteger(keyword, m_copies, &reference, &initializer));
    BASE_THROW_IF_FAILED(handler.AppendToRoot(L"PrintTicket", initializer));
}

Scope CopiesData::GetScope() const
{
    return ScopeOfFeatureId(ScopeFamily::JobDocumentPage, FeatureIdOrNone());
}

int CopiesData::GetFeatureIdOfScope(Scope scope) const
{
    return FeatureIdOfScopeIn(ScopeFamily::JobDocumentPage, scope, __FILE__, __LINE__, false);
}

const CopiesData::OptionTable& CopiesData::GetOptionTable() const
{
    throw exception::NotImplementedException("Copies has no option.");
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
