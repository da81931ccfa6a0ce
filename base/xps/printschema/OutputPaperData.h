#pragma once

#include "base/xps/printschema/OutputPaperSchema.h"
#include "base/xps/printschema/PrintTicketFunctionOption.h"

namespace base {
namespace xps {
namespace printschema {

struct OutputPaperSizeSchema {
    enum eFeature { JobOutputPaperSize = 0 };
    // Option index i is output-paper id i (index 0 names OptionUnknown).
    typedef int eOption;
};

class OutputPaperFeature : public SchemaBase<OutputPaperSizeSchema::eFeature> {
public:
    OutputPaperFeature();
    static const OutputPaperFeature& Instance();
};

// 192 keywords: index i is the name FindOutputPaperById(i) gives.
class OutputPaperOption : public SchemaBase<OutputPaperSizeSchema::eOption> {
public:
    OutputPaperOption();
    static const OutputPaperOption& Instance();
};

// The paper the pages are printed on when it differs from the page media
// (option 1 SameAsPaperSize otherwise), with its width and height in microns
// (ScoredProperties OutputPaperWidth and OutputPaperHeight). Page scope by
// default; written in any scope.
class OutputPaperData : public PrintTicketFunctionOption<OutputPaperSizeSchema::eFeature, OutputPaperSizeSchema::eOption> {
public:
    explicit OutputPaperData(int featureId = -1, int optionId = -1);
    OutputPaperData(const OutputPaperData&) = default;
    OutputPaperData& operator=(const OutputPaperData&) = default;
    virtual ~OutputPaperData() = default;

    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    const FeatureTable& GetFeatureTable() const override { return OutputPaperFeature::Instance(); }
    const OptionTable& GetOptionTable() const override { return OutputPaperOption::Instance(); }
    // For a table id (1 to 191) also the table's size.
    void SetOptionId(int id) override;
    void ReadParameters(PrintSchemaHandler& handler, const Qname& feature) override;
    void WriteParameters(PrintSchemaHandler& handler, IXMLDOMElement* pOption, Scope scope) override;

    // The option of the size (within the tolerance), or SameAsPaperSize for an
    // unknown size; then stores the size.
    void SetSize(int width, int height);
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // The option id, -1 when unset.
    int TryGetOptionId() const;

private:
    int m_width = 0;
    int m_height = 0;
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
