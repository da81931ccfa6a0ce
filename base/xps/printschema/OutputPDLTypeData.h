/*
 * Describes a job-wide print ticket setting as one feature keyword, two option keywords and a data
 * class that exposes both tables. Code that holds only the base class reaches the tables and the
 * scope rule through the virtual overrides.
 */
#pragma once

#include "base/xps/printschema/PrintTicketFunctionOption.h"

namespace base {
namespace xps {
namespace printschema {

struct OutputPDLTypeSchema {
    enum eFeature { JobOutputPDLType = 0 };
    enum eOption {
        Brix = 0,
        Pclxl = 1
    };
};

class OutputPDLTypeFeature : public SchemaBase<OutputPDLTypeSchema::eFeature> {
public:
    OutputPDLTypeFeature();
    static const OutputPDLTypeFeature& Instance();
};

class OutputPDLTypeOption : public SchemaBase<OutputPDLTypeSchema::eOption> {
public:
    OutputPDLTypeOption();
    static const OutputPDLTypeOption& Instance();
};

// The page-description language the printer stream is in. Job scope only.
class OutputPDLTypeData : public PrintTicketFunctionOption<OutputPDLTypeSchema::eFeature, OutputPDLTypeSchema::eOption> {
public:
    // The default of -1 for both ids creates a setting with no feature or option chosen yet.
    explicit OutputPDLTypeData(int featureId = -1, int optionId = -1);
    virtual ~OutputPDLTypeData() = default;

    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    // The reference is to a function-local static, so it stays valid until program exit and is not
    // the caller's to free.
    const FeatureTable& GetFeatureTable() const override { return OutputPDLTypeFeature::Instance(); }
    const OptionTable& GetOptionTable() const override { return OutputPDLTypeOption::Instance(); }
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
