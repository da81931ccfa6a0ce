#pragma once

// The line model: runs of referers kept in a move-to-front rank order, and
// literal pixels coded as differences from one fixed referer.

#include <cstdint>

#include "base/imaging/alla/ImageBuffer.h"
#include "base/imaging/alla/Referer.h"

namespace base {
namespace imaging {
namespace alla {

class HuffmanEnc;
class HuffmanDec;

// State shared by both sides of the model.
class Lrle {
public:
    static constexpr int kPendingLiteral = 5;
    static constexpr int kPendingNothing = 6;

    virtual ~Lrle() = default;
    Lrle(const Lrle&) = delete;
    Lrle& operator=(const Lrle&) = delete;

protected:
    Lrle(const Info& info, ErrorState* error) : m_info(info), m_pError(error) {}

    void bind(Referer* const slots[Info::kReferers], ImageBuffer* image);
    // Rank order = slot order, nothing pending, lines to the initial value.
    void reset();
    // Referer codes and modes from the parameters (construction and EOB).
    bool apply_initial_order();
    void set_line_references();
    void move_to_front(int rank);
    int differences(const std::uint8_t* current, const std::uint8_t* reference, std::uint8_t* out) const;
    bool pending_run() const { return m_pendingKind >= 0 && m_pendingKind < kPendingLiteral; }
    // Component number of pixel byte j, -1 for the tag byte.
    int component_class(int component) const;
    void update_rank_offset(std::int32_t length);

    const Info& m_info;
    ErrorState* m_pError;
    ImageBuffer* m_pImage = nullptr;
    Referer* m_pSlots[Info::kReferers] = {};
    Referer* m_pRanks[Info::kReferers] = {};
    Referer* m_pDiffer = nullptr;
    int m_pendingKind = kPendingNothing;
    std::int32_t m_pendingLength = 0;
    int m_rankOffset = 0;
    int m_rucSlot = 0;
    int m_components = 0;
};

class LrleEnc : public Lrle {
public:
    LrleEnc(const Info& info, ErrorState* error);

    bool valid() const { return m_image.valid() && m_ready; }
    void restart();

    // Start of a line: read (g >= 0), reference positions, guard unit.
    bool start_line(int g);
    void code_line(HuffmanEnc& huffman);
    void code_raw_line(HuffmanEnc& huffman);
    void end_line(HuffmanEnc& huffman);
    // A pending run first, then the escape and the marker's code.
    void write_marker(HuffmanEnc& huffman, int marker);
    void fill_line(HuffmanEnc& huffman, std::uint8_t value);
    void end_block(HuffmanEnc& huffman);

    // Counts of what was written, for diagnostics.
    std::int64_t literals() const { return m_literals; }

private:
    struct Choice {
        int rank;  // -1: literal
        std::int32_t length;
    };
    Choice search(int position);
    void write_literal(HuffmanEnc& huffman, int position);
    void write_pending_run(HuffmanEnc& huffman);
    void set_guard();

    InImageBuffer m_image;
    Predictor m_predictors[Info::kReferers];
    bool m_ready = false;
    std::int64_t m_literals = 0;
};

class LrleDec : public Lrle {
public:
    LrleDec(const Info& info, ErrorState* error);

    bool valid() const { return m_image.valid() && m_ready; }
    void restart();

    // Decodes the unit line (first line of its sampling group).
    void decode_line(HuffmanDec& huffman);
    void start_line() { set_line_references(); }
    bool write_line(int g) { return m_image.write_line(g); }
    // Handles a marker at a position of the line; the new position, or -1.
    int feed_marker(HuffmanDec& huffman, int marker, int position);
    void set_marker_callback(MarkerCallback callback, void* user)
    {
        m_markerCallback = callback;
        m_pMarkerUser = user;
    }

private:
    bool terminating_position(int position);
    void decode_literal(HuffmanDec& huffman, int position);
    bool decode_run(HuffmanDec& huffman, int symbol, int& position);
    void read_raw_line(HuffmanDec& huffman);
    bool read_text(HuffmanDec& huffman);

    OutImageBuffer m_image;
    Distributor m_distributors[Info::kReferers];
    bool m_ready = false;
    MarkerCallback m_markerCallback = nullptr;
    void* m_pMarkerUser = nullptr;
};

}  // namespace alla
}  // namespace imaging
}  // namespace base
