#pragma once

#include "base/xps/printschema/PrintTicketFunctionOption.h"

namespace base {
namespace xps {
namespace printschema {

struct CompressSchema {
    enum eFeature {
        JobCompress = 0
    };
    enum eOption {
        Type1 = 0,
        Type2 = 1,
        Type3 = 2
    };
};

// The keyword table of the feature, one keyword per scope.
class CompressFeature : public SchemaBase<CompressSchema::eFeature> {
public:
    CompressFeature();
    static const CompressFeature& Instance();
};

// The keyword table of the feature's options.
class CompressOption : public SchemaBase<CompressSchema::eOption> {
public:
    CompressOption();
    static const CompressOption& Instance();
};

// The compression of the page data, with its threshold and line alignment.
class CompressData : public PrintTicketFunctionOption<CompressSchema::eFeature, CompressSchema::eOption> {
public:
    explicit CompressData(int featureId = -1, int optionId = -1);
    virtual ~CompressData() = default;

    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    const FeatureTable& GetFeatureTable() const override { return CompressFeature::Instance(); }
    const OptionTable& GetOptionTable() const override { return CompressOption::Instance(); }
    void ReadParameters(PrintSchemaHandler& handler, const Qname& feature) override;
    void WriteParameters(PrintSchemaHandler& handler, IXMLDOMElement* pOption, Scope scope) override;
    virtual int GetThreshold() const { return m_threshold; }
    virtual unsigned short GetAlignmentBytes() const { return m_alignmentBytes; }
    virtual void SetThreshold(int threshold) { m_threshold = threshold; }
    virtual void SetAlignmentBytes(unsigned short alignmentBytes) { m_alignmentBytes = alignmentBytes; }

private:
    int m_threshold;
    unsigned short m_alignmentBytes;
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
