/*
 * Fills the keyword tables for the job's raster depth and ties the feature to the job-only scope
 * family, so that BitsPerPixelData can translate between scope and feature id.
 */
#include "base/xps/printschema/BitsPerPixelData.h"

#include "base/xps/printschema/FeatureScopeFamily.h"

namespace base {
namespace xps {
namespace printschema {

namespace {

// Built when the module loads.
const bool tablesBuilt = (BitsPerPixelFeature::Instance(), BitsPerPixelOption::Instance(), true);

}  // namespace

BitsPerPixelFeature::BitsPerPixelFeature()
{
    AddQname(SchemaNamespace::Private, L"JobBitsPerPixel");
}

const BitsPerPixelFeature& BitsPerPixelFeature::Instance()
{
    // Constructed by the first call, which the initialiser above makes at module load; later calls
    // share the same table.
    static const BitsPerPixelFeature instance;
    return instance;
}

BitsPerPixelOption::BitsPerPixelOption()
{
    // Added in the order of eOption, Bits1 as 0 and Bits8 as 1; a new option has to be appended to
    // both.
    AddQname(SchemaNamespace::Private, L"Bits1");
    AddQname(SchemaNamespace::Private, L"Bits8");
}

const BitsPerPixelOption& BitsPerPixelOption::Instance()
{
    static const BitsPerPixelOption instance;
    return instance;
}

BitsPerPixelData::BitsPerPixelData(int featureId, int optionId)
    : PrintTicketFunctionOption(featureId, optionId)
{
}

Scope BitsPerPixelData::GetScope() const
{
    // The scope is worked out from the feature id on each call, not stored.
    return ScopeOfFeatureId(ScopeFamily::JobOnly, FeatureIdOrNone());
}

int BitsPerPixelData::GetFeatureIdOfScope(Scope scope) const
{
    return FeatureIdOfScopeIn(ScopeFamily::JobOnly, scope, __FILE__, __LINE__, false);
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
