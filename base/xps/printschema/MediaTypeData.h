/*
 * Declares the media type setting as a pair of enums, a keyword table for each, and a data class
 * that joins one feature id with one option id. The enum values are positions in the tables, so
 * enums and tables have to change together. The data class hands its tables out through virtual
 * getters, which lets code that knows only the base class reach them.
 */
#pragma once

#include "base/xps/printschema/PrintTicketFunctionOption.h"

namespace base {
namespace xps {
namespace printschema {

struct MediaTypeSchema {
    enum eFeature {
        JobMediaType = 0,
        DocumentMediaType = 1,
        PageMediaType = 2
    };
    // Values run from 0 without gaps because they index the keyword list filled by the
    // MediaTypeOption constructor. Add a new option at the end of both.
    enum eOption {
        None = 0,
        Bond = 1,
        BondReload = 2,
        Plain = 3,
        PlainReload = 4,
        Recycled = 5,
        RecycledReload = 6,
        Heavyweight = 7,
        HeavyweightReload = 8,
        ExtraHeavyweight = 9,
        ExtraHeavyweightReload = 10,
        Gloss = 11,
        GlossReload = 12,
        HeavyweightGloss = 13,
        HeavyweightGlossReload = 14,
        Labels = 15,
        Punched = 16,
        Letterhead = 17,
        Preprinted = 18,
        Colored = 19,
        EnvelopePlain = 20,
        Postcard = 21,
        PostcardReload = 22,
        RoughSurface = 23
    };
};

// The keyword table of the feature, one keyword per scope.
class MediaTypeFeature : public SchemaBase<MediaTypeSchema::eFeature> {
public:
    MediaTypeFeature();
    static const MediaTypeFeature& Instance();
};

// The keyword table of the feature's options.
class MediaTypeOption : public SchemaBase<MediaTypeSchema::eOption> {
public:
    MediaTypeOption();
    static const MediaTypeOption& Instance();
};

// The media type of each scope.
class MediaTypeData : public PrintTicketFunctionOption<MediaTypeSchema::eFeature, MediaTypeSchema::eOption> {
public:
    // The defaults of -1 lie outside both enums, so a default-built object names no feature and no
    // option.
    explicit MediaTypeData(int featureId = -1, int optionId = -1);
    virtual ~MediaTypeData() = default;

    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    const FeatureTable& GetFeatureTable() const override { return MediaTypeFeature::Instance(); }
    const OptionTable& GetOptionTable() const override { return MediaTypeOption::Instance(); }
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
