/*
 * Holds ready-made codes and puts them into the output buffers, with small inline methods for
 * single symbols. Orders, runs, markers, tags and raw bytes go to the first buffer, errors to the
 * buffer of their class. put_order and put_order_run also feed the counter that end_line uses to
 * choose the order table, so image orders must be written through them. valid() has to be true
 * before anything is put.
 */
#pragma once

// The encoder's code tables and code buffers.

#include <cstdint>

#include "base/imaging/alla/CodeBuffer.h"
#include "base/imaging/alla/CodeTables.h"

namespace base {
namespace imaging {
namespace alla {

// Class of a symbol: 0 order, runs, markers, tags and raw bytes; 2, 3, 4, 1
// the errors of components 0, 1, 2, 3.
enum SymbolClass : int {
    // With separate streams these values are also the buffer numbers, so they must stay in 0 to 4.
    kClassSymbols = 0,
    kClassComponent3 = 1,
    kClassComponent0 = 2,
    kClassComponent1 = 3,
    kClassComponent2 = 4,
};

// Owns the buffers in m_pBuffers, which the destructor releases; a copy would release them twice,
// so copying is ruled out.
class HuffmanEnc {
public:
    static constexpr int kOrderLiteral = 5;
    static constexpr int kOrderEscape = 6;

    HuffmanEnc(const Info& info, ErrorState* error);
    ~HuffmanEnc();
    HuffmanEnc(const HuffmanEnc&) = delete;
    HuffmanEnc& operator=(const HuffmanEnc&) = delete;

    bool valid() const { return m_valid; }
    int stream_count() const { return m_streamCount; }
    OutCodeBuffer& buffer_of_class(int symbolClass) { return *m_pBuffers[m_classBuffer[symbolClass]]; }
    OutCodeBuffer& symbols() { return *m_pBuffers[0]; }

    void put_order(int symbol)
    {
        const Code& code = m_order[symbol];
        symbols().put(code.length, code.bits);
        count_order(symbol);
    }
    void put_order_run(int symbol, std::int32_t length);
    // difference is the error modulo 256: -1 comes as 255, the same index that build uses.
    void put_error(int symbolClass, std::uint8_t difference)
    {
        const Code& code = m_error[difference];
        buffer_of_class(symbolClass).put(code.length, code.bits);
    }
    // The mask keeps the index inside the 8 entries of m_tag; a value of 9 is coded as 1.
    void put_tag(std::uint8_t value)
    {
        const Code& code = m_tag[value & 7];
        symbols().put(code.length, code.bits);
    }
    // The escape and the marker's code.
    void put_marker(int marker);
    bool has_marker_code(int marker) const { return marker >= 0 && marker < m_markerCodes; }
    void put_raw(std::uint8_t byte) { symbols().put(8, byte); }

    void align();
    void flush();
    bool any_bit() const;
    // Order-table switch rule at the end of every line.
    void end_line();
    void restart();
    void set_output(Callback out, void* const users[Info::kStreams]);

    std::int64_t coded_bytes(int stream) const;
    std::int64_t coded_bytes() const;
    int order_table() const { return m_orderTable; }

private:
    void count_order(int symbol)
    {
        // Orders other than 0 and the literal leave the balance alone.
        if (symbol == 0) ++m_orderCounter;
        else if (symbol == kOrderLiteral) --m_orderCounter;
    }
    bool build(SymbolKind kind, const CodeGroup* groups, Code* codes, int count);
    bool set_order(int table);

    ErrorState* m_pError;
    const MemoryHooks* m_pHooks;
    bool m_valid = false;
    int m_streamCount = 1;
    OutCodeBuffer* m_pBuffers[Info::kStreams] = {};
    int m_classBuffer[Info::kStreams] = {};

    // Kept after construction because put_order_run needs it for runs of 256 and more.
    const CodeGroup* m_runGroups = nullptr;
    int m_orderTable = 1;
    int m_orderCounter = 0;
    int m_markerCodes = 0;
    Code m_order[7] = {};
    Code m_run[256] = {};
    Code m_error[256] = {};
    Code m_marker[8] = {};
    Code m_tag[8] = {};
};

}  // namespace alla
}  // namespace imaging
}  // namespace base
