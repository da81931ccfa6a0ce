/*
 * Declares the on and off switch for poster printing: an enum of ids, two keyword tables and the
 * data class that returns them to base-class code.
 */
#pragma once

#include "base/xps/printschema/PrintTicketFunctionOption.h"

namespace base {
namespace xps {
namespace printschema {

struct PosterSchema {
    enum eFeature { JobPoster = 0 };
    // The values double as indexes into PosterOption, whose constructor registers the keywords in
    // this same order.
    enum eOption {
        OFF = 0,
        ON = 1
    };
};

class PosterFeature : public SchemaBase<PosterSchema::eFeature> {
public:
    PosterFeature();
    static const PosterFeature& Instance();
};

class PosterOption : public SchemaBase<PosterSchema::eOption> {
public:
    PosterOption();
    static const PosterOption& Instance();
};

// Poster printing (one page enlarged over several sheets). Job scope only.
class PosterData : public PrintTicketFunctionOption<PosterSchema::eFeature, PosterSchema::eOption> {
public:
    // With no arguments both ids are -1, which is different from OFF: the setting is unset, not
    // switched off.
    explicit PosterData(int featureId = -1, int optionId = -1);
    virtual ~PosterData() = default;

    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    const FeatureTable& GetFeatureTable() const override { return PosterFeature::Instance(); }
    const OptionTable& GetOptionTable() const override { return PosterOption::Instance(); }
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
