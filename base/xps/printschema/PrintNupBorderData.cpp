/*
 * Registers the keywords of the job-scope switch for cell borders and supplies its scope answers
 * from the shared helpers. Feature and option tables are each a single static object, first built
 * as the module loads.
 */
#include "base/xps/printschema/PrintNupBorderData.h"

#include "base/xps/printschema/FeatureScopeFamily.h"

namespace base {
namespace xps {
namespace printschema {

namespace {

// Built when the module loads.
const bool tablesBuilt = (PrintNupBorderFeature::Instance(), PrintNupBorderOption::Instance(), true);

}  // namespace

PrintNupBorderFeature::PrintNupBorderFeature()
{
    AddQname(SchemaNamespace::FixedPrivate, L"JobPrintNupBorder");
}

const PrintNupBorderFeature& PrintNupBorderFeature::Instance()
{
    static const PrintNupBorderFeature instance;
    return instance;
}

PrintNupBorderOption::PrintNupBorderOption()
{
    // Adds the keywords in enum order, which makes OFF id 0 and ON id 1.
    AddQname(SchemaNamespace::FixedPrivate, L"OFF");
    AddQname(SchemaNamespace::FixedPrivate, L"ON");
}

const PrintNupBorderOption& PrintNupBorderOption::Instance()
{
    static const PrintNupBorderOption instance;
    return instance;
}

PrintNupBorderData::PrintNupBorderData(int featureId, int optionId) : PrintTicketFunctionOption(featureId, optionId)
{
}

Scope PrintNupBorderData::GetScope() const
{
    return ScopeOfFeatureId(ScopeFamily::JobOnly, FeatureIdOrNone());
}

int PrintNupBorderData::GetFeatureIdOfScope(Scope scope) const
{
    // The file and line passed along are those of this override, so a logged refusal of a scope
    // can be traced to the setting concerned.
    return FeatureIdOfScopeIn(ScopeFamily::JobOnly, scope, __FILE__, __LINE__, true);
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
