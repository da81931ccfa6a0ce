#pragma once

// Line slots of the coders: the current and the previous line, each with a
// left margin of 32 units and a right margin of 3 units holding the initial
// pixel value, so that referers read around the line without bound tests.

#include <cstddef>
#include <cstdint>

#include "base/imaging/alla/Buffer.h"

namespace base {
namespace imaging {
namespace alla {

// Byte layout of pixels and units with a tag byte.
struct PixelLayout {
    explicit PixelLayout(const Info& info);

    int pixel_bytes;     // coded pixel (unit without padding)
    int unit_bytes;
    int in_pixel_bytes;  // caller's pixel
    int has_tag;
    int tag_first;
    int tag_mask;
    // Position of sample s in a unit and of the tag byte.
    int sample(int s) const { return tag_first != 0 ? s + has_tag : s; }
    int tag_index(int samples) const { return tag_first != 0 ? 0 : samples; }
    bool is_tag_byte(int j) const { return has_tag != 0 && j == tag_index(pixel_bytes - 1); }
};

class ImageBuffer : public Buffer {
public:
    ImageBuffer(const Info& info, ErrorState* error);

    // Bytes of the block the buffer takes for a normalized record; with
    // inputArea the input area is counted whether the record needs it or not.
    static std::size_t memory_bytes(const Info& info, bool inputArea = false);

    std::uint8_t* current() { return m_pCurrent; }
    std::uint8_t* previous() { return m_pPrevious; }
    const std::uint8_t* initial() const { return m_initial; }
    int units() const { return m_units; }
    int unit_bytes() const { return m_unitBytes; }
    const PixelLayout& layout() const { return m_layout; }

    void swap();
    // Both slots, margins included, to the initial pixel value.
    void fill_initial();
    // The unit after the current line back to the initial pixel value.
    void reset_guard();
    // Every pixel byte of the current line to value (padding stays zero).
    void fill_current(std::uint8_t value);
    void copy_previous_to_current();

protected:
    static int sample_pattern(const Info& info);
    bool needs_io_area() const;
    std::uint8_t* io_area() { return m_pIo; }

    const Info& m_info;
    PixelLayout m_layout;
    int m_unitBytes;
    int m_units;
    std::size_t m_slotBytes;
    std::uint8_t* m_pSlots[2] = {};
    std::uint8_t* m_pCurrent = nullptr;
    std::uint8_t* m_pPrevious = nullptr;
    std::uint8_t* m_pIo = nullptr;
    std::uint8_t m_initial[8] = {};
};

// Encoder side: reads the caller's lines and turns them into units.
class InImageBuffer : public ImageBuffer {
public:
    InImageBuffer(const Info& info, ErrorState* error) : ImageBuffer(info, error) {}

    // g: line index within its vertical sampling group; a negative g reads
    // nothing and keeps the unit line.
    bool read_line(int g);

private:
    bool build_units(std::uint8_t* in, int g);
    void spread(const std::uint8_t* in, int count);
    void sample_plain(const std::uint8_t* in, int g, int pattern);
    void sample_colour(const std::uint8_t* in, int g, int pattern);
    void colour_transform(std::uint8_t* in, int pixels) const;
    void mask_tags();
};

// Decoder side: turns the unit line back into the caller's line.
class OutImageBuffer : public ImageBuffer {
public:
    OutImageBuffer(const Info& info, ErrorState* error) : ImageBuffer(info, error) {}

    // g: line index within its vertical sampling group.
    bool write_line(int g);

private:
    void compact(std::uint8_t* out);
    void unsample_plain(std::uint8_t* out);
    void unsample_colour(std::uint8_t* out, int g, int pattern);
};

}  // namespace alla
}  // namespace imaging
}  // namespace base
