/*
 * Supplies the keywords and scope rules for the booklet binding edge; both tables use the
 * FixedPrivate namespace, and lookups go through the job-only family.
 */
#include "base/xps/printschema/BookletBindDirectionData.h"

#include "base/xps/printschema/FeatureScopeFamily.h"

namespace base {
namespace xps {
namespace printschema {

namespace {

// Built when the module loads.
const bool tablesBuilt = (BookletBindDirectionFeature::Instance(), BookletBindDirectionOption::Instance(), true);

}  // namespace

BookletBindDirectionFeature::BookletBindDirectionFeature()
{
    AddQname(SchemaNamespace::FixedPrivate, L"JobBookletBindDirection");
}

const BookletBindDirectionFeature& BookletBindDirectionFeature::Instance()
{
    // One shared table, first requested by the initialiser above.
    static const BookletBindDirectionFeature instance;
    return instance;
}

BookletBindDirectionOption::BookletBindDirectionOption()
{
    // Follows eOption: LEFTTOP is 0 and RIGHTBOTTOM is 1. Swapping these lines would break the
    // match between keyword order and enum value.
    AddQname(SchemaNamespace::FixedPrivate, L"LEFTTOP");
    AddQname(SchemaNamespace::FixedPrivate, L"RIGHTBOTTOM");
}

const BookletBindDirectionOption& BookletBindDirectionOption::Instance()
{
    static const BookletBindDirectionOption instance;
    return instance;
}

BookletBindDirectionData::BookletBindDirectionData(int featureId, int optionId) : PrintTicketFunctionOption(featureId, optionId) {}

Scope BookletBindDirectionData::GetScope() const
{
    // An object without a feature passes whatever FeatureIdOrNone gives for that case, so the
    // family helper decides the result.
    return ScopeOfFeatureId(ScopeFamily::JobOnly, FeatureIdOrNone());
}

int BookletBindDirectionData::GetFeatureIdOfScope(Scope scope) const
{
    // The file and line identify this call to the shared helper. The last argument is false here,
    // while BookletData passes true.
    return FeatureIdOfScopeIn(ScopeFamily::JobOnly, scope, __FILE__, __LINE__, false);
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
