/*
 * Builds the tables that turn code bits back into symbols and manages the one or five input
 * buffers the bits come from. build makes a 64-entry table that maps the next 6 bits to a code
 * group, and build_fast expands it into a 2048-entry table that gives a whole symbol with its sign
 * and extra bits. read, in the header, tries the large table first where there is one and falls
 * back on the small one. Order symbols have two code tables, which can be switched while decoding.
 */
#include "base/imaging/alla/HuffmanDec.h"

#include "base/imaging/alla/Memory.h"

namespace base {
namespace imaging {
namespace alla {

HuffmanDec::HuffmanDec(const Info& info, ErrorState* error) : m_pError(error), m_pHooks(info.memory_hooks)
{
    m_streamCount = info.separate_streams != 0 ? Info::kStreams : 1;
    for (int i = 0; i < Info::kStreams; ++i) m_classBuffer[i] = m_streamCount == 1 ? 0 : i;
    for (int i = 0; i < m_streamCount; ++i) {
        m_pBuffers[i] = memory::New<InCodeBuffer>(m_pHooks, m_pHooks, error, info.callback_in, info.in_user[i]);
        if (m_pBuffers[i] == nullptr || !m_pBuffers[i]->valid()) {
            error->set(kErrorBufferAlloc);
            return;
        }
    }
    const CodeGroup* run = RunTable(info.run_table);
    const CodeGroup* err = ErrorTable(info.error_table);
    const CodeGroup* marker = MarkerTable(info.marker_table);
    const CodeGroup* tag = TagTable(info.tag_mode);
    if (run == nullptr) { error->set(kErrorRunTable); return; }
    if (err == nullptr) { error->set(kErrorErrorTable); return; }
    if (marker == nullptr) { error->set(kErrorMarkerTable); return; }
    if (tag == nullptr) { error->set(kErrorTagTable); return; }
    for (int table = 1; table <= 2; ++table) {
        // build_fast reads the look-up that build has just filled, so the two go in pairs. After
        // the loop the order look-up holds table 2, and set_order(1) below puts table 1 back.
        build(kKindOrder, OrderTable(table));
        build_fast(m_lookup[kKindOrder], m_fastOrder[table - 1]);
    }
    build(kKindError, err);
    build_fast(m_lookup[kKindError], m_fastError);
    m_pFast[kKindError] = m_fastError;
    set_order(1);
    // Runs, markers and tags get no fast table; their m_pFast entries stay null and read takes the
    // 6-bit way.
    build(kKindRun, run);
    build(kKindMarker, marker);
    build(kKindTag, tag);
    m_valid = true;
}

HuffmanDec::~HuffmanDec()
{
    for (InCodeBuffer*& buffer : m_pBuffers) {
        memory::Delete(m_pHooks, buffer);
        buffer = nullptr;
    }
}

void HuffmanDec::build(SymbolKind kind, const CodeGroup* groups)
{
    Lookup& lookup = m_lookup[kind];
    lookup.groups = groups;
    const int count = GroupsSearched(kind);
    for (int v = 0; v < kLookupEntries; ++v) {
        lookup.entries[v] = Entry{-1, 0};
        for (int g = 0; g < count; ++g) {
            const int length = groups[g].prefix_length;
            // The prefix is compared with the top bits of v: a 2-bit prefix 01 matches v = 16 to
            // 31, as v >> 4 is then 1. The first matching group wins.
            if ((v >> (kLookupBits - length)) == groups[g].prefix) {
                lookup.entries[v] = Entry{static_cast<std::int8_t>(g), static_cast<std::int8_t>(length)};
                break;
            }
        }
    }
}

void HuffmanDec::build_fast(const Lookup& lookup, FastEntry* fast) const
{
    for (int v = 0; v < kFastEntries; ++v) {
        fast[v] = FastEntry{0, 0};
        const Entry& entry = lookup.entries[v >> (kFastBits - kLookupBits)];
        if (entry.group < 0) continue;
        const CodeGroup& group = lookup.groups[entry.group];
        const int length = entry.length + group.sign + group.extra;
        if (length > kFastBits) continue;
        const int rest = v & ((1 << (kFastBits - entry.length)) - 1);
        const int sign = group.sign != 0 ? (rest >> (kFastBits - entry.length - 1)) & 1 : 0;
        // The order of bits is prefix, sign, extra. For a 3-bit prefix, 1 sign bit and 4 extra
        // bits, length is 8: the sign is bit 7 of v, extra is (v >> 3) & 15, and the 8 patterns of
        // the 3 remaining bits get the same entry.
        const int extra = (v >> (kFastBits - length)) & ((1 << group.extra) - 1);
        const int magnitude = group.base + extra;
        const bool negative = group.sign != 0 ? sign != 0 : group.low < 0;
        fast[v] = FastEntry{static_cast<std::int16_t>(negative ? -magnitude : magnitude),
                            static_cast<std::uint8_t>(length)};
    }
}

void HuffmanDec::set_order(int table)
{
    m_orderTable = table;
    build(kKindOrder, OrderTable(table));
    // table must be 1 or 2. Both fast order tables were filled at construction, so a switch only
    // repoints here.
    m_pFast[kKindOrder] = m_fastOrder[table - 1];
}

void HuffmanDec::switch_order() { set_order(m_orderTable == 1 ? 2 : 1); }

void HuffmanDec::align()
{
    for (int i = 0; i < m_streamCount; ++i) m_pBuffers[i]->align();
}

void HuffmanDec::restart()
{
    set_order(1);
    for (int i = 0; i < m_streamCount; ++i) m_pBuffers[i]->reset();
}

void HuffmanDec::set_input(Callback in, void* const users[Info::kStreams])
{
    for (int i = 0; i < m_streamCount; ++i) m_pBuffers[i]->set_callback(in, users != nullptr ? users[i] : nullptr);
}

}  // namespace alla
}  // namespace imaging
}  // namespace base
