/*
 * Codes image lines as runs, in which one referer predicts each unit, and literals, whose bytes go
 * out as differences from a fixed referer. LrleEnc and LrleDec keep the same state from Lrle: the
 * ranks in move-to-front order, the rank offset and the pending run. Both must change it at
 * matching steps, or an order symbol would name another referer in the decoder. A run may pass the
 * end of a line, so the pending run is carried into the next one. In the encoder start_line comes
 * before code_line, and end_line then resets the guard that start_line set.
 */
#include "base/imaging/alla/Lrle.h"

#include <algorithm>
#include <cstring>

#include "base/imaging/alla/Core.h"
#include "base/imaging/alla/HuffmanDec.h"
#include "base/imaging/alla/HuffmanEnc.h"
#include "base/imaging/alla/Memory.h"

namespace base {
namespace imaging {
namespace alla {

namespace {

// Op 1 works modulo 256: current 3 against reference 250 gives 9, and Rebuild turns 250 + 9 = 259
// back into 3. Any op other than 1 or 2 passes the byte through and ignores the reference.
inline std::uint8_t Difference(int op, std::uint8_t current, std::uint8_t reference)
{
    switch (op) {
    case 1: return static_cast<std::uint8_t>(current - reference);
    case 2: return static_cast<std::uint8_t>(current ^ reference);
    default: return current;
    }
}

inline std::uint8_t Rebuild(int op, std::uint8_t reference, std::uint8_t difference)
{
    switch (op) {
    case 1: return static_cast<std::uint8_t>(reference + difference);
    case 2: return static_cast<std::uint8_t>(reference ^ difference);
    default: return difference;
    }
}

const int kClassOfComponent[4] = {2, 3, 4, 1};

}  // namespace

// ------------------------------------------------------------------ shared

void Lrle::bind(Referer* const slots[Info::kReferers], ImageBuffer* image)
{
    // Has to run before reset and apply_initial_order, which both go through the image and slots
    // stored here.
    m_pImage = image;
    for (int i = 0; i < Info::kReferers; ++i) m_pSlots[i] = slots[i];
    // The tag byte is not a component: pixel_bytes 4 with a tag mode leaves 3.
    m_components = m_info.pixel_bytes - (m_info.tag_mode != 0 ? 1 : 0);
}

void Lrle::reset()
{
    for (int i = 0; i < Info::kReferers; ++i) m_pRanks[i] = m_pSlots[i];
    m_pendingKind = kPendingNothing;
    m_pendingLength = 2;
    // Taken from the slots, not the ranks, so move_to_front does not change which referer literals
    // are differenced against.
    m_pDiffer = m_pSlots[m_info.differ];
    m_rankOffset = 0;
    m_pImage->fill_initial();
}

// Stops with an error at the first code that init refuses, or at a second 240. The ranks are not
// touched here; reset sets those.
bool Lrle::apply_initial_order()
{
    int rucCount = 0;
    // Slot 0 also stands for "no 240 present", which is why the literal methods test mode() before
    // they call remember.
    m_rucSlot = 0;
    for (int i = 0; i < Info::kReferers; ++i) {
        const std::int32_t code = m_info.referers[i];
        if (!m_pSlots[i]->init(code, m_pImage->unit_bytes(), m_pImage->initial())) {
            m_pError->set(kErrorRefererCode);
            return false;
        }
        if (code == 240) {
            if (++rucCount > 1) {
                m_pError->set(kErrorRucTwice);
                return false;
            }
            m_rucSlot = i;
        }
    }
    return true;
}

void Lrle::set_line_references()
{
    for (Referer* slot : m_pSlots) slot->set_line(m_pImage->current(), m_pImage->previous());
}

// Ranks A B C D with rank 2 chosen become C A B D.
void Lrle::move_to_front(int rank)
{
    Referer* chosen = m_pRanks[rank];
    for (int r = rank; r > 0; --r) m_pRanks[r] = m_pRanks[r - 1];
    m_pRanks[0] = chosen;
}

// Up to four components get classes 2, 3, 4, 1 in that order. From five on, the first has class 2
// and the rest share class 0.
int Lrle::component_class(int component) const
{
    if (m_components >= 5) return component == 0 ? kClassOfComponent[0] : 0;
    return kClassOfComponent[component];
}

// A run below max_run ended because its referer, now at rank 0, missed the next unit. The next run
// then cannot use rank 0, so its symbol is one lower: rank 2 goes out as 1. After a run of full
// length the same referer may still fit, so the offset is 0; code 240 gets 0 as well.
void Lrle::update_rank_offset(std::int32_t length)
{
    m_rankOffset = length != m_info.max_run && m_pRanks[0]->code() != 240 ? -1 : 0;
}

// ----------------------------------------------------------------- encoder

LrleEnc::LrleEnc(const Info& info, ErrorState* error) : Lrle(info, error), m_image(info, error)
{
    if (!m_image.valid()) return;
    Referer* slots[Info::kReferers];
    for (int i = 0; i < Info::kReferers; ++i) slots[i] = &m_predictors[i];
    bind(slots, &m_image);
    reset();
    m_ready = apply_initial_order();
}

void LrleEnc::restart()
{
    reset();
    apply_initial_order();
    m_literals = 0;
}

bool LrleEnc::start_line(int g)
{
    if (!m_image.read_line(g)) return false;
    set_line_references();
    // Comes last because it reads the references, which depend on the line just read.
    set_guard();
    return true;
}

// Puts a byte behind the last unit that differs from what each referer has there, so a comparison
// that reaches the line end finds a mismatch. Guard bit j is the inverse of bit j in slot j's
// byte: if slot 2's byte has bit 2 set, guard bit 2 is 0. One bit per slot limits this to eight
// slots, and the line buffer needs room past its last unit.
void LrleEnc::set_guard()
{
    const int units = m_image.units();
    std::uint8_t guard = 0;
    for (int j = 0; j < Info::kReferers; ++j) {
        const std::uint8_t reference = m_pSlots[j]->reference(units)[0];
        guard = static_cast<std::uint8_t>(guard | ((~reference) & (1u << j)));
    }
    m_image.current()[static_cast<std::size_t>(units) * m_image.unit_bytes()] = guard;
}

// Returns the rank from before the move to front, since the decoder looks the symbol up in its
// ranks before it moves them. Rank -1 means no referer fits, and the ranks then stay as they are.
// On equal lengths the lower rank wins.
LrleEnc::Choice LrleEnc::search(int position)
{
    const std::int32_t maxRun = m_info.max_run;
    std::int32_t best = 0;
    int choice = -1;
    for (int rank = 0; rank < Info::kReferers; ++rank) {
        const Predictor* predictor = static_cast<const Predictor*>(m_pRanks[rank]);
        // Only a longer run changes the choice, and it must cover the unit
        // where the best so far ends.
        if (best > 0 && !predictor->predicts(position, best)) continue;
        const int length = predictor->run_length(position, maxRun, m_image.units());
        if (length > best) {
            choice = rank;
            if (length >= maxRun) {
                best = maxRun;
                break;
            }
            best = length;
        }
    }
    if (choice < 0) return Choice{-1, 0};
    move_to_front(choice);
    return Choice{choice, best};
}

void LrleEnc::write_literal(HuffmanEnc& huffman, int position)
{
    const int unitBytes = m_image.unit_bytes();
    const std::uint8_t* current = m_image.current() + static_cast<std::size_t>(position) * unitBytes;
    // Fetched before remember is called below, as m_pDiffer may point to the 240 slot itself.
    const std::uint8_t* reference = m_pDiffer->reference(position);
    const PixelLayout& layout = m_image.layout();
    huffman.put_order(HuffmanEnc::kOrderLiteral);
    int component = 0;
    for (int j = 0; j < layout.pixel_bytes; ++j) {
        if (layout.is_tag_byte(j)) {
            const std::uint8_t d = Difference(m_info.tag_differ_op, current[j], reference[j]);
            huffman.put_tag(static_cast<std::uint8_t>(d & layout.tag_mask));
        } else {
            // Only non-tag bytes advance the component, so the class does not depend on where the
            // tag byte sits.
            huffman.put_error(component_class(component++), Difference(m_info.differ_op, current[j], reference[j]));
        }
    }
    Referer* ruc = m_pSlots[m_rucSlot];
    if (ruc->mode() == kModeRuc) ruc->remember(current);
    // The unit after a literal may be predicted by any referer, so rank 0 is open again.
    m_rankOffset = 0;
    ++m_literals;
}

// The kind already contains the offset in force when the run was found; the offset set here is for
// the next run.
void LrleEnc::write_pending_run(HuffmanEnc& huffman)
{
    huffman.put_order_run(m_pendingKind, m_pendingLength);
    update_rank_offset(m_pendingLength);
    m_pendingKind = kPendingNothing;
}

void LrleEnc::code_line(HuffmanEnc& huffman)
{
    const int units = m_image.units();
    const std::int32_t maxRun = m_info.max_run;
    int position = 0;
    // The referer of the pending run is still at rank 0, where search moved it. The cap keeps the
    // total within max_run: with a limit of 64 and 60 pending, at most 4 units are added.
    if (pending_run()) {
        const int growth =
            static_cast<const Predictor*>(m_pRanks[0])->run_length(0, std::min(maxRun - m_pendingLength, units), units);
        m_pendingLength += growth;
        // The run covers the whole line and may go on in the next, so nothing is written yet.
        if (growth == units) return;
        position = growth;
        write_pending_run(huffman);
    }
    while (position < units) {
        const Choice choice = search(position);
        if (choice.rank < 0) {
            write_literal(huffman, position);
            ++position;
            continue;
        }
        m_pendingKind = choice.rank + m_rankOffset;
        m_pendingLength = choice.length;
        position += choice.length;
        // A run that touches the line end stays pending; a later code_line or write_marker writes
        // it.
        if (position == units) break;
        write_pending_run(huffman);
    }
}

void LrleEnc::code_raw_line(HuffmanEnc& huffman)
{
    write_marker(huffman, kMarkerRaw);
    huffman.align();
    const int unitBytes = m_image.unit_bytes();
    const int pixelBytes = m_image.layout().pixel_bytes;
    const std::uint8_t* line = m_image.current();
    // A unit can be wider than a pixel; only the pixel bytes are sent, and read_raw_line fills the
    // same ones.
    for (int k = 0; k < m_image.units(); ++k)
        for (int j = 0; j < pixelBytes; ++j) huffman.put_raw(line[static_cast<std::size_t>(k) * unitBytes + j]);
}

void LrleEnc::end_line(HuffmanEnc& huffman)
{
    m_image.reset_guard();
    huffman.end_line();
}

// Closes the pending run first, so that no run reaches across the marker. The offset is cleared
// after that write, which may have set it to -1: a run cut off by a marker need not have ended on
// a mismatch.
void LrleEnc::write_marker(HuffmanEnc& huffman, int marker)
{
    if (pending_run()) write_pending_run(huffman);
    m_rankOffset = 0;
    huffman.put_marker(marker);
    m_pendingKind = kPendingNothing;
}

// Writes the value byte alone, which the decoder reads right after kMarkerFil. The encoder's own
// line is filled too, so that later references match the decoder's.
void LrleEnc::fill_line(HuffmanEnc& huffman, std::uint8_t value)
{
    huffman.put_raw(value);
    m_image.fill_current(value);
}

// Must keep to the steps the decoder takes on kMarkerEob, or the two sides go on from different
// referers and lines.
void LrleEnc::end_block(HuffmanEnc& huffman)
{
    apply_initial_order();
    m_image.fill_initial();
    huffman.align();
}

// ----------------------------------------------------------------- decoder

LrleDec::LrleDec(const Info& info, ErrorState* error) : Lrle(info, error), m_image(info, error)
{
    if (!m_image.valid()) return;
    Referer* slots[Info::kReferers];
    for (int i = 0; i < Info::kReferers; ++i) slots[i] = &m_distributors[i];
    bind(slots, &m_image);
    reset();
    m_ready = apply_initial_order();
}

void LrleDec::restart()
{
    reset();
    apply_initial_order();
}

void LrleDec::decode_line(HuffmanDec& huffman)
{
    const int units = m_image.units();
    int position = 0;
    // Continues a run left over from the line before. With 10 units per line, a run of 25 starting
    // at unit 4 fills 6 units, then 10, then 9, and the last unit of that third line is read from
    // the stream.
    if (pending_run() && m_pendingLength > 0) {
        Distributor* first = static_cast<Distributor*>(m_pRanks[0]);
        if (first->mode() == kModeNone) {
            m_pError->set(kErrorReferNotInUse);
            return;
        }
        const int count = std::min(units, m_pendingLength);
        first->distribute(0, count);
        m_pendingLength -= count;
        if (m_pendingLength == 0) m_pendingKind = kPendingNothing;
        position = count;
    }
    while (position < units && m_pError->ok()) {
        const std::int32_t symbol = huffman.read_order();
        if (!m_pError->ok()) break;
        if (symbol == HuffmanEnc::kOrderLiteral) {
            decode_literal(huffman, position);
            ++position;
        } else if (symbol == HuffmanEnc::kOrderEscape) {
            const std::int32_t marker = huffman.read(kKindMarker, huffman.stream(0));
            if (!m_pError->ok()) break;
            // A negative result ends the line with an error set; an unchanged position lets
            // decoding go on after the marker.
            position = feed_marker(huffman, marker, position);
            if (position < 0) break;
        } else if (!decode_run(huffman, symbol, position)) {
            break;
        }
    }
}

void LrleDec::decode_literal(HuffmanDec& huffman, int position)
{
    const int unitBytes = m_image.unit_bytes();
    std::uint8_t* current = m_image.current() + static_cast<std::size_t>(position) * unitBytes;
    const std::uint8_t* reference = m_pDiffer->reference(position);
    const PixelLayout& layout = m_image.layout();
    int component = 0;
    for (int j = 0; j < layout.pixel_bytes; ++j) {
        if (layout.is_tag_byte(j)) {
            const std::uint8_t d = static_cast<std::uint8_t>(huffman.read(kKindTag, huffman.stream(0)));
            current[j] = static_cast<std::uint8_t>(Rebuild(m_info.tag_differ_op, reference[j], d) & layout.tag_mask);
        } else {
            // The bytes must be read in the order write_literal puts them, each from the buffer of
            // its own class.
            InCodeBuffer& stream = huffman.buffer_of_class(component_class(component++));
            const std::uint8_t d = static_cast<std::uint8_t>(huffman.read(kKindError, stream));
            current[j] = Rebuild(m_info.differ_op, reference[j], d);
        }
    }
    m_rankOffset = 0;
    Referer* ruc = m_pSlots[m_rucSlot];
    if (ruc->mode() == kModeRuc) ruc->remember(current);
}

bool LrleDec::decode_run(HuffmanDec& huffman, int symbol, int& position)
{
    // Reverses the encoder's shift: symbol 1 with offset -1 is rank 2.
    const int rank = symbol - m_rankOffset;
    if (rank < 0 || rank >= Info::kReferers) {
        // With offset -1 the order symbol 4 names no rank.
        m_pError->set(kErrorUndefinedCode);
        return false;
    }
    const std::int32_t length = huffman.read(kKindRun, huffman.stream(0));
    if (!m_pError->ok()) return false;
    Distributor* chosen = static_cast<Distributor*>(m_pRanks[rank]);
    if (chosen->mode() == kModeNone) {
        m_pError->set(kErrorReferNotInUse);
        return false;
    }
    const int count = std::min(m_image.units() - position, length);
    chosen->distribute(position, count);
    move_to_front(rank);
    // Follows the move because it looks at rank 0, and takes the full length rather than the part
    // that fitted this line, as the encoder does.
    update_rank_offset(length);
    m_pendingLength = length - count;
    // Kind 0 just marks the run as pending; decode_line takes the referer from rank 0.
    m_pendingKind = m_pendingLength > 0 ? 0 : kPendingNothing;
    position += count;
    return true;
}

// Markers that replace a line or end a block are accepted only before its first unit.
bool LrleDec::terminating_position(int position)
{
    if (position == 0) return true;
    m_pError->set(kErrorMarkerPosition);
    return false;
}

int LrleDec::feed_marker(HuffmanDec& huffman, int marker, int position)
{
    // Every marker but the order switch follows a completed run, after which
    // the encoder counts ranks from 0.
    if (marker != kMarkerOrderSwitch) m_rankOffset = 0;
    switch (marker) {
    case kMarkerOrderSwitch:
        huffman.switch_order();
        return position;
    case kMarkerReset:
        return terminating_position(position) ? position : -1;
    case kMarkerEoi:
        if (!terminating_position(position)) return -1;
        huffman.align();
        m_pError->set(kErrorEarlyEoi);
        return -1;
    case kMarkerRaw:
        if (!terminating_position(position)) return -1;
        huffman.align();
        read_raw_line(huffman);
        return m_image.units();
    case kMarkerCpy:
        if (!terminating_position(position)) return -1;
        m_image.copy_previous_to_current();
        return m_image.units();
    case kMarkerFil:
        if (!terminating_position(position)) return -1;
        m_image.fill_current(static_cast<std::uint8_t>(huffman.stream(0).take(8)));
        return m_image.units();
    case kMarkerText:
        huffman.align();
        return read_text(huffman) ? position : -1;
    case kMarkerEob:
        if (!terminating_position(position)) return -1;
        apply_initial_order();
        m_image.fill_initial();
        // Decoding goes on in this line after the marker, so the references are set here; in the
        // encoder start_line does it.
        set_line_references();
        huffman.align();
        return position;
    default:
        m_pError->set(kErrorUnknownMarker);
        return -1;
    }
}

void LrleDec::read_raw_line(HuffmanDec& huffman)
{
    const int unitBytes = m_image.unit_bytes();
    const int pixelBytes = m_image.layout().pixel_bytes;
    std::uint8_t* line = m_image.current();
    InCodeBuffer& stream = huffman.stream(0);
    for (int k = 0; k < m_image.units() && m_pError->ok(); ++k)
        for (int j = 0; j < pixelBytes; ++j)
            line[static_cast<std::size_t>(k) * unitBytes + j] = static_cast<std::uint8_t>(stream.take(8));
}

bool LrleDec::read_text(HuffmanDec& huffman)
{
    InCodeBuffer& stream = huffman.stream(0);
    // An 8-bit count, so a text has at most 255 bytes.
    const int length = static_cast<int>(stream.take(8));
    char* text = static_cast<char*>(memory::Allocate(m_info.memory_hooks, static_cast<std::size_t>(length) + 1));
    if (text == nullptr) {
        m_pError->set(kErrorMarkerAlloc);
        return false;
    }
    for (int i = 0; i < length; ++i) text[i] = static_cast<char>(stream.take(8));
    // Called only when all bytes were read without error. The buffer is released right afterwards,
    // so the callback has to copy what it wants to keep.
    if (m_markerCallback != nullptr && m_pError->ok()) m_markerCallback(text, length, m_pMarkerUser);
    memory::Release(m_info.memory_hooks, text);
    return m_pError->ok();
}

}  // namespace alla
}  // namespace imaging
}  // namespace base
