#pragma once

#include "base/xps/printschema/PrintTicketFunctionOption.h"

#include <cstdint>

namespace base {
namespace xps {
namespace printschema {

struct PosterSizeSchema {
    enum eFeature { JobPosterSize = 0 };
    enum eOption { _2X2 = 0, _3X3 = 1, _4X4 = 2 };
};

class PosterSizeFeature : public SchemaBase<PosterSizeSchema::eFeature> {
public:
    PosterSizeFeature();
    static const PosterSizeFeature& Instance();
};

class PosterSizeOption : public SchemaBase<PosterSizeSchema::eOption> {
public:
    PosterSizeOption();
    static const PosterSizeOption& Instance();
};

// The poster grid: 2 x 2, 3 x 3 or 4 x 4 sheets. Page scope by default;
// written in any scope.
class PosterSizeData : public PrintTicketFunctionOption<PosterSizeSchema::eFeature, PosterSizeSchema::eOption> {
public:
    explicit PosterSizeData(int featureId = -1, int optionId = -1);
    virtual ~PosterSizeData() = default;

    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    const FeatureTable& GetFeatureTable() const override { return PosterSizeFeature::Instance(); }
    const OptionTable& GetOptionTable() const override { return PosterSizeOption::Instance(); }
    // Also sets the sheet count, columns and rows for a known option.
    void SetOptionId(int id) override;
    void ReadParameters(PrintSchemaHandler& handler, const Qname& feature) override;

    uint16_t GetSheetCount() const { return m_sheetCount; }
    uint16_t GetColumns() const { return m_columns; }
    uint16_t GetRows() const { return m_rows; }

private:
    void SetGrid(int optionId);

    uint16_t m_sheetCount = 0;
    uint16_t m_columns = 0;
    uint16_t m_rows = 0;
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
