#pragma once

#include "base/xps/printschema/PrintTicketFunctionOption.h"

namespace base {
namespace xps {
namespace printschema {

struct BrixVersionSchema {
    enum eFeature {
        JobBrixVersion = 0
    };
    enum eOption {
        Version1 = 0,
        Version2 = 1
    };
};

// The keyword table of the feature, one keyword per scope.
class BrixVersionFeature : public SchemaBase<BrixVersionSchema::eFeature> {
public:
    BrixVersionFeature();
    static const BrixVersionFeature& Instance();
};

// The keyword table of the feature's options.
class BrixVersionOption : public SchemaBase<BrixVersionSchema::eOption> {
public:
    BrixVersionOption();
    static const BrixVersionOption& Instance();
};

// The Brix page-language version of the job.
class BrixVersionData : public PrintTicketFunctionOption<BrixVersionSchema::eFeature, BrixVersionSchema::eOption> {
public:
    explicit BrixVersionData(int featureId = -1, int optionId = -1);
    virtual ~BrixVersionData() = default;

    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    const FeatureTable& GetFeatureTable() const override { return BrixVersionFeature::Instance(); }
    const OptionTable& GetOptionTable() const override { return BrixVersionOption::Instance(); }
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
