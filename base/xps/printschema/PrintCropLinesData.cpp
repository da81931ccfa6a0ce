/*
 * Registers the job-scope switch for crop lines, with its feature keyword and its OFF and ON
 * keywords, and routes its scope queries to the shared JobOnly helpers. The tables are created on
 * the first Instance call and shared by all instances of the data class.
 */
#include "base/xps/printschema/PrintCropLinesData.h"

#include "base/xps/printschema/FeatureScopeFamily.h"

namespace base {
namespace xps {
namespace printschema {

namespace {

// Built when the module loads.
const bool tablesBuilt = (PrintCropLinesFeature::Instance(), PrintCropLinesOption::Instance(), true);

}  // namespace

PrintCropLinesFeature::PrintCropLinesFeature()
{
    AddQname(SchemaNamespace::FixedPrivate, L"JobPrintCropLines");
}

const PrintCropLinesFeature& PrintCropLinesFeature::Instance()
{
    static const PrintCropLinesFeature instance;
    return instance;
}

PrintCropLinesOption::PrintCropLinesOption()
{
    // The position in the table is the option id, so OFF has to precede ON to match the enum
    // values 0 and 1.
    AddQname(SchemaNamespace::FixedPrivate, L"OFF");
    AddQname(SchemaNamespace::FixedPrivate, L"ON");
}

const PrintCropLinesOption& PrintCropLinesOption::Instance()
{
    static const PrintCropLinesOption instance;
    return instance;
}

PrintCropLinesData::PrintCropLinesData(int featureId, int optionId) : PrintTicketFunctionOption(featureId, optionId) {}

Scope PrintCropLinesData::GetScope() const
{
    return ScopeOfFeatureId(ScopeFamily::JobOnly, FeatureIdOrNone());
}

int PrintCropLinesData::GetFeatureIdOfScope(Scope scope) const
{
    return FeatureIdOfScopeIn(ScopeFamily::JobOnly, scope, __FILE__, __LINE__, true);
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
