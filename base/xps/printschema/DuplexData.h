#pragma once

#include "base/xps/printschema/PrintTicketFunctionOption.h"

namespace base {
namespace xps {
namespace printschema {

struct DuplexSchema {
    enum eFeature {
        JobDuplexAllDocumentsContiguously = 0,
        DocumentDuplex = 1
    };
    enum eOption {
        OneSided = 0,
        TwoSidedShortEdge = 1,
        TwoSidedLongEdge = 2
    };
};

// The keyword table of the feature, one keyword per scope.
class DuplexFeature : public SchemaBase<DuplexSchema::eFeature> {
public:
    DuplexFeature();
    static const DuplexFeature& Instance();
};

// The keyword table of the feature's options.
class DuplexOption : public SchemaBase<DuplexSchema::eOption> {
public:
    DuplexOption();
    static const DuplexOption& Instance();
};

// One- or two-sided printing.
class DuplexData : public PrintTicketFunctionOption<DuplexSchema::eFeature, DuplexSchema::eOption> {
public:
    explicit DuplexData(int featureId = -1, int optionId = -1);
    virtual ~DuplexData() = default;

    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    const FeatureTable& GetFeatureTable() const override { return DuplexFeature::Instance(); }
    const OptionTable& GetOptionTable() const override { return DuplexOption::Instance(); }
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
