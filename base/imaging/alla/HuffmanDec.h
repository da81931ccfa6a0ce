#pragma once

// The decoder's look-up tables and input code buffers.

#include <cstdint>

#include "base/imaging/alla/CodeBuffer.h"
#include "base/imaging/alla/CodeTables.h"

namespace base {
namespace imaging {
namespace alla {

class HuffmanDec {
public:
    static constexpr int kLookupBits = 6;
    static constexpr int kLookupEntries = 1 << kLookupBits;

    HuffmanDec(const Info& info, ErrorState* error);
    ~HuffmanDec();
    HuffmanDec(const HuffmanDec&) = delete;
    HuffmanDec& operator=(const HuffmanDec&) = delete;

    bool valid() const { return m_valid; }
    int stream_count() const { return m_streamCount; }
    InCodeBuffer& stream(int i) { return *m_pBuffers[i]; }
    const InCodeBuffer& stream(int i) const { return *m_pBuffers[i]; }
    InCodeBuffer& buffer_of_class(int symbolClass) { return *m_pBuffers[m_classBuffer[symbolClass]]; }

    std::int32_t read(SymbolKind kind, InCodeBuffer& buffer)
    {
        // Whole short codes in one look-up; longer codes, undefined codes
        // and the end of a stream take the way below.
        if (const FastEntry* fast = m_pFast[kind]) {
            if (buffer.ensure(kFastBits)) {
                const FastEntry& entry = fast[buffer.peek(kFastBits)];
                if (entry.length != 0) {
                    buffer.skip(entry.length);
                    return entry.value;
                }
            }
        }
        const Lookup& lookup = m_lookup[kind];
        const std::uint32_t v = buffer.take(kLookupBits);
        const Entry& entry = lookup.entries[v];
        if (entry.group < 0) {
            m_pError->set(kErrorUndefinedCode);
            return 0;
        }
        buffer.untake(kLookupBits - entry.length);
        const CodeGroup& group = lookup.groups[entry.group];
        std::int32_t sign = 0;
        if (group.sign != 0) sign = static_cast<std::int32_t>(buffer.take(1));
        std::int32_t magnitude = group.base;
        if (group.extra > 0) magnitude += static_cast<std::int32_t>(buffer.take(group.extra));
        if (group.sign != 0) return sign != 0 ? -magnitude : magnitude;
        return group.low < 0 ? -magnitude : magnitude;
    }
    std::int32_t read_order() { return read(kKindOrder, *m_pBuffers[0]); }

    void switch_order();
    void align();
    void restart();
    void set_input(Callback in, void* const users[Info::kStreams]);
    int order_table() const { return m_orderTable; }

private:
    struct Entry {
        std::int8_t group;
        std::int8_t length;
    };
    struct Lookup {
        const CodeGroup* groups;
        Entry entries[kLookupEntries];
    };
    // The symbol of a code of at most kFastBits bits with its sign and extra
    // bits, and that length; length 0 for every other bit pattern.
    static constexpr int kFastBits = 11;
    static constexpr int kFastEntries = 1 << kFastBits;
    struct FastEntry {
        std::int16_t value;
        std::uint8_t length;
    };
    void build(SymbolKind kind, const CodeGroup* groups);
    void build_fast(const Lookup& lookup, FastEntry* fast) const;
    void set_order(int table);

    ErrorState* m_pError;
    const MemoryHooks* m_pHooks;
    bool m_valid = false;
    int m_streamCount = 1;
    int m_orderTable = 1;
    InCodeBuffer* m_pBuffers[Info::kStreams] = {};
    int m_classBuffer[Info::kStreams] = {};
    Lookup m_lookup[5] = {};
    // Error symbols, and order symbols of both order tables.
    FastEntry m_fastError[kFastEntries] = {};
    FastEntry m_fastOrder[2][kFastEntries] = {};
    const FastEntry* m_pFast[5] = {};
};

}  // namespace alla
}  // namespace imaging
}  // namespace base
