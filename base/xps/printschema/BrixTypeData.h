#pragma once

#include "base/xps/printschema/PrintTicketFunctionOption.h"

namespace base {
namespace xps {
namespace printschema {

struct BrixTypeSchema {
    enum eFeature {
        JobBrixType = 0
    };
    enum eOption {
        Type1 = 0,
        Type2 = 1,
        Type3 = 2,
        Type4 = 3,
        Type5 = 4,
        Type6 = 5,
        Type7 = 6,
        Type9 = 7
    };
};

// The keyword table of the feature, one keyword per scope.
class BrixTypeFeature : public SchemaBase<BrixTypeSchema::eFeature> {
public:
    BrixTypeFeature();
    static const BrixTypeFeature& Instance();
};

// The keyword table of the feature's options.
class BrixTypeOption : public SchemaBase<BrixTypeSchema::eOption> {
public:
    BrixTypeOption();
    static const BrixTypeOption& Instance();
};

// The Brix page-language type of the job.
class BrixTypeData : public PrintTicketFunctionOption<BrixTypeSchema::eFeature, BrixTypeSchema::eOption> {
public:
    explicit BrixTypeData(int featureId = -1, int optionId = -1);
    virtual ~BrixTypeData() = default;

    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    const FeatureTable& GetFeatureTable() const override { return BrixTypeFeature::Instance(); }
    const OptionTable& GetOptionTable() const override { return BrixTypeOption::Instance(); }
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
