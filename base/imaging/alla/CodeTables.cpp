/*
 * Holds the prefix-code tables as static data and turns symbols into codes. A table is chosen by
 * number, FindGroup finds the group of a symbol in it, and MakeCode builds the bits from that
 * group. Searching stops at the first match, so the order of the groups is part of the code
 * wherever ranges overlap.
 */
#include "base/imaging/alla/CodeTables.h"

#include <cstdlib>

namespace base {
namespace imaging {
namespace alla {

namespace {

// Each table is padded with zero groups to the number of slots searched.
const CodeGroup kOrder1[7] = {
    {0, 0, 0, 1, 0, 0, 0x0},   {5, 5, 5, 2, 0, 0, 0x2},   {1, 1, 1, 3, 0, 0, 0x6},
    {2, 2, 2, 5, 0, 0, 0x1C},  {3, 3, 3, 5, 0, 0, 0x1D},  {4, 4, 4, 5, 0, 0, 0x1E},
    {6, 6, 6, 5, 0, 0, 0x1F},
};
// Same code lengths as kOrder1 for symbols 1 to 4 and 6, but 5 now has the one-bit code and 0 the
// two-bit one.
const CodeGroup kOrder2[7] = {
    {5, 5, 5, 1, 0, 0, 0x0},   {0, 0, 0, 2, 0, 0, 0x2},   {1, 1, 1, 3, 0, 0, 0x6},
    {2, 2, 2, 5, 0, 0, 0x1C},  {3, 3, 3, 5, 0, 0, 0x1D},  {4, 4, 4, 5, 0, 0, 0x1E},
    {6, 6, 6, 5, 0, 0, 0x1F},
};

// Run 20 falls in the group 10 to 25: prefix 110, then 20 - 10 = 10 in four bits, giving 1101010.
// The last group ends at 674 + 2^14 - 1 = 17057.
const CodeGroup kRun1[16] = {
    {1, 1, 1, 2, 0, 0, 0x0},          {2, 2, 2, 3, 0, 0, 0x2},
    {3, 3, 3, 3, 0, 0, 0x3},          {4, 5, 4, 3, 0, 1, 0x4},
    {6, 9, 6, 3, 0, 2, 0x5},          {10, 25, 10, 3, 0, 4, 0x6},
    {26, 33, 26, 6, 0, 3, 0x38},      {34, 41, 34, 6, 0, 3, 0x39},
    {42, 49, 42, 6, 0, 3, 0x3A},      {50, 65, 50, 6, 0, 4, 0x3B},
    {66, 97, 66, 6, 0, 5, 0x3C},      {98, 161, 98, 6, 0, 6, 0x3D},
    {162, 673, 162, 6, 0, 9, 0x3E},   {674, 17057, 674, 6, 0, 14, 0x3F},
    {0, 0, 0, 0, 0, 0, 0},            {0, 0, 0, 0, 0, 0, 0},
};
// A run above 1040 has no group here, so FindGroup returns -1 for it.
const CodeGroup kRun2[16] = {
    {1, 1, 1, 1, 0, 0, 0x0},      {2, 2, 2, 2, 0, 0, 0x2},     {3, 4, 3, 3, 0, 1, 0x6},
    {5, 8, 5, 4, 0, 2, 0xE},      {9, 16, 9, 5, 0, 3, 0x1E},   {17, 1040, 17, 5, 0, 10, 0x1F},
};

// The signed ranges overlap the groups before them, so these must stay in order: 1 also lies in -3
// to 3, where its offset from base 2 would be negative. Symbol -5 becomes prefix 100, sign 1 and
// offset 01.
const CodeGroup kError1[10] = {
    {0, 0, 0, 3, 0, 0, 0x0},        {1, 1, 1, 3, 0, 0, 0x1},      {-1, -1, 1, 3, 0, 0, 0x2},
    {-3, 3, 2, 3, 1, 1, 0x3},       {-7, 7, 4, 3, 1, 2, 0x4},     {-15, 15, 8, 3, 1, 3, 0x5},
    {-47, 47, 16, 3, 1, 5, 0x6},    {-79, 79, 48, 4, 1, 5, 0xE},  {-128, 128, 80, 4, 1, 6, 0xF},
};
// Prefix value 1 occurs twice but with different lengths, 001 and 01, so the codes stay distinct.
const CodeGroup kError2[10] = {
    {0, 0, 0, 3, 0, 0, 0x0},       {-1, 1, 1, 3, 1, 0, 0x1},      {-3, 3, 2, 2, 1, 1, 0x1},
    {-5, 5, 4, 3, 1, 1, 0x4},      {-9, 9, 6, 3, 1, 2, 0x5},      {-13, 13, 10, 4, 1, 2, 0xC},
    {-21, 21, 14, 4, 1, 3, 0xD},   {-37, 37, 22, 4, 1, 4, 0xE},   {-69, 69, 38, 5, 1, 5, 0x1E},
    {-128, 128, 70, 5, 1, 6, 0x1F},
};
// 128 and -128 share the code 0111; they are equal modulo 256. Values without a short code take
// nine bits: 1, a sign bit and the magnitude in seven bits.
const CodeGroup kError3[10] = {
    {1, 2, 1, 3, 0, 1, 0x0},         {4, 4, 4, 4, 0, 0, 0x2},     {8, 8, 8, 4, 0, 0, 0x3},
    {16, 16, 16, 4, 0, 0, 0x4},      {32, 32, 32, 4, 0, 0, 0x5},  {64, 64, 64, 4, 0, 0, 0x6},
    {128, 128, 128, 4, 0, 0, 0x7},   {-128, -128, 128, 4, 0, 0, 0x7},
    {-128, 128, 0, 1, 1, 7, 0x1},
};
// Fixed eight-bit codes in which the prefix serves as the sign. Negative values store |symbol| -
// 1, so -1 is 1 0000000 and -128 is 1 1111111.
const CodeGroup kError4[10] = {
    {0, 127, 0, 1, 0, 7, 0x0},
    {-128, -1, 1, 1, 0, 7, 0x1},
};

// The last group has no extra bits, so symbols 3 to 7 all get the code 10 and cannot be told apart
// from it.
const CodeGroup kMarker5[4] = {
    {0, 0, 0, 1, 0, 0, 0x0}, {1, 1, 1, 3, 0, 0, 0x6}, {2, 2, 2, 3, 0, 0, 0x7}, {3, 7, 3, 2, 0, 0, 0x2},
};
// Here the symbol survives in the extra bits: 5 is 101 followed by 0010.
const CodeGroup kMarker6[4] = {
    {0, 2, 0, 3, 0, 4, 0x4},
    {3, 7, 3, 3, 0, 4, 0x5},
};

const CodeGroup kTag1[6] = {
    {0, 0, 0, 1, 0, 0, 0x0}, {1, 1, 1, 1, 0, 0, 0x1},
};
const CodeGroup kTag2[6] = {
    {0, 0, 0, 1, 0, 0, 0x0}, {1, 1, 1, 2, 0, 0, 0x2}, {2, 2, 2, 3, 0, 0, 0x6}, {3, 3, 3, 3, 0, 0, 0x7},
};
const CodeGroup kTag3[6] = {
    {0, 0, 0, 1, 0, 0, 0x0}, {1, 1, 1, 3, 0, 0, 0x4}, {2, 3, 2, 3, 0, 1, 0x5},
    {4, 5, 4, 3, 0, 1, 0x6}, {6, 7, 6, 3, 0, 1, 0x7},
};

}  // namespace

int GroupsSearched(SymbolKind kind)
{
    // Must equal the array lengths above, padding included, since the search reads this many
    // slots. kind is used as the index unchecked.
    static const int kCounts[5] = {7, 16, 10, 4, 6};
    return kCounts[kind];
}

std::int32_t FirstSymbol(SymbolKind kind)
{
    static const std::int32_t kFirst[5] = {0, 1, -128, 0, 0};
    return kFirst[kind];
}

const CodeGroup* OrderTable(int number)
{
    return number == 1 ? kOrder1 : number == 2 ? kOrder2 : nullptr;
}

const CodeGroup* RunTable(int number)
{
    return number == 1 ? kRun1 : number == 2 ? kRun2 : nullptr;
}

const CodeGroup* ErrorTable(int number)
{
    switch (number) {
    case 1: return kError1;
    case 2: return kError2;
    case 3: return kError3;
    case 4: return kError4;
    default: return nullptr;
    }
}

const CodeGroup* MarkerTable(int number)
{
    return number == 5 ? kMarker5 : number == 6 ? kMarker6 : nullptr;
}

const CodeGroup* TagTable(int tagMode)
{
    switch (tagMode) {
    case 0:
    case 1: return kTag1;
    case 2: return kTag2;
    case 3: return kTag3;
    default: return nullptr;
    }
}

// The all-zero padding slots match symbol 0. That does no harm where an earlier group holds 0, and
// run symbols start at 1.
int FindGroup(const CodeGroup* groups, int count, std::int32_t symbol)
{
    for (int i = 0; i < count; ++i)
        if (symbol >= groups[i].low && symbol <= groups[i].high) return i;
    return -1;
}

// Expects the group that FindGroup chose for the symbol. For -5 in the group with base 4 of
// kError1, 100 becomes 1001 with the sign, then offset 5 - 4 = 1 in two bits gives 100101, length
// 6.
Code MakeCode(const CodeGroup& group, std::int32_t symbol)
{
    std::uint32_t bits = static_cast<std::uint32_t>(group.prefix);
    std::uint32_t length = static_cast<std::uint32_t>(group.prefix_length);
    if (group.sign != 0) {
        bits = (bits << 1) | (symbol < 0 ? 1u : 0u);
        ++length;
    }
    if (group.extra > 0) {
        const std::uint32_t offset =
            static_cast<std::uint32_t>(std::abs(symbol) - std::abs(group.base));
        const std::uint32_t mask = (1u << group.extra) - 1u;
        // The mask keeps the offset from spilling into the prefix and sign bits.
        bits = (bits << group.extra) | (offset & mask);
        length += static_cast<std::uint32_t>(group.extra);
    }
    return Code{bits, length};
}

}  // namespace alla
}  // namespace imaging
}  // namespace base
