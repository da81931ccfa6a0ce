#pragma once

#include <cstdint>

#include "base/imaging/alla/Core.h"

namespace base {
namespace imaging {
namespace alla {

class HuffmanEnc;
class LrleEnc;

// Encodes an image line by line into one or five code streams.
//
// Lines are pulled through Info::callback_in (user in_user[0]); code bytes go
// out through Info::callback_out (user out_user[i] for stream i) whenever a
// 1024-byte code buffer fills, and the rest at terminate(). Failures are left
// in the error record (Info::error, or the object's own one); test ok() after
// construction and after each call.
class CoreEnc : public Core {
public:
    explicit CoreEnc(const Info& info);
    ~CoreEnc() override;

    void get_table_sizes(std::int32_t sizes[5]) const override;

    // type kLineOrdinary, kLineRaw, or an ordinary line followed by marker
    // kLineReset, kLineCopy, kLineFill (data = fill byte) or kLineEob.
    // Returns the bytes coded so far, -1 on failure.
    std::int64_t encode_line(int type = kLineOrdinary, int data = 0);

    // kMarkerText writes a text marker (at most 255 bytes of text are kept);
    // -1 does nothing.
    void insert_marker(int type, const char* text);

    // Ends the image with kMarkerEoi or kMarkerEob and hands out every code
    // buffer. Returns 0 without writing anything when nothing was coded,
    // -1 on failure, else the bytes coded.
    std::int64_t terminate(int type = kMarkerEoi, bool rawFiller = false);

    // Back to the state after construction (order table 1, empty buffers).
    void restart();

    void set_output(Callback out, void* const users[Info::kStreams]);

    // Coded bytes of code stream i (whole stream with one stream: i = 0).
    std::int64_t stream_bytes(int i) const;
    std::int64_t coded_bytes() const;

private:
    bool check_marker(int marker);

    HuffmanEnc* m_pHuffman = nullptr;
    LrleEnc* m_pModel = nullptr;
};

}  // namespace alla
}  // namespace imaging
}  // namespace base
