#pragma once

#include <cstddef>
#include <cstdint>

#include "base/imaging/alla/Core.h"

namespace base {
namespace imaging {
namespace alla {

class HuffmanDec;
class LrleDec;

// Decodes what CoreEnc wrote, line by line.
//
// Code bytes come through Info::callback_in (user in_user[i] for stream i);
// each decoded line goes out through Info::callback_out (user out_user[0])
// as in_line_bytes bytes. The parameters must match the encoder's.
class CoreDec : public Core {
public:
    explicit CoreDec(const Info& info);
    ~CoreDec() override;

    void get_table_sizes(std::int32_t sizes[5]) const override;

    // Decodes and writes out the next line. 0 on success; 0 with error
    // kErrorEarlyEoi left in the record when the image ended early; -1 on any
    // other failure (the record is then cleared).
    int decode_line();

    // Reads the markers after the last line up to EOI. Returns the bytes
    // used, -1 on failure.
    std::int64_t terminate();

    // Back to the state after construction (order table 1, empty buffers).
    void restart();

    void set_input(Callback in, void* const users[Info::kStreams]);

    // Bytes of code stream i used so far; the second form sums all streams.
    std::int64_t stream_position(int i) const;
    std::int64_t stream_position() const;
    // Bytes delivered by callback_in for stream i and not used yet.
    std::int64_t read_ahead(int i) const;

    void set_marker_callback(MarkerCallback callback, void* user);
    // Aligns every input buffer and copies its unread bytes to buffer (at most
    // capacity bytes); returns the bytes copied.
    std::size_t drain(unsigned char* buffer, std::size_t capacity);

private:
    HuffmanDec* m_pHuffman = nullptr;
    LrleDec* m_pModel = nullptr;
    bool m_failed = false;
};

}  // namespace alla
}  // namespace imaging
}  // namespace base
