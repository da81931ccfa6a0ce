#pragma once

#include "base/xps/printschema/PrintTicketFunctionOption.h"

namespace base {
namespace xps {
namespace printschema {

struct IcmModeSchema {
    enum eFeature {
        JobIcmMode = 0
    };
    enum eOption {
        None = 0,
        BxAcct = 1
    };
};

// The keyword table of the feature, one keyword per scope.
class IcmModeFeature : public SchemaBase<IcmModeSchema::eFeature> {
public:
    IcmModeFeature();
    static const IcmModeFeature& Instance();
};

// The keyword table of the feature's options.
class IcmModeOption : public SchemaBase<IcmModeSchema::eOption> {
public:
    IcmModeOption();
    static const IcmModeOption& Instance();
};

// The colour management of the job.
class IcmModeData : public PrintTicketFunctionOption<IcmModeSchema::eFeature, IcmModeSchema::eOption> {
public:
    explicit IcmModeData(int featureId = -1, int optionId = -1);
    virtual ~IcmModeData() = default;

    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    const FeatureTable& GetFeatureTable() const override { return IcmModeFeature::Instance(); }
    const OptionTable& GetOptionTable() const override { return IcmModeOption::Instance(); }
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
