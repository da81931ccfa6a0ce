/*
 * Keeps two line slots in one block and converts between the caller's lines and the coder's units.
 * For encoding, read_line swaps the slots, pulls a line through callback_in, transforms its
 * colours if asked and spreads or subsamples it into the current slot. For decoding, write_line
 * rebuilds a caller's line from the current slot, passes it to callback_out and swaps after the
 * last line of a sampling group. Both pick the conversion by one pattern number, and sample_colour
 * and unsample_colour share unit layouts that must change together. The Info record is held by
 * reference, so it must outlive the buffer and be normalized beforehand.
 */
#include "base/imaging/alla/ImageBuffer.h"

#include <algorithm>
#include <cstring>

namespace base {
namespace imaging {
namespace alla {

namespace {

// Bytes after the two slots, so that word-wide run comparisons near the end
// of a line stay inside the block.
constexpr std::size_t kSlackBytes = 32;

// The extra pixel is room for the copy of the last pixel that read_line puts after the line.
std::size_t IoBytes(const Info& info)
{
    return static_cast<std::size_t>(info.in_line_bytes) + static_cast<std::size_t>(info.in_pixel_bytes) + kSlackBytes;
}

// Margins and line are whole units, which lets fill_initial step through a slot unit by unit and
// end exactly at its edge.
std::size_t SlotBytes(const Info& info)
{
    return static_cast<std::size_t>(info.slot_margin) + static_cast<std::size_t>(info.line_bytes);
}

// Without this area write_line hands the slot itself to the callback, which works only while a
// unit and a caller's pixel are the same bytes. The encoder_unit_bytes test also claims the area
// for 3-byte and 5- to 7-byte pixels whose record keeps unit_bytes equal to pixel_bytes.
bool NeedsIo(const Info& info)
{
    return info.has_sampling() || info.colour_transform != 0 ||
           Info::encoder_unit_bytes(info.pixel_bytes) != info.pixel_bytes || info.unit_bytes != info.pixel_bytes;
}

// Chroma is kept as a two's complement byte without an offset, so 0xD5 reads back as -43.
int ToSigned(std::uint8_t value) { return static_cast<std::int8_t>(value); }

std::uint8_t Clamp(int value) { return static_cast<std::uint8_t>(std::min(255, std::max(0, value))); }

}  // namespace

// tag_mask keeps the low tag_mode bits: mode 2 gives 3, mode 0 gives 0. tag_first is set only if
// there is a tag, so it can serve directly as the offset of the first colour byte.
PixelLayout::PixelLayout(const Info& info)
    : pixel_bytes(info.pixel_bytes),
      unit_bytes(info.unit_bytes),
      in_pixel_bytes(info.in_pixel_bytes),
      has_tag(info.tag_mode != 0 ? 1 : 0),
      tag_first(info.tag_mode != 0 && info.tag_flag == 1 ? 1 : 0),
      tag_mask((1 << info.tag_mode) - 1)
{
}

// When valid() fails the slot pointers stay null, so no line method may be called on such a
// buffer.
ImageBuffer::ImageBuffer(const Info& info, ErrorState* error)
    : Buffer(memory_bytes(info), info.memory_hooks, error),
      m_info(info),
      m_layout(info),
      m_unitBytes(info.unit_bytes),
      m_units(info.line_units),
      m_slotBytes(SlotBytes(info))
{
    // The initial unit is filled by sample position so that the tag gets its own value and padding
    // stays zero, as it does in units built from input.
    const int samples = m_layout.pixel_bytes - m_layout.has_tag;
    for (int s = 0; s < samples; ++s) m_initial[m_layout.sample(s)] = info.initial_value;
    if (m_layout.has_tag != 0) m_initial[m_layout.tag_index(samples)] = info.initial_tag;
    if (!valid()) return;
    m_pSlots[0] = data();
    m_pSlots[1] = data() + m_slotBytes;
    m_pCurrent = m_pSlots[0] + info.left_margin;
    m_pPrevious = m_pSlots[1] + info.left_margin;
    // Must match the sum in memory_bytes: two slots, slack, then this area. A null m_pIo is what
    // needs_io_area tests.
    if (NeedsIo(info)) m_pIo = data() + 2 * m_slotBytes + kSlackBytes;
    fill_initial();
}

std::size_t ImageBuffer::memory_bytes(const Info& info, bool inputArea)
{
    return 2 * SlotBytes(info) + kSlackBytes + (inputArea || NeedsIo(info) ? IoBytes(info) : 0);
}

// Each setting becomes one hex digit: subsampling 1, horizontal 2 and vertical 1 give 0x121; with
// subsampling 0 two digits remain, as in 0x21.
int ImageBuffer::sample_pattern(const Info& info)
{
    return info.subsampling * 256 + info.h_sampling * 16 + info.v_sampling;
}

bool ImageBuffer::needs_io_area() const { return m_pIo != nullptr; }

// Only the pointers change places, so the new current line still holds the old previous one until
// it is overwritten.
void ImageBuffer::swap() { std::swap(m_pCurrent, m_pPrevious); }

void ImageBuffer::fill_initial()
{
    for (std::uint8_t* slot : m_pSlots)
        for (std::size_t offset = 0; offset < m_slotBytes; offset += static_cast<std::size_t>(m_unitBytes))
            std::memcpy(slot + offset, m_initial, static_cast<std::size_t>(m_unitBytes));
}

// Restores just the first unit of the right margin. read_line can write there when it reads in
// place, because it repeats the last pixel right after the line.
void ImageBuffer::reset_guard()
{
    std::memcpy(m_pCurrent + static_cast<std::size_t>(m_units) * m_unitBytes, m_initial,
                static_cast<std::size_t>(m_unitBytes));
}

void ImageBuffer::fill_current(std::uint8_t value)
{
    for (int k = 0; k < m_units; ++k) {
        std::uint8_t* unit = m_pCurrent + static_cast<std::size_t>(k) * m_unitBytes;
        std::memset(unit, value, static_cast<std::size_t>(m_layout.pixel_bytes));
    }
}

// The margins are not copied.
void ImageBuffer::copy_previous_to_current()
{
    std::memcpy(m_pCurrent, m_pPrevious, static_cast<std::size_t>(m_units) * m_unitBytes);
}

// ---------------------------------------------------------------- reading

bool InImageBuffer::read_line(int g)
{
    // The first line of a group turns the finished unit line into the previous one. A second line
    // adds to the same units and must not swap. The swap stays in force if the callback then
    // fails.
    if (g == 0) swap();
    if (g < 0) return true;
    // Without sampling the line lands in the slot and spread widens it there. With sampling, a
    // second line read that way would overwrite the units begun by the first.
    std::uint8_t* in = m_info.has_sampling() ? m_pIo : m_pCurrent;
    const int want = m_info.in_line_bytes;
    // A missing callback counts as zero bytes and ends in the same error as a short read.
    const int got = m_info.callback_in != nullptr ? m_info.callback_in(in, want, m_info.in_user[0]) : 0;
    if (got != want) {
        m_pError->set(kErrorReadLineCallback);
        return false;
    }
    const int pixel = m_info.in_pixel_bytes;
    // Repeats the last pixel so that the pair loops need no test for odd widths: with width 5 the
    // third pair reads pixels 4 and 5, and 5 is this copy.
    if (want >= pixel) std::memcpy(in + want, in + want - pixel, static_cast<std::size_t>(pixel));
    return build_units(in, g);
}

bool InImageBuffer::build_units(std::uint8_t* in, int g)
{
    const int pattern = sample_pattern(m_info);
    // The repeated pixel is converted too, hence width + 1; otherwise the last pair of an odd line
    // would mix converted and unconverted bytes.
    if (m_info.colour_transform != 0) colour_transform(in, m_info.width + 1);
    switch (pattern) {
    case 0x11:
    case 0x111:
    case 0x211: spread(in, m_units); break;
    case 0x21:
    case 0x12:
    case 0x22: sample_plain(in, g, pattern); break;
    case 0x121:
    case 0x112:
    case 0x122:
    case 0x221:
    case 0x212:
    case 0x222: sample_colour(in, g, pattern); break;
    // A normalized record does not get here: check_bprm admits sampling factors 1 and 2 and
    // subsampling 0 to 2, and those twelve patterns are listed above.
    default: m_pError->set(kErrorReadLineSample); return false;
    }
    mask_tags();
    return true;
}

void InImageBuffer::spread(const std::uint8_t* in, int count)
{
    const int pixel = m_layout.pixel_bytes;
    if (in == m_pCurrent && pixel == m_unitBytes) return;
    // Runs downwards because source and target may share memory. With 3-byte pixels in 4-byte
    // units, unit 1 fills bytes 4 to 7; going upwards it would destroy pixel 2, at bytes 6 to 8,
    // before it was read. A pixel can also overlap its own unit, hence memmove.
    for (int k = count - 1; k >= 0; --k) {
        std::uint8_t* unit = m_pCurrent + static_cast<std::size_t>(k) * m_unitBytes;
        std::memmove(unit, in + static_cast<std::size_t>(k) * pixel, static_cast<std::size_t>(pixel));
        std::memset(unit + pixel, 0, static_cast<std::size_t>(m_unitBytes - pixel));
    }
}

void InImageBuffer::sample_plain(const std::uint8_t* in, int g, int pattern)
{
    const int pixel = m_layout.in_pixel_bytes;
    const bool pairs = pattern != 0x12;
    for (int k = 0; k < m_units; ++k) {
        const std::uint8_t* a = in + static_cast<std::size_t>(pairs ? 2 * k : k) * pixel;
        const std::uint8_t* b = a + pixel;
        std::uint8_t* unit = m_pCurrent + static_cast<std::size_t>(k) * m_unitBytes;
        if (g == 0) std::memset(unit, 0, static_cast<std::size_t>(m_unitBytes));
        for (int j = 0; j < pixel; ++j) {
            // Tags are not averaged; the unit takes the tag of the left pixel on the first line.
            if (m_layout.is_tag_byte(j)) {
                if (g == 0) unit[j] = a[j];
                continue;
            }
            // With two lines per group each line adds only its share, so the sum fits a byte: 0x22
            // adds at most 127 twice. Each share is rounded down, so 10, 20 over 30, 41 gives 7 +
            // 17 = 24.
            int value;
            if (pattern == 0x21) value = (a[j] + b[j]) / 2;
            else if (pattern == 0x12) value = a[j] / 2;
            else value = (a[j] + b[j]) >> 2;
            unit[j] = static_cast<std::uint8_t>(pattern == 0x21 || g == 0 ? value : unit[j] + value);
        }
    }
}

void InImageBuffer::sample_colour(const std::uint8_t* in, int g, int pattern)
{
    const PixelLayout& l = m_layout;
    const int pixel = l.in_pixel_bytes;
    const int c = l.tag_first;  // first colour byte of an input pixel
    const int samples = l.pixel_bytes - l.has_tag;
    auto px = [&](int x) { return in + static_cast<std::size_t>(x) * pixel; };
    auto unitAt = [&](int k) { return m_pCurrent + static_cast<std::size_t>(k) * m_unitBytes; };
    auto Y = [&](const std::uint8_t* p) { return static_cast<int>(p[c]); };
    auto Cb = [&](const std::uint8_t* p) { return ToSigned(p[c + 1]); };
    auto Cr = [&](const std::uint8_t* p) { return ToSigned(p[c + 2]); };
    auto set = [&](std::uint8_t* u, int s, int v) { u[l.sample(s)] = static_cast<std::uint8_t>(v); };
    // The partial chroma is read back signed. One line's share lies between -64 and 63, so two
    // shares stay within a signed byte.
    auto add = [&](std::uint8_t* u, int s, int v) {
        u[l.sample(s)] = static_cast<std::uint8_t>(ToSigned(u[l.sample(s)]) + v);
    };
    // Clearing the unit fixes its padding. The caller's tag lies at byte 0, or at byte 3 behind
    // the three colour bytes.
    auto start = [&](std::uint8_t* u, const std::uint8_t* p) {
        std::memset(u, 0, static_cast<std::size_t>(m_unitBytes));
        if (l.has_tag != 0) u[l.tag_index(samples)] = p[l.tag_first != 0 ? 0 : 3];
    };
    const int pairs = (m_info.width + 1) / 2;
    switch (pattern) {
    case 0x121:
        for (int k = 0; k < pairs; ++k) {
            const std::uint8_t *a = px(2 * k), *b = px(2 * k + 1);
            std::uint8_t* u = unitAt(k);
            // Chroma division truncates towards zero: Cb values -3 and -4 average to -3.
            start(u, a);
            set(u, 0, Y(a)); set(u, 1, Y(b));
            set(u, 2, (Cb(a) + Cb(b)) / 2); set(u, 3, (Cr(a) + Cr(b)) / 2);
        }
        break;
    case 0x112:
        for (int k = 0; k < m_info.width; ++k) {
            const std::uint8_t* a = px(k);
            std::uint8_t* u = unitAt(k);
            if (g == 0) {
                start(u, a);
                set(u, 0, Y(a)); set(u, 2, Cb(a) / 2); set(u, 3, Cr(a) / 2);
            } else {
                set(u, 1, Y(a)); add(u, 2, Cb(a) / 2); add(u, 3, Cr(a) / 2);
            }
        }
        break;
    // Six samples: four luma in reading order, then Cb and Cr. A tag makes seven bytes, which
    // encoder_unit_bytes pads to eight.
    case 0x122:
        for (int k = 0; k < pairs; ++k) {
            const std::uint8_t *a = px(2 * k), *b = px(2 * k + 1);
            std::uint8_t* u = unitAt(k);
            if (g == 0) {
                start(u, a);
                set(u, 0, Y(a)); set(u, 1, Y(b));
                set(u, 4, (Cb(a) + Cb(b)) / 4); set(u, 5, (Cr(a) + Cr(b)) / 4);
            } else {
                set(u, 2, Y(a)); set(u, 3, Y(b));
                add(u, 4, (Cb(a) + Cb(b)) / 4); add(u, 5, (Cr(a) + Cr(b)) / 4);
            }
        }
        break;
    // The left pixel's luma travels with Cb, the right one's with Cr; both units carry the left
    // pixel's tag.
    case 0x221:
        for (int k = 0; k < pairs; ++k) {
            const std::uint8_t *a = px(2 * k), *b = px(2 * k + 1);
            std::uint8_t *u0 = unitAt(2 * k), *u1 = unitAt(2 * k + 1);
            start(u0, a); start(u1, a);
            set(u0, 0, Y(a)); set(u0, 1, (Cb(a) + Cb(b)) / 2);
            set(u1, 0, Y(b)); set(u1, 1, (Cr(a) + Cr(b)) / 2);
        }
        break;
    case 0x212:
        for (int k = 0; k < m_info.width; ++k) {
            const std::uint8_t* a = px(k);
            std::uint8_t *u0 = unitAt(2 * k), *u1 = unitAt(2 * k + 1);
            if (g == 0) {
                start(u0, a); start(u1, a);
                set(u0, 0, Y(a)); set(u0, 1, Cb(a) / 2); set(u1, 1, Cr(a) / 2);
            } else {
                set(u1, 0, Y(a)); add(u0, 1, Cb(a) / 2); add(u1, 1, Cr(a) / 2);
            }
        }
        break;
    // Each unit holds the two luma values of one line, yet both lines contribute to the chroma in
    // both units.
    default:  // 0x222
        for (int k = 0; k < pairs; ++k) {
            const std::uint8_t *a = px(2 * k), *b = px(2 * k + 1);
            std::uint8_t *u0 = unitAt(2 * k), *u1 = unitAt(2 * k + 1);
            if (g == 0) {
                start(u0, a); start(u1, a);
                set(u0, 0, Y(a)); set(u0, 1, Y(b)); set(u0, 2, (Cb(a) + Cb(b)) / 4);
                set(u1, 2, (Cr(a) + Cr(b)) / 4);
            } else {
                set(u1, 0, Y(a)); set(u1, 1, Y(b));
                add(u0, 2, (Cb(a) + Cb(b)) / 4); add(u1, 2, (Cr(a) + Cr(b)) / 4);
            }
        }
        break;
    }
}

// Factors are scaled by 4096. The Y factors sum to 4096 and those of each chroma row to 0, so a
// grey pixel keeps its value as Y and gets zero chroma. Red 255, 0, 0 becomes 76, -43, 127. Adding
// 2047 rounds to nearest, with exact halves going down.
void InImageBuffer::colour_transform(std::uint8_t* in, int pixels) const
{
    const int pixel = m_layout.in_pixel_bytes;
    const int c = m_layout.tag_first;
    const bool bgr = m_info.colour_transform == 2;
    for (int x = 0; x < pixels; ++x) {
        std::uint8_t* p = in + static_cast<std::size_t>(x) * pixel + c;
        // The three inputs are read before anything is stored, since the result replaces them in
        // place.
        const int r = bgr ? p[2] : p[0];
        const int gr = p[1];
        const int b = bgr ? p[0] : p[2];
        p[0] = static_cast<std::uint8_t>((1225 * r + 2404 * gr + 467 * b + 2047) >> 12);
        p[1] = static_cast<std::uint8_t>((-691 * r - 1357 * gr + 2048 * b + 2047) >> 12);
        p[2] = static_cast<std::uint8_t>((2048 * r - 1715 * gr - 333 * b + 2047) >> 12);
    }
}

// Tag bytes carry only tag-mode bits; the decoder rebuilds them masked, so
// the encoder must see them masked too.
void InImageBuffer::mask_tags()
{
    if (m_layout.has_tag == 0) return;
    const int index = m_layout.tag_index(m_layout.pixel_bytes - 1);
    const std::uint8_t mask = static_cast<std::uint8_t>(m_layout.tag_mask);
    for (int k = 0; k < m_units; ++k) m_pCurrent[static_cast<std::size_t>(k) * m_unitBytes + index] &= mask;
}

// ---------------------------------------------------------------- writing

bool OutImageBuffer::write_line(int g)
{
    const int pattern = sample_pattern(m_info);
    std::uint8_t* out = m_pCurrent;
    switch (pattern) {
    case 0x11:
        if (needs_io_area()) {
            out = m_pIo;
            compact(out);
        }
        break;
    case 0x21:
    case 0x12:
    case 0x22:
        out = m_pIo;
        unsample_plain(out);
        break;
    case 0x111:
    case 0x211:
    case 0x121:
    case 0x112:
    case 0x122:
    case 0x221:
    case 0x212:
    case 0x222:
        out = m_pIo;
        unsample_colour(out, g, pattern);
        break;
    default: m_pError->set(kErrorWriteLineSample); return false;
    }
    const int bytes = m_info.in_line_bytes;
    const int written = m_info.callback_out != nullptr ? m_info.callback_out(out, bytes, m_info.out_user[0]) : 0;
    // Both lines of a vertical group are drawn from one unit line, so the slots change only after
    // the last. This happens before the length check, hence also when the write failed.
    if (g == m_info.v_sampling - 1) swap();
    if (written != bytes) {
        m_pError->set(kErrorWriteLineCallback);
        return false;
    }
    return true;
}

void OutImageBuffer::compact(std::uint8_t* out)
{
    const int pixel = m_layout.pixel_bytes;
    for (int k = 0; k < m_units; ++k)
        std::memcpy(out + static_cast<std::size_t>(k) * pixel, m_pCurrent + static_cast<std::size_t>(k) * m_unitBytes,
                    static_cast<std::size_t>(pixel));
}

// Repeats each unit for the pixels it covers: width 5 with horizontal sampling reads units 0, 0,
// 1, 1, 2. Both lines of a vertical group come out alike, so no line index is needed.
void OutImageBuffer::unsample_plain(std::uint8_t* out)
{
    const int pixel = m_layout.pixel_bytes;
    const bool pairs = m_info.h_sampling == 2;
    for (int x = 0; x < m_info.width; ++x) {
        const int k = pairs ? x / 2 : x;
        std::memcpy(out + static_cast<std::size_t>(x) * pixel, m_pCurrent + static_cast<std::size_t>(k) * m_unitBytes,
                    static_cast<std::size_t>(pixel));
    }
}

// Undoes sample_colour: the pixels of a group share one Cb and Cr, while x and g select the luma.
void OutImageBuffer::unsample_colour(std::uint8_t* out, int g, int pattern)
{
    const PixelLayout& l = m_layout;
    const int pixel = l.in_pixel_bytes;
    const int c = l.tag_first;
    const int samples = l.pixel_bytes - l.has_tag;
    const bool bgr = m_info.colour_transform == 2;
    auto unitAt = [&](int k) { return m_pCurrent + static_cast<std::size_t>(k) * m_unitBytes; };
    auto at = [&](const std::uint8_t* u, int s) { return u[l.sample(s)]; };
    for (int x = 0; x < m_info.width; ++x) {
        const std::uint8_t* u0;
        const std::uint8_t* u1;
        int y, cb, cr;
        switch (pattern) {
        case 0x121: u0 = unitAt(x / 2); y = at(u0, x & 1); cb = ToSigned(at(u0, 2)); cr = ToSigned(at(u0, 3)); break;
        case 0x112: u0 = unitAt(x); y = at(u0, g); cb = ToSigned(at(u0, 2)); cr = ToSigned(at(u0, 3)); break;
        case 0x122:
            u0 = unitAt(x / 2); y = at(u0, 2 * g + (x & 1)); cb = ToSigned(at(u0, 4)); cr = ToSigned(at(u0, 5));
            break;
        case 0x221:
            // x / 2 * 2 is the even unit of the pair: pixels 4 and 5 both use units 4 and 5.
            u0 = unitAt(x / 2 * 2); u1 = unitAt(x / 2 * 2 + 1);
            y = at((x & 1) != 0 ? u1 : u0, 0); cb = ToSigned(at(u0, 1)); cr = ToSigned(at(u1, 1));
            break;
        case 0x212:
            u0 = unitAt(2 * x); u1 = unitAt(2 * x + 1);
            y = at(g != 0 ? u1 : u0, 0); cb = ToSigned(at(u0, 1)); cr = ToSigned(at(u1, 1));
            break;
        case 0x222:
            u0 = unitAt(x / 2 * 2); u1 = unitAt(x / 2 * 2 + 1);
            y = at(g != 0 ? u1 : u0, x & 1); cb = ToSigned(at(u0, 2)); cr = ToSigned(at(u1, 2));
            break;
        default:  // 0x111, 0x211
            u0 = unitAt(x); y = at(u0, 0); cb = ToSigned(at(u0, 1)); cr = ToSigned(at(u0, 2));
            break;
        }
        std::uint8_t* p = out + static_cast<std::size_t>(x) * pixel;
        // 76, -43, 127 comes back as 254, 0, 0. The clamp is needed because Y and chroma are
        // rounded and averaged separately and can lead outside a byte.
        const std::uint8_t r = Clamp(y + ((5743 * cr + 2047) >> 12));
        const std::uint8_t gr = Clamp(y + ((-1410 * cb - 2925 * cr + 2047) >> 12));
        const std::uint8_t b = Clamp(y + ((7258 * cb + 2047) >> 12));
        p[c] = bgr ? b : r;
        p[c + 1] = gr;
        p[c + 2] = bgr ? r : b;
        if (l.has_tag != 0) p[l.tag_first != 0 ? 0 : 3] = u0[l.tag_index(samples)];
    }
}

}  // namespace alla
}  // namespace imaging
}  // namespace base
