/*
 * Maps the one- or two-sided printing choice to its print schema keywords at job and document
 * scope. The feature and option ids in the base class are the whole state, so no parameters are
 * read or written here.
 */
#include "base/xps/printschema/DuplexData.h"

#include "base/xps/printschema/FeatureScopeFamily.h"

namespace base {
namespace xps {
namespace printschema {

namespace {

// Built when the module loads.
const bool tablesBuilt = (DuplexFeature::Instance(), DuplexOption::Instance(), true);

}  // namespace

DuplexFeature::DuplexFeature()
{
    // Added in the order of DuplexSchema::eFeature, job before document.
    AddQname(SchemaNamespace::Psk, L"JobDuplexAllDocumentsContiguously");
    AddQname(SchemaNamespace::Psk, L"DocumentDuplex");
}

const DuplexFeature& DuplexFeature::Instance()
{
    static const DuplexFeature instance;
    return instance;
}

DuplexOption::DuplexOption()
{
    // The position is the option id, so the short edge must stay second (1) and the long edge
    // third (2); swapping them would exchange the binding edges.
    AddQname(SchemaNamespace::Psk, L"OneSided");
    AddQname(SchemaNamespace::Psk, L"TwoSidedShortEdge");
    AddQname(SchemaNamespace::Psk, L"TwoSidedLongEdge");
}

const DuplexOption& DuplexOption::Instance()
{
    static const DuplexOption instance;
    return instance;
}

DuplexData::DuplexData(int featureId, int optionId)
    : PrintTicketFunctionOption(featureId, optionId)
{
}

Scope DuplexData::GetScope() const
{
    return ScopeOfFeatureId(ScopeFamily::JobAndDocument, FeatureIdOrNone());
}

int DuplexData::GetFeatureIdOfScope(Scope scope) const
{
    return FeatureIdOfScopeIn(ScopeFamily::JobAndDocument, scope, __FILE__, __LINE__, true);
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
