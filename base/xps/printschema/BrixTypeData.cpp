/*
 * Defines the keywords of the job's Brix type in the Private namespace and resolves its scope
 * through the job-only family.
 */
#include "base/xps/printschema/BrixTypeData.h"

#include "base/xps/printschema/FeatureScopeFamily.h"

namespace base {
namespace xps {
namespace printschema {

namespace {

// Built when the module loads.
const bool tablesBuilt = (BrixTypeFeature::Instance(), BrixTypeOption::Instance(), true);

}  // namespace

BrixTypeFeature::BrixTypeFeature()
{
    AddQname(SchemaNamespace::Private, L"JobBrixType");
}

const BrixTypeFeature& BrixTypeFeature::Instance()
{
    // Every caller gets this one const table.
    static const BrixTypeFeature instance;
    return instance;
}

BrixTypeOption::BrixTypeOption()
{
    // The order, not the digit in the keyword, corresponds to the option id: Type1 is 0 and Type7
    // is 6.
    AddQname(SchemaNamespace::Private, L"Type1");
    AddQname(SchemaNamespace::Private, L"Type2");
    AddQname(SchemaNamespace::Private, L"Type3");
    AddQname(SchemaNamespace::Private, L"Type4");
    AddQname(SchemaNamespace::Private, L"Type5");
    AddQname(SchemaNamespace::Private, L"Type6");
    AddQname(SchemaNamespace::Private, L"Type7");
    // There is no Type8, so Type9 is the eighth keyword and has id 7. Adding a keyword before it
    // would shift it away from its enum value.
    AddQname(SchemaNamespace::Private, L"Type9");
}

const BrixTypeOption& BrixTypeOption::Instance()
{
    static const BrixTypeOption instance;
    return instance;
}

BrixTypeData::BrixTypeData(int featureId, int optionId)
    : PrintTicketFunctionOption(featureId, optionId)
{
}

Scope BrixTypeData::GetScope() const
{
    // Derived from the current feature id, so no separate scope can get out of step with it.
    return ScopeOfFeatureId(ScopeFamily::JobOnly, FeatureIdOrNone());
}

int BrixTypeData::GetFeatureIdOfScope(Scope scope) const
{
    return FeatureIdOfScopeIn(ScopeFamily::JobOnly, scope, __FILE__, __LINE__, false);
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
