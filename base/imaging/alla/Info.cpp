/*
 * Fills, completes and checks the parameter record that the image buffers work from, and maps
 * error numbers to texts. The setters mostly store what they are given; normalize_alla_info then
 * replaces zeros by defaults, derives the unit, line and margin sizes and runs the range checks.
 * Failures go through report to the ErrorState, if one was set, and normalization also returns
 * false. Some setters read fields set by others: the v1 setters need image_bit, and set_differ
 * needs the referer list.
 */
#include "base/imaging/alla/Info.h"

#include <algorithm>
#include <cstdint>

namespace base {
namespace imaging {
namespace alla {

namespace {

struct ErrorEntry {
    std::int32_t number;
    const char* text;
};

const ErrorEntry kErrorTexts[] = {
    {10, "OutImageBuffer::write_line(): unknown sample pattern"},
    {11, "OutImageBuffer::write_line(): callback_out returns bad bytes"},
    {20, "InImageBuffer::read_line(): unknown sample pattern"},
    {21, "InImageBuffer::read_line(): callback_in returns bad bytes"},
    {30, "CoreDec::proc_terminating_marker(): bad marker position"},
    {31, "CoreDec::feed_marker(): bad alloc"},
    {32, "CoreDec::feed_marker(): early EOI"},
    {33, "CoreDec::feed_marker(): unknown marker"},
    {34, "CoreDec::terminate(): no EOI"},
    {35, "CoreDec::CoreDec(): bad alloc"},
    {40, "CoreEnc::encode_line(): unknown component"},
    {41, "CoreEnc::encode_line(): CPY not supprted for midline"},
    {42, "CoreEnc::encode_line(): FIL not supprted for midline"},
    {43, "CoreEnc::encode_line(): bad marker"},
    {44, "CoreEnc::insert_marker(): bad marker"},
    {45, "CoreEnc::terminate(): only EOI and EOB are acceptable"},
    {46, "CoreEnc::CoreEnc(): bad alloc"},
    {90, "HuffmanEnc::get_group(): undefined symbol"},
    {100, "Huffman::set_order(): unknown order table"},
    {101, "Huffman::set_run(): unknown run table"},
    {102, "Huffman::set_error(): unknown error table"},
    {103, "Huffman::set_marker(): unknown marker table"},
    {104, "Huffman::set_tag(): unknown tag table"},
    {110, "Info::set_differ(): bad differer"},
    {111, "Info::normalize_alla_info(): bad parameter of IHDR"},
    {112, "Info::normalize_alla_info(): bad parameter of APRM"},
    {113, "Info::normalize_alla_info(): bad parameter of BPRM"},
    {114, "Info::set_v1_default(): image_bit not stated"},
    {120, "Referer::init_pref(): referer can't constructed"},
    {130, "Buffer::Buffer(): bad alloc"},
    {150, "HuffmanDec::get_group(): undefined code"},
    {160, "Core::Core(): bad alloc"},
    {171, "OutCodeBuffer::flush_buffer(): callback_out returns bad bytes"},
    {180, "CodeBuffer::write_byte(): callback_out returns bad bytes"},
    {181, "CodeBuffer::read_2Bytes(): callback_in returns 0 byte"},
    {190, "Lrle::apply_initial_order(): RUC defined doubly"},
    {200, "Distributor::distribute_run(): stated is no in use"},
};

// Neither 0 nor the end mark 255 passes, so check_referers stops at 255 before asking.
bool IsValidRefererCode(std::int32_t code)
{
    return (code >= 1 && code <= 32) || (code >= 128 && code <= 131) || code == 240;
}

// Largest block the codec allocates for one image buffer must stay in range
// of the signed 32-bit sizes of the record.
constexpr std::int64_t kMaxBlockBytes = 0x3FFFFFFF;

}  // namespace

// An unlisted number yields null, and ErrorState then carries a number without a text.
const char* ErrorText(std::int32_t number)
{
    for (const ErrorEntry& entry : kErrorTexts)
        if (entry.number == number) return entry.text;
    return nullptr;
}

// Only the latest error is kept. The message points into the constant table and must not be freed.
void ErrorState::set(std::int32_t number)
{
    m_number = number;
    m_message = ErrorText(number);
}

void ErrorState::clear()
{
    m_number = kErrorNone;
    m_message = nullptr;
}

Info::Info() = default;

// Replaces the whole record, callbacks, memory hooks and error record included, so it belongs
// before the other setters.
void Info::set_default() { *this = Info(); }

void Info::set_image(std::int32_t w, std::int32_t h, std::int32_t bits)
{
    width = w;
    height = h;
    image_bit = bits;
}

void Info::set_tag(std::int32_t mode, std::int32_t flag)
{
    tag_mode = mode;
    tag_flag = flag;
}

void Info::set_ihdr_value(std::int32_t value) { ihdr_value = value; }

// All streams get the same user pointer; set_callbacks gives each its own. The image buffers use
// entry 0.
void Info::set_callback(Callback in, void* inUser, Callback out, void* outUser)
{
    callback_in = in;
    callback_out = out;
    for (int i = 0; i < kStreams; ++i) {
        in_user[i] = inUser;
        out_user[i] = outUser;
    }
}

void Info::set_callbacks(Callback in, void* const inUsers[kStreams], Callback out,
                         void* const outUsers[kStreams])
{
    callback_in = in;
    callback_out = out;
    for (int i = 0; i < kStreams; ++i) {
        // A null array stands for null user pointers on all streams.
        in_user[i] = inUsers != nullptr ? inUsers[i] : nullptr;
        out_user[i] = outUsers != nullptr ? outUsers[i] : nullptr;
    }
}

void Info::set_separate_streams() { separate_streams = 1; }

void Info::set_tables(std::int32_t run, std::int32_t err, std::int32_t marker)
{
    run_table = run;
    error_table = err;
    marker_table = marker;
    // A run length set earlier is kept; only an unset one is raised to the limit of table 2.
    if (run == 2 && max_run == 0) max_run = kRunLimitTable2;
}

void Info::set_max_run(std::int32_t length) { max_run = length; }

// Copies up to the first 255 and fills the rest with 255, so a list shorter than kReferers must
// end in 255. Entries behind that mark are not read.
void Info::set_referers(const std::int32_t codes[kReferers])
{
    int slot = 0;
    for (; slot < kReferers && codes[slot] != 255; ++slot) referers[slot] = codes[slot];
    for (; slot < kReferers; ++slot) referers[slot] = 255;
}

// The slot must already hold a referer, so set_referers comes first. A bad slot is reported and
// leaves differ as it was.
void Info::set_differ(std::int32_t slot)
{
    if (slot < 0 || slot >= kReferers || referers[slot] == 255) {
        report(kErrorBadDiffer);
        return;
    }
    differ = slot;
}

void Info::set_differ_ops(std::int32_t op, std::int32_t tagOp)
{
    differ_op = op;
    tag_differ_op = tagOp;
}

void Info::set_initial(std::uint8_t value) { set_initial_values(value, value); }

void Info::set_initial_values(std::uint8_t value, std::uint8_t tag)
{
    initial_value = value;
    initial_tag = tag;
}

void Info::set_sampling(std::int32_t horizontal, std::int32_t vertical)
{
    h_sampling = horizontal;
    v_sampling = vertical;
}

void Info::set_subsampling(std::int32_t mode) { subsampling = mode; }

void Info::set_colour_transform(std::int32_t mode) { colour_transform = mode; }

// Takes the fields by position and unchecked; normalize_alla_info judges them later.
void Info::set_aprm(const std::int32_t block[13])
{
    max_run = block[0];
    for (int i = 0; i < kReferers; ++i) referers[i] = block[1 + i];
    differ = block[6];
    differ_op = block[7];
    tag_differ_op = block[8];
    run_table = block[9];
    error_table = block[10];
    marker_table = block[11];
    // The last word packs two bytes, the tag in the low one and the sample value above it: 0xFF03
    // gives tag 3 and value 255.
    const std::uint32_t initial = static_cast<std::uint32_t>(block[12]);
    initial_tag = static_cast<std::uint8_t>(initial & 0xFF);
    initial_value = static_cast<std::uint8_t>((initial >> 8) & 0xFF);
}

void Info::set_bprm(const std::int32_t block[4])
{
    h_sampling = block[0];
    v_sampling = block[1];
    subsampling = block[2];
    colour_transform = block[3];
}

void Info::set_code_buffer() { code_buffer_bytes = kCodeBufferBytes; }

void Info::set_memory_hooks(MemoryHooks* hooks) { memory_hooks = hooks; }

void Info::set_error(ErrorState* record) { error = record; }

// Needs set_image first, because the initial value depends on the depth: depths other than 1 and 8
// get 255, while 1 and 8 keep what the record holds.
void Info::set_v1_default()
{
    if (image_bit == 0) {
        report(kErrorImageBitNotStated);
        return;
    }
    marker_table = 5;
    if (image_bit != 1 && image_bit != 8) initial_value = 255;
}

void Info::set_v1_referer(bool flag)
{
    // The base settings come first; only then does slot 4 get its depth-specific referer. Other
    // depths keep their list.
    set_v1_default();
    if (image_bit == 1 && flag) referers[4] = 5;
    if (image_bit == 8) referers[4] = 8;
}

// Kinds not listed get just the set_v1_default settings. Only kinds 0 and 1 use value, as the
// referer in slot 4.
void Info::set_v1_profile(std::int32_t kind, std::int32_t value)
{
    set_v1_default();
    switch (kind) {
    case 0:
    case 1:
        differ_op = 2;
        differ = 3;
        error_table = 3;
        referers[4] = value;
        if (kind == 1) run_table = 2;
        break;
    case 3:
        run_table = 2;
        error_table = 2;
        break;
    case 4:
    case 5:
    case 6:
        referers[4] = 2;
        break;
    default:
        break;
    }
}

void Info::set_marker_table_6() { marker_table = 6; }

// Types outside 3 to 7 change nothing, and table 5 is not restored by them.
void Info::enable_marker(std::int32_t markerType)
{
    if (markerType >= 3 && markerType <= 7) marker_table = 6;
}

const char* Info::alla_version() { return "2.4.2"; }

// Testing for 2 makes an unset 0 count like 1, so this also works before normalization.
bool Info::has_sampling() const
{
    return h_sampling == 2 || v_sampling == 2;
}

// Counts the coded bytes of a unit without padding. With a colour transform this must match the
// layouts in sample_colour: 2 by 2 sampling gives four luma and two chroma samples, 6 bytes, or 3
// in each of two units with subsampling 2. A tag adds one byte.
std::int32_t Info::derive_pixel_bytes() const
{
    const std::int32_t tag = has_tag() ? 1 : 0;
    if (colour_transform == 0) return (image_bit + 7) / 8 + tag;
    if (h_sampling == 2 && v_sampling == 2) return (subsampling == 1 ? 6 : 3) + tag;
    if (has_sampling()) return (subsampling == 1 ? 4 : 2) + tag;
    return 3 + tag;
}

// Pads 3 to 4 and 5 to 7 to 8, so units get a power-of-two size; 1, 2 and 4 stay as they are.
std::int32_t Info::encoder_unit_bytes(std::int32_t pixelBytes)
{
    if (pixelBytes == 3) return 4;
    if (pixelBytes >= 5 && pixelBytes <= 7) return 8;
    return pixelBytes;
}

// Width 5 with horizontal sampling gives 3 units, doubled to 6 by subsampling 2. Packed depths
// count bytes instead of pixels: 10 pixels of 1 bit take 2 units.
std::int32_t Info::derive_line_units() const
{
    std::int64_t units = h_sampling == 2 ? (static_cast<std::int64_t>(width) + 1) / 2 : width;
    if (subsampling == 2 && has_sampling()) units *= 2;
    switch (image_bit) {
    case 1: units = (units + 7) / 8; break;
    case 2: units = (units + 3) / 4; break;
    case 4: units = (units + 1) / 2; break;
    default: break;
    }
    // The count is worked out in 64 bits and capped, not wrapped, so that check_ihdr still sees an
    // oversized line as too large.
    return units > kMaxBlockBytes ? static_cast<std::int32_t>(kMaxBlockBytes) : static_cast<std::int32_t>(units);
}

std::int32_t Info::derive_in_pixel_bytes() const
{
    return (image_bit + 7) / 8 + (has_tag() ? 1 : 0);
}

// Packed pixels round up to whole bytes, and a tag adds one byte per pixel: width 5 at 24 bits is
// 15 bytes, or 20 with tags.
std::int32_t Info::derive_in_line_bytes() const
{
    std::int64_t bytes = (static_cast<std::int64_t>(width) * image_bit + 7) / 8;
    if (has_tag()) bytes += width;
    return bytes > kMaxBlockBytes ? static_cast<std::int32_t>(kMaxBlockBytes) : static_cast<std::int32_t>(bytes);
}

std::int32_t Info::run_limit() const
{
    return run_table == 1 ? kRunLimitTable1 : kRunLimitTable2;
}

// Counts up to the first 255; entries behind it do not matter.
int Info::counted_referers() const
{
    int count = 0;
    while (count < kReferers && referers[count] != 255) ++count;
    return count;
}

// Without an error record the number is dropped, and the caller has only the return value to go
// by.
void Info::report(std::int32_t number) const
{
    if (error != nullptr) error->set(number);
}

// Stops at the first group of checks that fails. The defaults and derived sizes are already
// written by then, so a refused record is changed too.
bool Info::normalize_alla_info()
{
    const std::int32_t limit = run_limit();
    if (max_run == 0 || max_run > limit) max_run = limit;

    if (differ_op == 0) differ_op = 1;
    if (tag_differ_op == 0) tag_differ_op = 2;
    if (run_table == 0) run_table = 1;
    if (error_table == 0) error_table = 1;
    if (marker_table == 0) marker_table = 6;
    if (h_sampling == 0) h_sampling = 1;
    if (v_sampling == 0) v_sampling = 1;

    // A nonzero unit_bytes is kept as set. The margins and line_bytes below are multiples of it,
    // so it has to be settled before them.
    if (unit_bytes == 0) unit_bytes = encoder_unit_bytes(pixel_bytes);
    line_units = derive_line_units();
    // Sizes too large for the record are refused by the IHDR check below.
    line_bytes = static_cast<std::int32_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(unit_bytes) * line_units, kMaxBlockBytes));
    left_margin = kLeftMarginUnits * unit_bytes;
    slot_margin = kSlotMarginUnits * unit_bytes;
    in_pixel_bytes = derive_in_pixel_bytes();
    in_line_bytes = derive_in_line_bytes();
    // Overrides an earlier value, so set_code_buffer makes no difference to a normalized record.
    code_buffer_bytes = kCodeBufferBytes;

    if (!check_ihdr()) {
        report(kErrorIhdr);
        return false;
    }
    // check_referers must run first: it ends the list cleanly before check_aprm counts it for the
    // differ test.
    if (!check_referers() || !check_aprm()) {
        report(kErrorAprm);
        return false;
    }
    if (!check_bprm()) {
        report(kErrorBprm);
        return false;
    }
    return true;
}

// Height 0 is accepted, width 0 is not.
bool Info::check_ihdr() const
{
    switch (image_bit) {
    case 1: case 2: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
    }
    if (tag_mode < 0 || tag_mode > 3) return false;
    if (tag_flag != 0 && tag_flag != 1) return false;
    if (ihdr_value < 0 || ihdr_value > 195) return false;
    // A tag byte next to packed pixels does not fit the unit line.
    if (has_tag() && image_bit < 8) return false;
    if (width < 1 || height < 0) return false;
    // Worked out afresh in 64 bits, because line_bytes has already been capped.
    const std::int64_t slotBytes = static_cast<std::int64_t>(unit_bytes) * derive_line_units() +
                                   static_cast<std::int64_t>(kSlotMarginUnits) * unit_bytes;
    const std::int64_t inBytes = static_cast<std::int64_t>(derive_in_line_bytes()) + 8;
    // Two slots and the input area, each below a quarter of the limit, leave the last quarter for
    // the slack bytes, so one image buffer stays within kMaxBlockBytes.
    return slotBytes < kMaxBlockBytes / 4 && inBytes < kMaxBlockBytes / 4;
}

bool Info::check_referers()
{
    int slot = 0;
    // 241 names a line two above, which the image buffer does not keep.
    for (; slot < kReferers && referers[slot] != 255; ++slot)
        if (!IsValidRefererCode(referers[slot])) return false;
    // The first empty slot ends the list.
    for (; slot < kReferers; ++slot) referers[slot] = 255;
    return true;
}

bool Info::check_aprm() const
{
    // With three referers, differ may be 3 but not 4; with a full list it must be below kReferers.
    if (max_run < 1 || max_run > run_limit()) return false;
    // differ may name the first empty slot, never a slot outside the list.
    if (differ < 0 || differ > counted_referers() || differ >= kReferers) return false;
    if (differ_op < 1 || differ_op > 3) return false;
    if (tag_differ_op < 1 || tag_differ_op > 3) return false;
    if (run_table != 1 && run_table != 2) return false;
    if (error_table < 1 || error_table > 4) return false;
    if (marker_table != 5 && marker_table != 6) return false;
    return true;
}

bool Info::check_bprm() const
{
    if (h_sampling != 1 && h_sampling != 2) return false;
    if (v_sampling != 1 && v_sampling != 2) return false;
    if (subsampling < 0 || subsampling > 2) return false;
    if (colour_transform < 0 || colour_transform > 2) return false;
    // Subsampling and colour transform are either both off or both on; the buffers take the
    // pattern's top digit as the sign that units hold Y, Cb and Cr.
    if ((subsampling == 0) != (colour_transform == 0)) return false;
    // Sampling averages whole bytes, which would mix neighbouring pixels at packed depths.
    if (image_bit < 8 && has_sampling()) return false;
    // The transform reads and writes exactly three colour bytes per pixel.
    if (colour_transform != 0 && image_bit != 24) return false;
    return true;
}

}  // namespace alla
}  // namespace imaging
}  // namespace base
