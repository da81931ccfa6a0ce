/*
 * Sets up collation as a feature with a job keyword and a document keyword, both from the public
 * Print Schema keywords namespace, and maps between them through the JobAndDocument family.
 */
#include "base/xps/printschema/CollateData.h"

#include "base/xps/printschema/FeatureScopeFamily.h"

namespace base {
namespace xps {
namespace printschema {

namespace {

// Built when the module loads.
const bool tablesBuilt = (CollateFeature::Instance(), CollateOption::Instance(), true);

}  // namespace

CollateFeature::CollateFeature()
{
    // The job keyword precedes the document keyword, the order the family's name also gives; the
    // position separates the two scopes' keywords.
    AddQname(SchemaNamespace::Psk, L"JobCollateAllDocuments");
    AddQname(SchemaNamespace::Psk, L"DocumentCollate");
}

const CollateFeature& CollateFeature::Instance()
{
    static const CollateFeature instance;
    return instance;
}

CollateOption::CollateOption()
{
    AddQname(SchemaNamespace::Psk, L"Collated");
    AddQname(SchemaNamespace::Psk, L"Uncollated");
}

const CollateOption& CollateOption::Instance()
{
    static const CollateOption instance;
    return instance;
}

CollateData::CollateData(int featureId, int optionId)
    : PrintTicketFunctionOption(featureId, optionId)
{
}

Scope CollateData::GetScope() const
{
    return ScopeOfFeatureId(ScopeFamily::JobAndDocument, FeatureIdOrNone());
}

int CollateData::GetFeatureIdOfScope(Scope scope) const
{
    // Must name the same family as GetScope; with JobOnly the document keyword would have no scope
    // to match.
    return FeatureIdOfScopeIn(ScopeFamily::JobAndDocument, scope, __FILE__, __LINE__, true);
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
