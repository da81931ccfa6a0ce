/*
 * Declares the binding-edge feature as a pair of enums, a keyword table for each and a data class
 * that joins them. The generic base works on ids and reaches the keywords through the two table
 * getters, so the enums and the tables have to agree in order.
 */
#pragma once

#include "base/xps/printschema/PrintTicketFunctionOption.h"

namespace base {
namespace xps {
namespace printschema {

struct BookletBindDirectionSchema {
    // A single value, matching the single keyword the feature table registers.
    enum eFeature { JobBookletBindDirection = 0 };
    enum eOption {
        LEFTTOP = 0,
        RIGHTBOTTOM = 1
    };
};

class BookletBindDirectionFeature : public SchemaBase<BookletBindDirectionSchema::eFeature> {
public:
    BookletBindDirectionFeature();
    static const BookletBindDirectionFeature& Instance();
};

class BookletBindDirectionOption : public SchemaBase<BookletBindDirectionSchema::eOption> {
public:
    BookletBindDirectionOption();
    static const BookletBindDirectionOption& Instance();
};

// The edge a booklet is bound on. Job scope only.
class BookletBindDirectionData : public PrintTicketFunctionOption<BookletBindDirectionSchema::eFeature, BookletBindDirectionSchema::eOption> {
public:
    // Both ids default to -1, which is not a value of either enum.
    explicit BookletBindDirectionData(int featureId = -1, int optionId = -1);
    virtual ~BookletBindDirectionData() = default;

    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    // Returns the shared table, which outlives the data objects that refer to it.
    const FeatureTable& GetFeatureTable() const override { return BookletBindDirectionFeature::Instance(); }
    const OptionTable& GetOptionTable() const override { return BookletBindDirectionOption::Instance(); }
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
