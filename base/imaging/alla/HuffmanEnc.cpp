/*
 * Turns symbols into code bits through precomputed tables and writes them to one or five output
 * buffers. The constructor prepares the codes of runs below 256, errors, markers and tags, so that
 * coding is mostly a look-up and a put. Orders have two code tables: put_order and put_order_run
 * count the symbols used, and end_line may switch the table for the next line, writing a marker so
 * that the decoder can follow. restart returns to table 1 with reset buffers.
 */
#include "base/imaging/alla/HuffmanEnc.h"

#include "base/imaging/alla/Memory.h"

namespace base {
namespace imaging {
namespace alla {

HuffmanEnc::HuffmanEnc(const Info& info, ErrorState* error)
    : m_pError(error), m_pHooks(info.memory_hooks)
{
    m_streamCount = info.separate_streams != 0 ? Info::kStreams : 1;
    for (int i = 0; i < Info::kStreams; ++i) m_classBuffer[i] = m_streamCount == 1 ? 0 : i;
    for (int i = 0; i < m_streamCount; ++i) {
        m_pBuffers[i] = memory::New<OutCodeBuffer>(m_pHooks, m_pHooks, error, info.callback_out, info.out_user[i]);
        if (m_pBuffers[i] == nullptr || !m_pBuffers[i]->valid()) {
            error->set(kErrorBufferAlloc);
            return;
        }
    }

    m_runGroups = RunTable(info.run_table);
    const CodeGroup* errorGroups = ErrorTable(info.error_table);
    const CodeGroup* markerGroups = MarkerTable(info.marker_table);
    const CodeGroup* tagGroups = TagTable(info.tag_mode);
    if (!set_order(1)) return;
    if (m_runGroups == nullptr) { error->set(kErrorRunTable); return; }
    if (errorGroups == nullptr) { error->set(kErrorErrorTable); return; }
    if (markerGroups == nullptr) { error->set(kErrorMarkerTable); return; }
    if (tagGroups == nullptr) { error->set(kErrorTagTable); return; }

    m_markerCodes = info.marker_table == 5 ? 3 : 8;
    m_valid = build(kKindRun, m_runGroups, m_run, 256) && build(kKindError, errorGroups, m_error, 256) &&
              build(kKindMarker, markerGroups, m_marker, m_markerCodes) &&
              build(kKindTag, tagGroups, m_tag, 1 << info.tag_mode);
}

HuffmanEnc::~HuffmanEnc()
{
    for (OutCodeBuffer*& buffer : m_pBuffers) {
        memory::Delete(m_pHooks, buffer);
        buffer = nullptr;
    }
}

bool HuffmanEnc::build(SymbolKind kind, const CodeGroup* groups, Code* codes, int count)
{
    const std::int32_t first = FirstSymbol(kind);
    for (int i = 0; i < count; ++i) {
        const std::int32_t symbol = first + i;
        const int group = FindGroup(groups, GroupsSearched(kind), symbol);
        if (group < 0) {
            m_pError->set(kErrorUndefinedSymbol);
            return false;
        }
        // The low 8 bits are the index, so negative symbols wrap: -3 is stored at 253, where
        // put_error finds it from the difference byte.
        codes[static_cast<std::uint32_t>(symbol) & 0xFF] = MakeCode(groups[group], symbol);
    }
    return true;
}

bool HuffmanEnc::set_order(int table)
{
    const CodeGroup* groups = OrderTable(table);
    if (groups == nullptr) {
        m_pError->set(kErrorOrderTable);
        return false;
    }
    m_orderTable = table;
    return build(kKindOrder, groups, m_order, 7);
}

// length must not be negative, as it indexes m_run when below 256. Longer runs have their code
// made on the spot; if no group covers the length, nothing is written and the order is not
// counted.
void HuffmanEnc::put_order_run(int symbol, std::int32_t length)
{
    const Code& order = m_order[symbol];
    Code run;
    if (length < 256) {
        run = m_run[length];
    } else {
        const int group = FindGroup(m_runGroups, GroupsSearched(kKindRun), length);
        if (group < 0) {
            m_pError->set(kErrorUndefinedSymbol);
            return;
        }
        run = MakeCode(m_runGroups[group], length);
    }
    // Both codes go out in one put, order first: order 101 and run 0110 become the 7 bits 1010110.
    symbols().put(order.length + run.length, (order.bits << run.length) | run.bits);
    count_order(symbol);
}

void HuffmanEnc::put_marker(int marker)
{
    const Code& escape = m_order[kOrderEscape];
    const Code& code = m_marker[marker];
    symbols().put(escape.length + code.length, (escape.bits << code.length) | code.bits);
}

void HuffmanEnc::align()
{
    for (int i = 0; i < m_streamCount; ++i) m_pBuffers[i]->align();
}

void HuffmanEnc::flush()
{
    for (int i = 0; i < m_streamCount; ++i) m_pBuffers[i]->flush();
}

bool HuffmanEnc::any_bit() const
{
    for (int i = 0; i < m_streamCount; ++i)
        if (m_pBuffers[i]->bits() != 0) return true;
    return false;
}

void HuffmanEnc::end_line()
{
    int next = m_orderTable;
    // The counter is the number of 0 orders minus the number of literals since the last call. 9 or
    // more brings back table 1, -9 or less brings in table 2, and values from -8 to 8 keep the
    // table in use.
    if (m_orderCounter > 8 && m_orderTable == 2) next = 1;
    else if (-m_orderCounter > 8 && m_orderTable == 1) next = 2;
    if (next != m_orderTable) {
        // The marker must go out before set_order, since its escape has to be coded with the old
        // table, the one the decoder still uses at that point.
        put_marker(0);
        set_order(next);
    }
    m_orderCounter = 0;
}

void HuffmanEnc::restart()
{
    set_order(1);
    m_orderCounter = 0;
    for (int i = 0; i < m_streamCount; ++i) m_pBuffers[i]->reset();
}

void HuffmanEnc::set_output(Callback out, void* const users[Info::kStreams])
{
    for (int i = 0; i < m_streamCount; ++i) m_pBuffers[i]->set_callback(out, users != nullptr ? users[i] : nullptr);
}

std::int64_t HuffmanEnc::coded_bytes(int stream) const
{
    if (stream < 0 || stream >= m_streamCount) return 0;
    return m_pBuffers[stream]->coded_bytes();
}

std::int64_t HuffmanEnc::coded_bytes() const
{
    std::int64_t total = 0;
    for (int i = 0; i < m_streamCount; ++i) total += m_pBuffers[i]->coded_bytes();
    return total;
}

}  // namespace alla
}  // namespace imaging
}  // namespace base
