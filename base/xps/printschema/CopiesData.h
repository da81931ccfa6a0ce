#pragma once

#include "base/xps/printschema/PrintTicketFunctionOption.h"

#include <string>

namespace base {
namespace xps {
namespace printschema {

struct CopiesSchema {
    enum eFeature {
        JobCopiesAllDocuments = 0,
        DocumentCopiesAllPages = 1,
        PageCopies = 2
    };
    // The copy count has no options.
    enum eOption {};
};

// The keyword table of the copy count, one keyword per scope.
class CopiesFeature : public SchemaBase<CopiesSchema::eFeature> {
public:
    CopiesFeature();
    static const CopiesFeature& Instance();
};

// The copy count, which a ticket carries as a ParameterInit at its root rather
// than as an option. A count below 1 is refused and one above MaxCopies is
// clamped to it, each with a level-2 log entry, so that no such count can
// drive a job.
class CopiesData : public PrintTicketFunctionOption<CopiesSchema::eFeature, CopiesSchema::eOption> {
public:
    static constexpr int MaxCopies = 999;

    explicit CopiesData(int featureId = -1, int optionId = -1, int copies = 1);
    virtual ~CopiesData() = default;

    // The narrowest scope present with an acceptable count wins.
    void ReadFrom(IXMLDOMDocument2* pTicket) override;
    // Adds JobCopiesAllDocuments unless the ticket has one; the scope is ignored.
    void WriteTo(IXMLDOMDocument2* pTicket, Scope scope) override;
    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    const FeatureTable& GetFeatureTable() const override { return CopiesFeature::Instance(); }
    // Throws NotImplementedException: the copy count has no options.
    const OptionTable& GetOptionTable() const override;

    int GetCopies() const { return m_copies; }
    void SetCopies(int copies);

private:
    // The count to keep for a value read or set, false when it is refused.
    static bool AcceptCount(const std::wstring& source, int* pCount);

    int m_copies;
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
