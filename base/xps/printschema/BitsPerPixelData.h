#pragma once

#include "base/xps/printschema/PrintTicketFunctionOption.h"

namespace base {
namespace xps {
namespace printschema {

struct BitsPerPixelSchema {
    enum eFeature {
        JobBitsPerPixel = 0
    };
    enum eOption {
        Bits1 = 0,
        Bits8 = 1
    };
};

// The keyword table of the feature, one keyword per scope.
class BitsPerPixelFeature : public SchemaBase<BitsPerPixelSchema::eFeature> {
public:
    BitsPerPixelFeature();
    static const BitsPerPixelFeature& Instance();
};

// The keyword table of the feature's options.
class BitsPerPixelOption : public SchemaBase<BitsPerPixelSchema::eOption> {
public:
    BitsPerPixelOption();
    static const BitsPerPixelOption& Instance();
};

// The raster depth of the job.
class BitsPerPixelData : public PrintTicketFunctionOption<BitsPerPixelSchema::eFeature, BitsPerPixelSchema::eOption> {
public:
    explicit BitsPerPixelData(int featureId = -1, int optionId = -1);
    virtual ~BitsPerPixelData() = default;

    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    const FeatureTable& GetFeatureTable() const override { return BitsPerPixelFeature::Instance(); }
    const OptionTable& GetOptionTable() const override { return BitsPerPixelOption::Instance(); }
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
