#pragma once

#include "base/xps/printschema/PrintTicketFunctionOption.h"

namespace base {
namespace xps {
namespace printschema {

struct PaperSizeMismatchSettingSchema {
    enum eFeature {
        JobPaperSizeMismatchSetting = 0
    };
    enum eOption {
        Error = 0,
        Ignore = 1
    };
};

// The keyword table of the feature, one keyword per scope.
class PaperSizeMismatchSettingFeature : public SchemaBase<PaperSizeMismatchSettingSchema::eFeature> {
public:
    PaperSizeMismatchSettingFeature();
    static const PaperSizeMismatchSettingFeature& Instance();
};

// The keyword table of the feature's options.
class PaperSizeMismatchSettingOption : public SchemaBase<PaperSizeMismatchSettingSchema::eOption> {
public:
    PaperSizeMismatchSettingOption();
    static const PaperSizeMismatchSettingOption& Instance();
};

// What the printer does when the loaded paper does not match.
class PaperSizeMismatchSettingData : public PrintTicketFunctionOption<PaperSizeMismatchSettingSchema::eFeature, PaperSizeMismatchSettingSchema::eOption> {
public:
    explicit PaperSizeMismatchSettingData(int featureId = -1, int optionId = -1);
    virtual ~PaperSizeMismatchSettingData() = default;

    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    const FeatureTable& GetFeatureTable() const override { return PaperSizeMismatchSettingFeature::Instance(); }
    const OptionTable& GetOptionTable() const override { return PaperSizeMismatchSettingOption::Instance(); }
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
