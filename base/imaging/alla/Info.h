#pragma once

// The alla line codec's parameter record and the small records it shares with
// its callers (callbacks, memory hooks, error state).
//
// The codec never throws: every failure is a number and a text in an
// ErrorState record.

#include <cstddef>
#include <cstdint>

namespace base {
namespace imaging {
namespace alla {

// Input and output callbacks: (buffer, count, user) -> bytes handled.
// The encoder reads image lines and writes code bytes; the decoder reads code
// bytes and writes image lines.
using Callback = int (*)(void* buffer, int count, void* user);

// Receives the text of a text marker while decoding.
using MarkerCallback = void (*)(const char* text, int length, void* user);

// Allocation functions for every block of the codec. A null function, or no
// record at all, means the process heap.
struct MemoryHooks {
    void* (*alloc)(std::size_t bytes, void* user) = nullptr;
    void* alloc_user = nullptr;
    void (*release)(void* memory, void* user) = nullptr;
    void* release_user = nullptr;
};

// Error numbers of the codec.
enum ErrorNumber : std::int32_t {
    kErrorNone = -1,
    kErrorWriteLineSample = 10,
    kErrorWriteLineCallback = 11,
    kErrorReadLineSample = 20,
    kErrorReadLineCallback = 21,
    kErrorMarkerPosition = 30,
    kErrorMarkerAlloc = 31,
    kErrorEarlyEoi = 32,
    kErrorUnknownMarker = 33,
    kErrorNoEoi = 34,
    kErrorDecoderAlloc = 35,
    kErrorUnknownComponent = 40,
    kErrorCpyMidline = 41,
    kErrorFilMidline = 42,
    kErrorEncodeBadMarker = 43,
    kErrorInsertBadMarker = 44,
    kErrorTerminateType = 45,
    kErrorEncoderAlloc = 46,
    kErrorUndefinedSymbol = 90,
    kErrorOrderTable = 100,
    kErrorRunTable = 101,
    kErrorErrorTable = 102,
    kErrorMarkerTable = 103,
    kErrorTagTable = 104,
    kErrorBadDiffer = 110,
    kErrorIhdr = 111,
    kErrorAprm = 112,
    kErrorBprm = 113,
    kErrorImageBitNotStated = 114,
    kErrorRefererCode = 120,
    kErrorBufferAlloc = 130,
    kErrorUndefinedCode = 150,
    kErrorCoreAlloc = 160,
    kErrorFlushCallback = 171,
    kErrorWriteCallback = 180,
    kErrorReadCallback = 181,
    kErrorRucTwice = 190,
    kErrorReferNotInUse = 200,
};

// The codec's text for an error number (null for an unknown number).
const char* ErrorText(std::int32_t number);

// Last error of a codec object: the last error set wins.
class ErrorState {
public:
    ErrorState() = default;

    void set(std::int32_t number);
    void clear();

    const char* message() const { return m_message; }
    std::int32_t number() const { return m_number; }
    bool ok() const { return m_number == kErrorNone; }

private:
    const char* m_message = nullptr;
    std::int32_t m_number = kErrorNone;
};

// Every choice about an encoding or a decoding, and what the codec derives
// from it. Filled through the setters; each codec object keeps its own copy.
class Info {
public:
    static constexpr int kStreams = 5;
    static constexpr int kReferers = 5;
    static constexpr int kCodeBufferBytes = 1024;
    static constexpr int kLeftMarginUnits = 32;
    static constexpr int kSlotMarginUnits = 35;
    static constexpr int kRunLimitTable1 = 17057;
    static constexpr int kRunLimitTable2 = 1040;

    Info();

    // Callbacks. Index 0 of the input users is the image (encoder) and code
    // stream 0 (decoder); index i is code stream i. Output user 0 is also the
    // decoded image.
    Callback callback_in = nullptr;
    void* in_user[kStreams] = {};
    Callback callback_out = nullptr;
    void* out_user[kStreams] = {};

    // Derived sizes (see the derive_* functions and normalize_alla_info).
    std::int32_t pixel_bytes = 0;
    std::int32_t unit_bytes = 0;
    std::int32_t line_units = 0;
    std::int32_t line_bytes = 0;
    std::int32_t table_sizes[5] = {};
    std::int32_t left_margin = 0;
    std::int32_t slot_margin = 0;
    std::int32_t in_pixel_bytes = 0;
    std::int32_t in_line_bytes = 0;
    std::int32_t code_buffer_bytes = kCodeBufferBytes;

    std::uint8_t separate_streams = 0;

    // IHDR
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t image_bit = 0;
    std::int32_t tag_mode = 0;
    std::int32_t tag_flag = 0;
    std::int32_t ihdr_value = 0;

    // APRM
    std::int32_t max_run = 0;
    std::int32_t referers[kReferers] = {1, 129, 128, 130, 131};
    std::int32_t differ = 0;
    std::int32_t differ_op = 1;
    std::int32_t tag_differ_op = 2;
    std::int32_t run_table = 1;
    std::int32_t error_table = 1;
    std::int32_t marker_table = 6;
    std::uint8_t initial_tag = 0;
    std::uint8_t initial_value = 0;

    // BPRM
    std::int32_t h_sampling = 1;
    std::int32_t v_sampling = 1;
    std::int32_t subsampling = 0;
    std::int32_t colour_transform = 0;

    MemoryHooks* memory_hooks = nullptr;
    ErrorState* error = nullptr;

    // Setters and presets.
    void set_default();
    void set_image(std::int32_t w, std::int32_t h, std::int32_t bits);
    void set_tag(std::int32_t mode, std::int32_t flag);
    void set_ihdr_value(std::int32_t value);
    void set_callback(Callback in, void* inUser, Callback out, void* outUser);
    void set_callbacks(Callback in, void* const inUsers[kStreams], Callback out,
                       void* const outUsers[kStreams]);
    void set_separate_streams();
    void set_tables(std::int32_t run, std::int32_t err, std::int32_t marker);
    void set_max_run(std::int32_t length);
    void set_referers(const std::int32_t codes[kReferers]);
    void set_differ(std::int32_t slot);
    void set_differ_ops(std::int32_t op, std::int32_t tagOp);
    void set_initial(std::uint8_t value);
    void set_initial_values(std::uint8_t value, std::uint8_t tag);
    void set_sampling(std::int32_t horizontal, std::int32_t vertical);
    void set_subsampling(std::int32_t mode);
    void set_colour_transform(std::int32_t mode);
    void set_aprm(const std::int32_t block[13]);
    void set_bprm(const std::int32_t block[4]);
    void set_code_buffer();
    void set_memory_hooks(MemoryHooks* hooks);
    void set_error(ErrorState* record);
    void set_v1_default();
    void set_v1_referer(bool flag);
    void set_v1_profile(std::int32_t kind, std::int32_t value);
    void set_marker_table_6();
    void enable_marker(std::int32_t markerType);
    static const char* alla_version();

    // Derived sizes.
    std::int32_t derive_pixel_bytes() const;
    static std::int32_t encoder_unit_bytes(std::int32_t pixelBytes);
    std::int32_t derive_line_units() const;
    std::int32_t derive_in_pixel_bytes() const;
    std::int32_t derive_in_line_bytes() const;
    bool has_tag() const { return tag_mode != 0; }
    bool has_sampling() const;
    std::int32_t run_limit() const;
    // Number of referer slots before the first empty one.
    int counted_referers() const;

    // Completes the record; on a bad parameter the error record names it and
    // false is returned. Run by every codec object on its own copy.
    bool normalize_alla_info();

private:
    void report(std::int32_t number) const;
    bool check_ihdr() const;
    bool check_referers();
    bool check_aprm() const;
    bool check_bprm() const;
};

// Work-size estimates: the bytes that an encoder or a decoder of this width
// allocates, every block rounded up to the alignment.
std::size_t alla_encoder_work_size(std::int32_t width, std::int32_t imageBit, std::int32_t tagMode,
                                   bool withCoderObject, bool sampling, bool separateStreams,
                                   std::size_t alignment);
std::size_t alla_decoder_work_size(std::int32_t width, std::int32_t imageBit, std::int32_t tagMode,
                                   bool withCoderObject, bool sampling, bool separateStreams,
                                   std::size_t alignment);

}  // namespace alla
}  // namespace imaging
}  // namespace base
