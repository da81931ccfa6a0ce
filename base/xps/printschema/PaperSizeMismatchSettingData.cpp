/*
 * Registers the job-scope feature that chooses between an error and ignoring a paper size
 * mismatch, and connects the data class to the shared scope helpers. The two tables are
 * function-local statics built on the first Instance call, which happens while the module loads.
 */
#include "base/xps/printschema/PaperSizeMismatchSettingData.h"

#include "base/xps/printschema/FeatureScopeFamily.h"

namespace base {
namespace xps {
namespace printschema {

namespace {

// Built when the module loads.
const bool tablesBuilt = (PaperSizeMismatchSettingFeature::Instance(), PaperSizeMismatchSettingOption::Instance(), true);

}  // namespace

PaperSizeMismatchSettingFeature::PaperSizeMismatchSettingFeature()
{
    AddQname(SchemaNamespace::Private, L"JobPaperSizeMismatchSetting");
}

const PaperSizeMismatchSettingFeature& PaperSizeMismatchSettingFeature::Instance()
{
    static const PaperSizeMismatchSettingFeature instance;
    return instance;
}

PaperSizeMismatchSettingOption::PaperSizeMismatchSettingOption()
{
    // Registration order gives the option ids: Error is 0 and Ignore is 1, as in the enum. A new
    // option belongs at the end of both lists.
    AddQname(SchemaNamespace::Private, L"Error");
    AddQname(SchemaNamespace::Private, L"Ignore");
}

const PaperSizeMismatchSettingOption& PaperSizeMismatchSettingOption::Instance()
{
    static const PaperSizeMismatchSettingOption instance;
    return instance;
}

PaperSizeMismatchSettingData::PaperSizeMismatchSettingData(int featureId, int optionId)
    : PrintTicketFunctionOption(featureId, optionId)
{
}

Scope PaperSizeMismatchSettingData::GetScope() const
{
    return ScopeOfFeatureId(ScopeFamily::JobOnly, FeatureIdOrNone());
}

int PaperSizeMismatchSettingData::GetFeatureIdOfScope(Scope scope) const
{
    // __FILE__ and __LINE__ are expanded here, so they identify this override and not the shared
    // helper.
    return FeatureIdOfScopeIn(ScopeFamily::JobOnly, scope, __FILE__, __LINE__, false);
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
