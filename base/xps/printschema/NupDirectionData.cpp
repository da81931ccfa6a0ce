/*
 * Supplies the keywords for the order in which logical pages fill an N-up sheet, and maps that
 * setting to its scope. There is one feature keyword, at job level, and ten option keywords, all
 * in the FixedPrivate namespace rather than the public one used for the N-up count.
 */
#include "base/xps/printschema/NupDirectionData.h"

#include "base/xps/printschema/FeatureScopeFamily.h"

namespace base {
namespace xps {
namespace printschema {

namespace {

// Built when the module loads.
const bool tablesBuilt = (NupDirectionFeature::Instance(), NupDirectionOption::Instance(), true);

}  // namespace

NupDirectionFeature::NupDirectionFeature()
{
    AddQname(SchemaNamespace::FixedPrivate, L"JobNUpContiguouslyPresentationOrder");
}

const NupDirectionFeature& NupDirectionFeature::Instance()
{
    static const NupDirectionFeature instance;
    return instance;
}

NupDirectionOption::NupDirectionOption()
{
    // The position in this array becomes the option id, so it must stay in step with
    // NupDirectionSchema::eOption: RightBottom stands third and has value 2. RightBottom and
    // BottomRight are separate options, not two spellings of one.
    static const wchar_t* const names[] = {L"RightorBottom", L"LeftorTop",  L"RightBottom", L"BottomRight",
                                           L"LeftBottom",    L"BottomLeft", L"RightTop",    L"TopRight",
                                           L"LeftTop",       L"TopLeft"};
    for (const wchar_t* name : names) AddQname(SchemaNamespace::FixedPrivate, name);
}

const NupDirectionOption& NupDirectionOption::Instance()
{
    static const NupDirectionOption instance;
    return instance;
}

NupDirectionData::NupDirectionData(int featureId, int optionId) : PrintTicketFunctionOption(featureId, optionId) {}

Scope NupDirectionData::GetScope() const
{
    // JobOnly fits the feature table, whose single keyword is a job keyword.
    return ScopeOfFeatureId(ScopeFamily::JobOnly, FeatureIdOrNone());
}

int NupDirectionData::GetFeatureIdOfScope(Scope scope) const
{
    return FeatureIdOfScopeIn(ScopeFamily::JobOnly, scope, __FILE__, __LINE__, false);
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
