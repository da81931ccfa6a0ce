#pragma once

#include "base/xps/printschema/PrintTicketFunctionOption.h"

namespace base {
namespace xps {
namespace printschema {

struct PrintNupBorderSchema {
    enum eFeature {
        JobPrintNupBorder = 0
    };
    enum eOption {
        OFF = 0,
        ON = 1
    };
};

// The keyword table of the cell border feature (job scope only).
class PrintNupBorderFeature : public SchemaBase<PrintNupBorderSchema::eFeature> {
public:
    PrintNupBorderFeature();
    static const PrintNupBorderFeature& Instance();
};

class PrintNupBorderOption : public SchemaBase<PrintNupBorderSchema::eOption> {
public:
    PrintNupBorderOption();
    static const PrintNupBorderOption& Instance();
};

// Whether a thin border is drawn round each cell of an N-up sheet.
class PrintNupBorderData
    : public PrintTicketFunctionOption<PrintNupBorderSchema::eFeature, PrintNupBorderSchema::eOption> {
public:
    explicit PrintNupBorderData(int featureId = -1, int optionId = -1);
    virtual ~PrintNupBorderData() = default;

    Scope GetScope() const override;
    // Scopes other than the job are logged before they are refused.
    int GetFeatureIdOfScope(Scope scope) const override;
    const FeatureTable& GetFeatureTable() const override { return PrintNupBorderFeature::Instance(); }
    const OptionTable& GetOptionTable() const override { return PrintNupBorderOption::Instance(); }
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
