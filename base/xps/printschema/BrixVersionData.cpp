/*
 * Defines the two Brix version keywords and the job-level feature they belong to, with scope
 * lookups left to the shared job-only family.
 */
#include "base/xps/printschema/BrixVersionData.h"

#include "base/xps/printschema/FeatureScopeFamily.h"

namespace base {
namespace xps {
namespace printschema {

namespace {

// Built when the module loads.
const bool tablesBuilt = (BrixVersionFeature::Instance(), BrixVersionOption::Instance(), true);

}  // namespace

BrixVersionFeature::BrixVersionFeature()
{
    AddQname(SchemaNamespace::Private, L"JobBrixVersion");
}

const BrixVersionFeature& BrixVersionFeature::Instance()
{
    // Initialised once, even if several threads make the first call together.
    static const BrixVersionFeature instance;
    return instance;
}

BrixVersionOption::BrixVersionOption()
{
    // Version1 has option id 0 and Version2 has 1, so the id is one less than the number in the
    // keyword.
    AddQname(SchemaNamespace::Private, L"Version1");
    AddQname(SchemaNamespace::Private, L"Version2");
}

const BrixVersionOption& BrixVersionOption::Instance()
{
    static const BrixVersionOption instance;
    return instance;
}

BrixVersionData::BrixVersionData(int featureId, int optionId)
    : PrintTicketFunctionOption(featureId, optionId)
{
}

Scope BrixVersionData::GetScope() const
{
    return ScopeOfFeatureId(ScopeFamily::JobOnly, FeatureIdOrNone());
}

int BrixVersionData::GetFeatureIdOfScope(Scope scope) const
{
    // Uses the same family as GetScope, so that both directions of the lookup follow one rule.
    return FeatureIdOfScopeIn(ScopeFamily::JobOnly, scope, __FILE__, __LINE__, false);
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
