/*
 * Registers the keyword and the two option keywords of the job-scope poster switch, and answers
 * scope questions for it through the shared JobOnly helpers. It carries no parameters of its own;
 * the grid is a separate setting in PosterSizeData.
 */
#include "base/xps/printschema/PosterData.h"

#include "base/xps/printschema/FeatureScopeFamily.h"

namespace base {
namespace xps {
namespace printschema {

namespace {

// Built when the module loads.
const bool tablesBuilt = (PosterFeature::Instance(), PosterOption::Instance(), true);

}  // namespace

PosterFeature::PosterFeature()
{
    AddQname(SchemaNamespace::FixedPrivate, L"JobPoster");
}

const PosterFeature& PosterFeature::Instance()
{
    static const PosterFeature instance;
    return instance;
}

PosterOption::PosterOption()
{
    // OFF must stay first so that option id 0 names it, in line with the enum.
    AddQname(SchemaNamespace::FixedPrivate, L"OFF");
    AddQname(SchemaNamespace::FixedPrivate, L"ON");
}

const PosterOption& PosterOption::Instance()
{
    static const PosterOption instance;
    return instance;
}

PosterData::PosterData(int featureId, int optionId) : PrintTicketFunctionOption(featureId, optionId) {}

Scope PosterData::GetScope() const
{
    return ScopeOfFeatureId(ScopeFamily::JobOnly, FeatureIdOrNone());
}

int PosterData::GetFeatureIdOfScope(Scope scope) const
{
    return FeatureIdOfScopeIn(ScopeFamily::JobOnly, scope, __FILE__, __LINE__, true);
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
