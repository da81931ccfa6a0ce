#include "base/xps/printschema/IcmModeData.h"

#include "base/xps/printschema/FeatureScopeFamily.h"

namespace base {
namespace xps {
namespace printschema {

namespace {

// Built when the module loads.
const bool tablesBuilt = (IcmModeFeature::Instance(), IcmModeOption::Instance(), true);

}  // namespace

IcmModeFeature::IcmModeFeature()
{
    AddQname(SchemaNamespace::Private, L"JobIcmMode");
}

const IcmModeFeature& IcmModeFeature::Instance()
{
    static const IcmModeFeature instance;
    return instance;
}

IcmModeOption::IcmModeOption()
{
    AddQname(SchemaNamespace::Private, L"None");
    AddQname(SchemaNamespace::Private, L"BxAcct");
}

const IcmModeOption& IcmModeOption::Instance()
{
    static const IcmModeOption instance;
    return instance;
}

IcmModeData::IcmModeData(int featureId, int optionId)
    : PrintTicketFunctionOption(featureId, optionId)
{
}

Scope IcmModeData::GetScope() const
{
    return ScopeOfFeatureId(ScopeFamily::JobOnly, FeatureIdOrNone());
}

int IcmModeData::GetFeatureIdOfScope(Scope scope) const
{
    return FeatureIdOfScopeIn(ScopeFamily::JobOnly, scope, __FILE__, __LINE__, false);
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
