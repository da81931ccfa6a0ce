#pragma once

#include "base/xps/printschema/PrintTicketFunctionOption.h"

namespace base {
namespace xps {
namespace printschema {

struct NupDirectionSchema {
    enum eFeature {
        JobNUpContiguouslyPresentationOrder = 0
    };
    enum eOption {
        RightorBottom = 0,
        LeftorTop = 1,
        RightBottom = 2,
        BottomRight = 3,
        LeftBottom = 4,
        BottomLeft = 5,
        RightTop = 6,
        TopRight = 7,
        LeftTop = 8,
        TopLeft = 9
    };
};

// The keyword table of the presentation order (job scope only).
class NupDirectionFeature : public SchemaBase<NupDirectionSchema::eFeature> {
public:
    NupDirectionFeature();
    static const NupDirectionFeature& Instance();
};

// The keyword table of the presentation orders.
class NupDirectionOption : public SchemaBase<NupDirectionSchema::eOption> {
public:
    NupDirectionOption();
    static const NupDirectionOption& Instance();
};

// The order in which the logical pages fill the cells of an N-up sheet.
class NupDirectionData
    : public PrintTicketFunctionOption<NupDirectionSchema::eFeature, NupDirectionSchema::eOption> {
public:
    explicit NupDirectionData(int featureId = -1, int optionId = -1);
    virtual ~NupDirectionData() = default;

    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    const FeatureTable& GetFeatureTable() const override { return NupDirectionFeature::Instance(); }
    const OptionTable& GetOptionTable() const override { return NupDirectionOption::Instance(); }
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
