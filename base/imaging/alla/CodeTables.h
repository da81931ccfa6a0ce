#pragma once

// The grouped prefix-code tables of the code streams.

#include <cstdint>

namespace base {
namespace imaging {
namespace alla {

// One group of a code table: symbols low..high, coded as the prefix, a sign
// bit when signed, then |symbol| - |base| in extra bits.
struct CodeGroup {
    std::int32_t low;
    std::int32_t high;
    std::int32_t base;
    std::int32_t prefix_length;
    std::int32_t sign;
    std::int32_t extra;
    std::int32_t prefix;
};

enum SymbolKind : int {
    kKindOrder = 0,
    kKindRun = 1,
    kKindError = 2,
    kKindMarker = 3,
    kKindTag = 4,
};

// A table as the coders search it: a fixed number of group slots (the
// slots after the table's last group are all zero).
struct CodeTable {
    const CodeGroup* groups;
    int count;
};

// Group slots searched for each symbol kind and the first symbol coded.
int GroupsSearched(SymbolKind kind);
std::int32_t FirstSymbol(SymbolKind kind);

// Null for a table number that does not exist.
const CodeGroup* OrderTable(int number);   // 1, 2
const CodeGroup* RunTable(int number);     // 1, 2
const CodeGroup* ErrorTable(int number);   // 1 to 4
const CodeGroup* MarkerTable(int number);  // 5, 6
const CodeGroup* TagTable(int tagMode);    // 0 to 3

// The first group holding the symbol, or -1.
int FindGroup(const CodeGroup* groups, int count, std::int32_t symbol);

// Code and length of a symbol in its group (the group rule).
struct Code {
    std::uint32_t bits;
    std::uint32_t length;
};
Code MakeCode(const CodeGroup& group, std::int32_t symbol);

}  // namespace alla
}  // namespace imaging
}  // namespace base
