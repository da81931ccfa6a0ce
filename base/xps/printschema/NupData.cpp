/*
 * Reads and writes the number of logical pages per sheet in a print ticket. Unlike a plain feature
 * and option pair, the value is a number held in a scored property, so the class overrides both
 * reading and writing. Reading walks the keyword table from job to document and lets later
 * keywords override earlier ones; writing updates the properties already in the ticket and creates
 * none. The count and the feature id are separate state and can come from different keywords.
 */
#include "base/xps/printschema/NupData.h"

#include "base/exception/NotImplementedException.h"
#include "base/logging/Log.h"
#include "base/xps/printschema/FeatureScopeFamily.h"
#include "base/xps/printschema/PrintTicketQueryBuilder.h"

#include <cerrno>
#include <cstdlib>
#include <cwctype>
#include <stdexcept>

namespace base {
namespace xps {
namespace printschema {

namespace {

// Built when the module loads.
const bool tablesBuilt = (NupFeature::Instance(), true);

const wchar_t* const PagesPerSheet = L"PagesPerSheet";

// Tells whether the ticket has the feature, asking the handler for the prefixes instead of fixing
// them here. The result is compared with S_OK because S_FALSE also counts as success in a
// SUCCEEDED test. A query that can't be built counts as absent.
bool HasPskFeature(PrintSchemaHandler& handler, const std::wstring& keyword)
{
    PrintTicketQueryBuilder builder(handler.GetPrefix(SchemaNamespace::Psf));
    if (FAILED(builder.AddFeature(keyword, handler.GetPrefix(SchemaNamespace::Psk)))) return false;
    return handler.NodeExists(builder.Query()) == S_OK;
}

}  // namespace

NupFeature::NupFeature()
{
    // ReadFrom uses the position in this list as the feature id, so the order must follow
    // NupSchema::eFeature. It also sets the precedence, as the last keyword found wins.
    AddQname(SchemaNamespace::Psk, L"JobNUpAllDocumentsContiguously");
    AddQname(SchemaNamespace::Psk, L"DocumentNUp");
}

const NupFeature& NupFeature::Instance()
{
    static const NupFeature instance;
    return instance;
}

NupData::NupData(int featureId, int optionId, uint16_t pagesPerSheet)
    : PrintTicketFunctionOption(featureId, optionId), m_pagesPerSheet(pagesPerSheet)
{
}

// Spaces around the number are accepted, other trailing text is not: " 4 " gives 4, while "4x" and
// "" return false. The output is written only on success, so the caller's value survives both a
// false return and a throw.
bool NupData::ParsePagesPerSheet(const std::wstring& text, uint16_t* pCount)
{
    const wchar_t* begin = text.c_str();
    while (std::iswspace(wint_t(*begin))) ++begin;
    if (!*begin) return false;
    wchar_t* end = nullptr;
    // wcstoll sets errno on overflow but doesn't clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    long long count = std::wcstoll(begin, &end, 10);
    if (end == begin) return false;
    while (std::iswspace(wint_t(*end))) ++end;
    if (*end) return false;
    // A number below the range of long long comes back as the smallest value and so ends here,
    // before the ERANGE test.
    if (count < 0) BASE_THROW(std::runtime_error, "PagesPerSheet is negative. invalid printticket format.");
    // 65535 is the largest count that passes; 65536 throws instead of wrapping to 0 in the cast
    // below. Zero is accepted.
    if (errno == ERANGE || count > 0xFFFF)
        BASE_THROW(std::runtime_error, "PagesPerSheet is too large. invalid printticket format.");
    *pCount = uint16_t(count);
    return true;
}

void NupData::ReadFrom(IXMLDOMDocument2* pTicket)
{
    PrintTicketHandler handler(pTicket);
    const std::vector<Qname>& keywords = GetFeatureTable().GetQnames();
    for (size_t id = 0; id < keywords.size(); ++id) {
        if (!HasPskFeature(handler, keywords[id].m_localName)) continue;
        // Set before the count is read, so the feature id moves even if the count does not. With a
        // job count of 4 and a document feature whose count can't be read, the id ends as 1 and
        // the count stays 4.
        m_featureId = int(id);
        std::wstring text;
        if (FAILED(handler.GetScoredPropertyValue(keywords[id].m_localName, PagesPerSheet, &text,
                                                  SchemaNamespace::Psk)))
            continue;
        uint16_t count = m_pagesPerSheet;
        if (!ParsePagesPerSheet(text, &count)) {
            logging::Log::WriteError(2, BASE_WFILE, __LINE__, 0, L"PagesPerSheet \"%ls\" of %ls is not a number.",
                                     text.c_str(), keywords[id].m_localName.c_str());
            continue;
        }
        m_pagesPerSheet = count;
    }
}

// The scope argument is ignored: job and document properties present in the ticket both receive
// the same count.
void NupData::WriteTo(IXMLDOMDocument2* pTicket, Scope)
{
    PrintTicketHandler handler(pTicket);
    for (const Qname& keyword : GetFeatureTable().GetQnames()) {
        PrintTicketQueryBuilder builder(handler.GetPrefix(SchemaNamespace::Psf));
        builder.AddFeature(keyword.m_localName, handler.GetPrefix(SchemaNamespace::Psk));
        builder.AddScoredProperty(PagesPerSheet, handler.GetPrefix(SchemaNamespace::Psk));
        CComPtr<IXMLDOMNode> property;
        // A ticket without this property is left as it is, and the loop goes on to the next
        // keyword.
        if (FAILED(handler.SelectSingleNode(builder.Query(), &property)) || !property) continue;
        CComPtr<IXMLDOMNode> value;
        // The prefix is joined straight to the name, so it has to include its colon. The search is
        // relative to the property node.
        BASE_THROW_IF_FAILED(property->selectSingleNode(CComBSTR((handler.GetPrefix(SchemaNamespace::Psf) + L"Value").c_str()), &value));
        if (!value) continue;
        BASE_THROW_IF_FAILED(value->put_text(CComBSTR(std::to_wstring(m_pagesPerSheet).c_str())));
    }
}

Scope NupData::GetScope() const
{
    return ScopeOfFeatureId(ScopeFamily::JobAndDocument, FeatureIdOrNone());
}

int NupData::GetFeatureIdOfScope(Scope scope) const
{
    return FeatureIdOfScopeIn(ScopeFamily::JobAndDocument, scope, __FILE__, __LINE__, false);
}

const NupData::OptionTable& NupData::GetOptionTable() const
{
    // eOption has no values, so there is no table to return a reference to.
    throw exception::NotImplementedException("Nup has no option.");
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
