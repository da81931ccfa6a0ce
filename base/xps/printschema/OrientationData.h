#pragma once

#include "base/xps/printschema/PrintTicketFunctionOption.h"

namespace base {
namespace xps {
namespace printschema {

struct OrientationSchema {
    enum eFeature {
        PageOrientation = 0
    };
    enum eOption {
        Landscape = 0,
        Portrait = 1,
        ReverseLandscape = 2,
        ReversePortrait = 3
    };
};

// The keyword table of the feature, one keyword per scope.
class OrientationFeature : public SchemaBase<OrientationSchema::eFeature> {
public:
    OrientationFeature();
    static const OrientationFeature& Instance();
};

// The keyword table of the feature's options.
class OrientationOption : public SchemaBase<OrientationSchema::eOption> {
public:
    OrientationOption();
    static const OrientationOption& Instance();
};

// The page orientation.
class OrientationData : public PrintTicketFunctionOption<OrientationSchema::eFeature, OrientationSchema::eOption> {
public:
    explicit OrientationData(int featureId = -1, int optionId = -1);
    virtual ~OrientationData() = default;

    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    const FeatureTable& GetFeatureTable() const override { return OrientationFeature::Instance(); }
    const OptionTable& GetOptionTable() const override { return OrientationOption::Instance(); }
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
