// Malformed alla code streams must end with an error code: never a crash,
// an out-of-bounds access or a hang.
//
// Input: 4 bytes of parameters, 4 stream-length bytes, then the stream bytes
// (what is left after streams 0 to 3 goes to stream 4).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/imaging/alla/CoreDec.h"

namespace alla = base::imaging::alla;

namespace {

// A read cursor over one slice of the input. ReadStream keeps position at or below size, so size -
// position cannot wrap.
struct Stream {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
};

int ReadStream(void* buffer, int count, void* user)
{
    Stream& stream = *static_cast<Stream*>(user);
    // Hands out at most what is left, so a request for 100 bytes with 30 remaining returns 30, and
    // later ones return 0.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), stream.size - stream.position);
    if (n > 0) std::memcpy(buffer, stream.data + stream.position, n);
    stream.position += n;
    return static_cast<int>(n);
}

struct Sink {
    std::size_t lineBytes;
    std::size_t lines;
};

int WriteLine(void*, int count, void* user)
{
    Sink& sink = *static_cast<Sink*>(user);
    // A line of another length than the decoder announced counts as a finding. Until lineBytes is
    // set below, that holds for any line that is not empty.
    if (static_cast<std::size_t>(count) != sink.lineBytes) __builtin_trap();
    ++sink.lines;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 8) return 0;
    const std::uint8_t options = data[0];
    const int width = 1 + (data[1] | ((data[2] & 0x01) << 8));  // 1 to 512
    const int height = 1 + (data[3] & 0x1F);                   // 1 to 32
    const bool colour = (options & 0x01) != 0;

    alla::Info info;
    // Bits 1 to 4 of the options pick the tables: 0x1E gives 2, 1 + 3 = 4 and 6.
    info.set_tables((options & 0x02) != 0 ? 2 : 1, 1 + ((options >> 2) & 0x03), (options & 0x10) != 0 ? 6 : 5);
    if ((options & 0x20) == 0) info.set_separate_streams();
    if ((options & 0x40) != 0) info.set_tag(2, (options >> 7) & 1);
    info.set_image(width, height, colour ? 32 : 8);
    info.set_initial(colour ? 255 : 0);
    // Bit 7 serves twice: it is the value of the tag above and also switches the last referer to
    // 240.
    const std::int32_t referers[5] = {1, 129, 128, 130, (options & 0x80) != 0 ? 240 : (colour ? 131 : 8)};
    info.set_referers(referers);
    info.set_differ(0);

    Stream streams[5];
    std::size_t offset = 8;
    for (int i = 0; i < 5; ++i) {
        // The length bytes count in units of four, so 10 asks for 40 bytes, cut to what remains.
        // Stream 4 asks for the whole size and so gets the rest.
        const std::size_t wanted = i < 4 ? static_cast<std::size_t>(data[4 + i]) * 4 : size;
        const std::size_t n = std::min(wanted, size - offset);
        streams[i] = Stream{data + offset, n, 0};
        offset += n;
    }
    void* inUsers[5] = {&streams[0], &streams[1], &streams[2], &streams[3], &streams[4]};
    alla::ErrorState error;
    // Set before the decoder is built, so that a parameter set refused by the constructor shows in
    // the check after it.
    info.set_error(&error);
    Sink sink{0, 0};
    void* outUsers[5] = {&sink, &sink, &sink, &sink, &sink};
    info.set_callbacks(ReadStream, inUsers, WriteLine, outUsers);

    alla::CoreDec decoder(info);
    if (!error.ok()) return 0;
    // The expected length comes from the decoder's own info, so it can be filled in only now,
    // before the first line is decoded.
    sink.lineBytes = static_cast<std::size_t>(decoder.info().in_line_bytes);
    for (int y = 0; y < height; ++y)
        if (decoder.decode_line() != 0 || !error.ok()) return 0;
    decoder.terminate();
    return 0;
}
