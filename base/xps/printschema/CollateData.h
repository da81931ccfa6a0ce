#pragma once

#include "base/xps/printschema/PrintTicketFunctionOption.h"

namespace base {
namespace xps {
namespace printschema {

struct CollateSchema {
    enum eFeature {
        JobCollateAllDocuments = 0,
        DocumentCollate = 1
    };
    enum eOption {
        Collated = 0,
        Uncollated = 1
    };
};

// The keyword table of the feature, one keyword per scope.
class CollateFeature : public SchemaBase<CollateSchema::eFeature> {
public:
    CollateFeature();
    static const CollateFeature& Instance();
};

// The keyword table of the feature's options.
class CollateOption : public SchemaBase<CollateSchema::eOption> {
public:
    CollateOption();
    static const CollateOption& Instance();
};

// Collated or uncollated copies.
class CollateData : public PrintTicketFunctionOption<CollateSchema::eFeature, CollateSchema::eOption> {
public:
    explicit CollateData(int featureId = -1, int optionId = -1);
    virtual ~CollateData() = default;

    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    const FeatureTable& GetFeatureTable() const override { return CollateFeature::Instance(); }
    const OptionTable& GetOptionTable() const override { return CollateOption::Instance(); }
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
