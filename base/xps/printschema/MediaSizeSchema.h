/*
 * Defines the paper-size vocabulary shared by ticket features: numeric ids, the entries behind
 * them and the two searches that lead to an entry. An id is at once a key in the size table, an
 * eOption value and an index into the option keywords, so these three numberings have to change
 * together. Ids below FirstStandardId have no fixed size, and code that sets or checks sizes
 * branches on IsStandardId for that reason.
 */
#pragma once

#include "base/xps/printschema/SchemaBase.h"

#include <map>
#include <memory>
#include <string>

namespace base {
namespace xps {
namespace printschema {

// One paper size of the table: its print-schema option keyword (psk) and its
// width and height in microns.
class MediaSize {
public:
    // The name is the bare keyword, without a qualifier or a namespace prefix.
    MediaSize(const std::wstring& name, int width, int height, int id);

    int m_namespace;
    std::wstring m_name;
    // The key of the entry in the table, repeated here so that a search by size can report which
    // entry it found.
    int m_id;
    // Entries without a fixed size hold placeholders: -1 x -1 for OptionUnknown and 0 x 0 for the
    // two custom ids.
    int m_width;
    int m_height;
};

// The media-size vocabulary: ids -1 (unknown), 0 and 1 (custom sizes) and 2
// to 196 (standard sizes), each with its keyword and size.
struct MediaSizeSchema {
    // Page level is the only keyword here; MediaSizeData maps job, document and page scope alike
    // to it.
    enum eFeature { PageMediaSize = 0 };
    // Each value has to agree with the id of the row of the same name in the size table.
    enum eOption {
        // Marks a failed search and has no option keyword of its own.
        OptionUnknown = -1,
        // Also stands in for option keywords that the table does not know, with the size taken
        // from the ticket.
        CustomMediaSize = 0,
        // Kept apart from CustomMediaSize: setting an unmatched size does not turn this id into 0.
        PSCustomMediaSize = 1,
        ISOA0 = 2,
        ISOA1 = 3,
        // The ids do not follow paper size: ISOA10 is 4 and ISOA2 is 5. Comparing ids therefore
        // says nothing about which sheet is larger.
        ISOA10 = 4,
        ISOA2 = 5,
        ISOA3 = 6,
        ISOA3Rotated = 7,
        ISOA3Extra = 8,
        ISOA4 = 9,
        ISOA4Rotated = 10,
        ISOA4Extra = 11,
        ISOA5 = 12,
        ISOA5Rotated = 13,
        ISOA5Extra = 14,
        ISOA6 = 15,
        ISOA6Rotated = 16,
        ISOA7 = 17,
        ISOA8 = 18,
        ISOA9 = 19,
        ISOB0 = 20,
        ISOB1 = 21,
        ISOB10 = 22,
        ISOB2 = 23,
        ISOB3 = 24,
        ISOB4 = 25,
        ISOB4Envelope = 26,
        ISOB5Envelope = 27,
        ISOB5Extra = 28,
        ISOB7 = 29,
        ISOB8 = 30,
        ISOB9 = 31,
        ISOC0 = 32,
        ISOC1 = 33,
        ISOC10 = 34,
        ISOC2 = 35,
        ISOC3 = 36,
        ISOC3Envelope = 37,
        ISOC4 = 38,
        ISOC4Envelope = 39,
        ISOC5 = 40,
        ISOC5Envelope = 41,
        ISOC6 = 42,
        ISOC6Envelope = 43,
        ISOC6C5Envelope = 44,
        ISOC7 = 45,
        ISOC8 = 46,
        ISOC9 = 47,
        ISODLEnvelope = 48,
        ISODLEnvelopeRotated = 49,
        ISOSRA3 = 50,
        JapanQuadrupleHagakiPostcard = 51,
        JISB0 = 52,
        JISB1 = 53,
        JISB10 = 54,
        JISB2 = 55,
        JISB3 = 56,
        JISB4 = 57,
        JISB4Rotated = 58,
        JISB5 = 59,
        JISB5Rotated = 60,
        JISB6 = 61,
        JISB6Rotated = 62,
        JISB7 = 63,
        JISB8 = 64,
        JISB9 = 65,
        JapanChou3Envelope = 66,
        JapanChou3EnvelopeRotated = 67,
        JapanChou4Envelope = 68,
        JapanChou4EnvelopeRotated = 69,
        JapanHagakiPostcard = 70,
        JapanHagakiPostcardRotated = 71,
        JapanKaku2Envelope = 72,
        JapanKaku2EnvelopeRotated = 73,
        JapanKaku3Envelope = 74,
        JapanKaku3EnvelopeRotated = 75,
        JapanYou4Envelope = 76,
        NorthAmerica10x11 = 77,
        NorthAmerica10x14 = 78,
        NorthAmerica11x17 = 79,
        NorthAmerica9x11 = 80,
        NorthAmericaArchitectureASheet = 81,
        NorthAmericaArchitectureBSheet = 82,
        NorthAmericaArchitectureCSheet = 83,
        NorthAmericaArchitectureDSheet = 84,
        NorthAmericaArchitectureESheet = 85,
        NorthAmericaCSheet = 86,
        NorthAmericaDSheet = 87,
        NorthAmericaESheet = 88,
        NorthAmericaExecutive = 89,
        NorthAmericaGermanLegalFanfold = 90,
        NorthAmericaGermanStandardFanfold = 91,
        NorthAmericaLegal = 92,
        NorthAmericaLegalExtra = 93,
        NorthAmericaLetter = 94,
        NorthAmericaLetterRotated = 95,
        NorthAmericaLetterExtra = 96,
        NorthAmericaLetterPlus = 97,
        NorthAmericaMonarchEnvelope = 98,
        NorthAmericaNote = 99,
        NorthAmericaNumber10Envelope = 100,
        NorthAmericaNumber10EnvelopeRotated = 101,
        NorthAmericaNumber9Envelope = 102,
        NorthAmericaNumber11Envelope = 103,
        NorthAmericaNumber12Envelope = 104,
        NorthAmericaNumber14Envelope = 105,
        NorthAmericaPersonalEnvelope = 106,
        NorthAmericaQuarto = 107,
        NorthAmericaStatement = 108,
        NorthAmericaSuperA = 109,
        NorthAmericaSuperB = 110,
        NorthAmericaTabloid = 111,
        NorthAmericaTabloidExtra = 112,
        OtherMetricA4Plus = 113,
        OtherMetricA3Plus = 114,
        OtherMetricFolio = 115,
        OtherMetricInviteEnvelope = 116,
        OtherMetricItalianEnvelope = 117,
        PRC1Envelope = 118,
        PRC1EnvelopeRotated = 119,
        PRC10Envelope = 120,
        PRC10EnvelopeRotated = 121,
        PRC16K = 122,
        PRC16KRotated = 123,
        PRC2Envelope = 124,
        PRC2EnvelopeRotated = 125,
        PRC32K = 126,
        PRC32KRotated = 127,
        PRC32KBig = 128,
        PRC3Envelope = 129,
        PRC3EnvelopeRotated = 130,
        PRC4Envelope = 131,
        PRC4EnvelopeRotated = 132,
        PRC5Envelope = 133,
        PRC5EnvelopeRotated = 134,
        PRC6Envelope = 135,
        PRC6EnvelopeRotated = 136,
        PRC7Envelope = 137,
        PRC7EnvelopeRotated = 138,
        PRC8Envelope = 139,
        PRC8EnvelopeRotated = 140,
        PRC9Envelope = 141,
        PRC9EnvelopeRotated = 142,
        // The roll entries have a width but a height of 0, so a search by size finds them only
        // when the height is within the tolerance of 0. A size of 101600 x 500000 gives
        // OptionUnknown. They still count as standard ids.
        Roll04Inch = 143,
        Roll06Inch = 144,
        Roll08Inch = 145,
        Roll12Inch = 146,
        Roll15Inch = 147,
        Roll18Inch = 148,
        Roll22Inch = 149,
        Roll24Inch = 150,
        Roll30Inch = 151,
        Roll36Inch = 152,
        Roll54Inch = 153,
        JapanDoubleHagakiPostcard = 154,
        JapanDoubleHagakiPostcardRotated = 155,
        JapanLPhoto = 156,
        Japan2LPhoto = 157,
        JapanYou1Envelope = 158,
        JapanYou2Envelope = 159,
        JapanYou3Envelope = 160,
        JapanYou4EnvelopeRotated = 161,
        JapanYou6Envelope = 162,
        JapanYou6EnvelopeRotated = 163,
        NorthAmerica4x6 = 164,
        NorthAmerica4x8 = 165,
        NorthAmerica5x7 = 166,
        NorthAmerica8x10 = 167,
        NorthAmerica10x12 = 168,
        NorthAmerica14x17 = 169,
        BusinessCard = 170,
        CreditCard = 171,
        PostCard = 172,
        PostCardRotated = 173,
        WPostCard = 174,
        WPostCardRotated = 175,
        Yougata2 = 176,
        Yougata2Rotated = 177,
        Yougata3 = 178,
        Yougata3Rotated = 179,
        Yougata4 = 180,
        Yougata4Rotated = 181,
        Yougata6 = 182,
        Yougata6Rotated = 183,
        Nagagata3 = 184,
        Nagagata3Rotated = 185,
        Nagagata4 = 186,
        Nagagata4Rotated = 187,
        Younaga3 = 188,
        Younaga3Rotated = 189,
        Kakugata3 = 190,
        Kakugata3Rotated = 191,
        P8kaiGco = 192,
        P8kaiGcoRotated = 193,
        P16kai = 194,
        P16kaiGco = 195,
        P16kaiGcoRotated = 196
    };
    // The first id with a fixed table size; 0 and 1 below it take their size from the caller or
    // the ticket.
    static constexpr int FirstStandardId = 2;
    // The upper end of IsStandardId and of the loop that fills the option keywords. It has to be
    // raised when an id is added, or the new size gets no keyword and counts as non-standard.
    static constexpr int LastId = 196;
    static constexpr int Tolerance = 500;  // microns, each way

    // The ordering of std::map matters, because the search by size settles ties by id order. The
    // pointers lead to shared, modifiable entries, so take a copy before changing a size, as
    // MediaSizeData::GetMediaSize does.
    typedef std::map<int, std::shared_ptr<MediaSize>> Table;
    static const Table& GetTable();
    // A pure range test that does not consult the table, so each id from 2 to 196 needs a row of
    // its own.
    static bool IsStandardId(int id) { return id >= FirstStandardId && id <= LastId; }
};

// An id the table lacks gives the OptionUnknown entry.
const std::shared_ptr<MediaSize>& FindMediaSizeById(int id);
// The exact size, else the first entry (in id order) within the tolerance,
// else OptionUnknown.
const std::shared_ptr<MediaSize>& FindMediaSizeBySize(int width, int height);

// The keyword tables of the PageMediaSize feature and its options.
class MediaSizeFeature : public SchemaBase<MediaSizeSchema::eFeature> {
public:
    MediaSizeFeature();
    static const MediaSizeFeature& Instance();
};

// Index and media-size id are the same number here, which lets MediaSizeData use the result of
// IndexOf directly as an option id.
class MediaSizeOption : public SchemaBase<MediaSizeSchema::eOption> {
public:
    MediaSizeOption();
    static const MediaSizeOption& Instance();
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
