#pragma once

#include "base/xps/printschema/PrintTicketFunctionOption.h"

namespace base {
namespace xps {
namespace printschema {

struct PrintableMediaSizeSchema {
    enum eFeature {
        JobPrintableMediaSize = 0,
        DocumentPrintableMediaSize = 1,
        PagePrintableMediaSize = 2
    };
    enum eOption {
        PrintableMediaSize = 0
    };
};

// The keyword table of the feature, one keyword per scope.
class PrintableMediaSizeFeature : public SchemaBase<PrintableMediaSizeSchema::eFeature> {
public:
    PrintableMediaSizeFeature();
    static const PrintableMediaSizeFeature& Instance();
};

// The keyword table of the feature's options.
class PrintableMediaSizeOption : public SchemaBase<PrintableMediaSizeSchema::eOption> {
public:
    PrintableMediaSizeOption();
    static const PrintableMediaSizeOption& Instance();
};

// The range of media sizes the printer can print, in microns.
class PrintableMediaSizeData
    : public PrintTicketFunctionOption<PrintableMediaSizeSchema::eFeature, PrintableMediaSizeSchema::eOption> {
public:
    explicit PrintableMediaSizeData(int featureId = -1, int optionId = -1);
    virtual ~PrintableMediaSizeData() = default;

    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    const FeatureTable& GetFeatureTable() const override { return PrintableMediaSizeFeature::Instance(); }
    const OptionTable& GetOptionTable() const override { return PrintableMediaSizeOption::Instance(); }
    // A pair of bounds that cannot be read becomes 0, 0; an inverted range
    // is refused.
    void ReadParameters(PrintSchemaHandler& handler, const Qname& feature) override;
    void WriteParameters(PrintSchemaHandler& handler, IXMLDOMElement* pOption, Scope scope) override;

    int GetMinWidth() const { return m_minWidth; }
    int GetMinHeight() const { return m_minHeight; }
    int GetMaxWidth() const { return m_maxWidth; }
    int GetMaxHeight() const { return m_maxHeight; }
    void SetMinimum(int width, int height) { m_minWidth = width, m_minHeight = height; }
    void SetMaximum(int width, int height) { m_maxWidth = width, m_maxHeight = height; }

private:
    static void ReadPair(PrintSchemaHandler& handler, const Qname& feature, const wchar_t* widthName,
                         const wchar_t* heightName, int* pWidth, int* pHeight);

    int m_minWidth = 0;
    int m_minHeight = 0;
    int m_maxWidth = 0;
    int m_maxHeight = 0;
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
