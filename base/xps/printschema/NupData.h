#pragma once

#include "base/xps/printschema/PrintTicketFunctionOption.h"

#include <cstdint>
#include <string>

namespace base {
namespace xps {
namespace printschema {

struct NupSchema {
    enum eFeature {
        JobNUpAllDocumentsContiguously = 0,
        DocumentNUp = 1
    };
    // The page count is a scored property, not an option.
    enum eOption {};
};

// The keyword table of the N-up feature, one keyword per scope.
class NupFeature : public SchemaBase<NupSchema::eFeature> {
public:
    NupFeature();
    static const NupFeature& Instance();
};

// The number of logical pages printed on one sheet, read from the integer
// ScoredProperty "PagesPerSheet" of the job or document N-up feature.
class NupData : public PrintTicketFunctionOption<NupSchema::eFeature, NupSchema::eOption> {
public:
    explicit NupData(int featureId = -1, int optionId = -1, uint16_t pagesPerSheet = 1);
    virtual ~NupData() = default;

    // Job keyword first, then document keyword: the document count wins. A
    // keyword whose count is not a decimal number keeps the stored count.
    void ReadFrom(IXMLDOMDocument2* pTicket) override;
    // Sets the stored count on each N-up keyword present in the ticket.
    void WriteTo(IXMLDOMDocument2* pTicket, Scope scope) override;
    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    const FeatureTable& GetFeatureTable() const override { return NupFeature::Instance(); }
    // Throws NotImplementedException: N-up has no options.
    const OptionTable& GetOptionTable() const override;

    uint16_t GetPagesPerSheet() const { return m_pagesPerSheet; }
    void SetPagesPerSheet(uint16_t pagesPerSheet) { m_pagesPerSheet = pagesPerSheet; }

    // The count of a PagesPerSheet text; false when it is not a decimal
    // integer. Negative counts and counts beyond 16 bits throw runtime_error.
    static bool ParsePagesPerSheet(const std::wstring& text, uint16_t* pCount);

private:
    uint16_t m_pagesPerSheet;
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
