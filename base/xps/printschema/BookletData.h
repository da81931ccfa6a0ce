/*
 * Declares the booklet switch in terms of ids: the enums number the feature and its options, the
 * two table classes hold the keywords in the same order, and BookletData connects both to the
 * generic ticket option.
 */
#pragma once

#include "base/xps/printschema/PrintTicketFunctionOption.h"

namespace base {
namespace xps {
namespace printschema {

struct BookletSchema {
    enum eFeature { JobBooklet = 0 };
    enum eOption {
        // The numbers are option ids, so the keyword OFF must stay first in the option table.
        OFF = 0,
        ON = 1
    };
};

class BookletFeature : public SchemaBase<BookletSchema::eFeature> {
public:
    BookletFeature();
    static const BookletFeature& Instance();
};

class BookletOption : public SchemaBase<BookletSchema::eOption> {
public:
    BookletOption();
    static const BookletOption& Instance();
};

// Booklet printing (saddle-stitch page order on half sheets). Job scope only.
class BookletData : public PrintTicketFunctionOption<BookletSchema::eFeature, BookletSchema::eOption> {
public:
    // Made without arguments, the object carries -1 for both ids, outside the range of the enums.
    explicit BookletData(int featureId = -1, int optionId = -1);
    virtual ~BookletData() = default;

    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    const FeatureTable& GetFeatureTable() const override { return BookletFeature::Instance(); }
    const OptionTable& GetOptionTable() const override { return BookletOption::Instance(); }
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
