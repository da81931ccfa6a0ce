/*
 * Keeps the poster grid in step with its option id, so that columns, rows and sheet count can be
 * read without decoding the id. Construction, SetOptionId and ReadParameters each pass the id to
 * SetGrid, the one place where the three numbers are worked out.
 */
#include "base/xps/printschema/PosterSizeData.h"

#include "base/xps/printschema/FeatureScopeFamily.h"

namespace base {
namespace xps {
namespace printschema {

namespace {

// Built when the module loads.
const bool tablesBuilt = (PosterSizeFeature::Instance(), PosterSizeOption::Instance(), true);

}  // namespace

PosterSizeFeature::PosterSizeFeature()
{
    AddQname(SchemaNamespace::FixedPrivate, L"JobPosterSize");
}

const PosterSizeFeature& PosterSizeFeature::Instance()
{
    static const PosterSizeFeature instance;
    return instance;
}

PosterSizeOption::PosterSizeOption()
{
    AddQname(SchemaNamespace::FixedPrivate, L"_2X2");
    AddQname(SchemaNamespace::FixedPrivate, L"_3X3");
    AddQname(SchemaNamespace::FixedPrivate, L"_4X4");
}

const PosterSizeOption& PosterSizeOption::Instance()
{
    static const PosterSizeOption instance;
    return instance;
}

PosterSizeData::PosterSizeData(int featureId, int optionId) : PrintTicketFunctionOption(featureId, optionId)
{
    SetGrid(optionId);
}

Scope PosterSizeData::GetScope() const
{
    return ScopeOfFeatureId(ScopeFamily::AnyScope, FeatureIdOrNone());
}

int PosterSizeData::GetFeatureIdOfScope(Scope scope) const
{
    return FeatureIdOfScopeIn(ScopeFamily::AnyScope, scope, __FILE__, __LINE__, false);
}

void PosterSizeData::SetOptionId(int id)
{
    m_optionId = id;
    SetGrid(id);
}

void PosterSizeData::ReadParameters(PrintSchemaHandler&, const Qname&)
{
    // The ticket holds no size of its own for the grid, so nothing is read here; the numbers are
    // derived again from the current option id.
    SetGrid(m_optionId);
}

void PosterSizeData::SetGrid(int optionId)
{
    // An id outside the enum, -1 included, leaves the three numbers as they were: zeros in a new
    // object, the earlier grid otherwise.
    if (optionId < PosterSizeSchema::_2X2 || optionId > PosterSizeSchema::_4X4) return;
    // Relies on the options being numbered by grid size from 0: id 1 (_3X3) gives 3 columns, 3
    // rows and 9 sheets.
    m_columns = uint16_t(optionId + 2);
    m_rows = m_columns;
    m_sheetCount = uint16_t(m_columns * m_rows);
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
