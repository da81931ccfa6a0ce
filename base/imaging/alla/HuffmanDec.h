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
    void build(SymbolKind kind, const CodeGroup* groups);
    void set_order(int table);

    ErrorState* m_pError;
    const MemoryHooks* m_pHooks;
    bool m_valid = false;
    int m_streamCount = 1;
    int m_orderTable = 1;
    InCodeBuffer* m_pBuffers[Info::kStreams] = {};
    int m_classBuffer[Info::kStreams] = {};
    Lookup m_lookup[5] = {};
};

}  // namespace alla
}  // namespace imaging
}  // namespace base
