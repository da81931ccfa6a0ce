/*
 * Declares the crop line switch as a pair of keyword tables and a data class without parameters.
 * The data class adds only the scope rule and the table getters to what it inherits.
 */
#pragma once

#include "base/xps/printschema/PrintTicketFunctionOption.h"

namespace base {
namespace xps {
namespace printschema {

struct PrintCropLinesSchema {
    enum eFeature { JobPrintCropLines = 0 };
    // Reordering these values also means reordering the AddQname calls in PrintCropLinesOption,
    // because the id is used as the table index.
    enum eOption {
        OFF = 0,
        ON = 1
    };
};

class PrintCropLinesFeature : public SchemaBase<PrintCropLinesSchema::eFeature> {
public:
    PrintCropLinesFeature();
    static const PrintCropLinesFeature& Instance();
};

class PrintCropLinesOption : public SchemaBase<PrintCropLinesSchema::eOption> {
public:
    PrintCropLinesOption();
    static const PrintCropLinesOption& Instance();
};

// Dashed crop lines on poster tiles. Job scope only.
class PrintCropLinesData : public PrintTicketFunctionOption<PrintCropLinesSchema::eFeature, PrintCropLinesSchema::eOption> {
public:
    // Marked explicit, so that a plain integer is not silently turned into a setting.
    explicit PrintCropLinesData(int featureId = -1, int optionId = -1);
    virtual ~PrintCropLinesData() = default;

    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    const FeatureTable& GetFeatureTable() const override { return PrintCropLinesFeature::Instance(); }
    const OptionTable& GetOptionTable() const override { return PrintCropLinesOption::Instance(); }
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
