/*
 * Supplies the keyword tables for page orientation and maps the setting to its scope. The feature
 * exists only at page level, with four options whose table positions equal the enum values.
 * OrientationData keeps just the two ids and derives its scope from the feature id.
 */
#include "base/xps/printschema/OrientationData.h"

#include "base/xps/printschema/FeatureScopeFamily.h"

namespace base {
namespace xps {
namespace printschema {

namespace {

// Built when the module loads.
const bool tablesBuilt = (OrientationFeature::Instance(), OrientationOption::Instance(), true);

}  // namespace

OrientationFeature::OrientationFeature()
{
    AddQname(SchemaNamespace::Psk, L"PageOrientation");
}

const OrientationFeature& OrientationFeature::Instance()
{
    static const OrientationFeature instance;
    return instance;
}

OrientationOption::OrientationOption()
{
    // Landscape comes first and has id 0, Portrait has id 1. The order must stay that of
    // OrientationSchema::eOption.
    AddQname(SchemaNamespace::Psk, L"Landscape");
    AddQname(SchemaNamespace::Psk, L"Portrait");
    AddQname(SchemaNamespace::Psk, L"ReverseLandscape");
    AddQname(SchemaNamespace::Psk, L"ReversePortrait");
}

const OrientationOption& OrientationOption::Instance()
{
    static const OrientationOption instance;
    return instance;
}

OrientationData::OrientationData(int featureId, int optionId)
    : PrintTicketFunctionOption(featureId, optionId)
{
}

Scope OrientationData::GetScope() const
{
    return ScopeOfFeatureId(ScopeFamily::PageOnly, FeatureIdOrNone());
}

int OrientationData::GetFeatureIdOfScope(Scope scope) const
{
    // This lookup uses the AnyScope family, while GetScope uses PageOnly, so the two directions
    // don't share one family.
    return FeatureIdOfScopeIn(ScopeFamily::AnyScope, scope, __FILE__, __LINE__, false);
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
