#pragma once

#include "base/xps/printschema/PrintTicketFunctionOption.h"

namespace base {
namespace xps {
namespace printschema {

struct OutputColorSchema {
    enum eFeature {
        PageOutputColor = 0
    };
    enum eOption {
        Color = 0,
        Grayscale = 1,
        Monochrome = 2
    };
};

// The keyword table of the feature, one keyword per scope.
class OutputColorFeature : public SchemaBase<OutputColorSchema::eFeature> {
public:
    OutputColorFeature();
    static const OutputColorFeature& Instance();
};

// The keyword table of the feature's options.
class OutputColorOption : public SchemaBase<OutputColorSchema::eOption> {
public:
    OutputColorOption();
    static const OutputColorOption& Instance();
};

// Colour, grayscale or monochrome output of the page.
class OutputColorData : public PrintTicketFunctionOption<OutputColorSchema::eFeature, OutputColorSchema::eOption> {
public:
    explicit OutputColorData(int featureId = -1, int optionId = -1);
    virtual ~OutputColorData() = default;

    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    const FeatureTable& GetFeatureTable() const override { return OutputColorFeature::Instance(); }
    const OptionTable& GetOptionTable() const override { return OutputColorOption::Instance(); }
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
