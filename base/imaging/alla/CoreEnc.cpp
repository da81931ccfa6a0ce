/*
 * Drives line-by-line encoding: an LrleEnc model takes in the lines and hands symbols to a
 * HuffmanEnc, which owns the code buffers. Lines are collected in groups of v_sampling, and code
 * is produced when the last line of a group arrives. encode_line and insert_marker add to the
 * stream in call order, and terminate closes it. Once a failure stands in the shared error record
 * these three do nothing more, because each tests it first.
 */
#include "base/imaging/alla/CoreEnc.h"

#include <cstring>

#include "base/imaging/alla/HuffmanEnc.h"
#include "base/imaging/alla/Lrle.h"
#include "base/imaging/alla/Memory.h"

namespace base {
namespace imaging {
namespace alla {

namespace {

constexpr int kMaxTextBytes = 255;

// Order switch, EOI and text are left out: HuffmanEnc writes the first by itself, and the others
// belong to terminate and insert_marker.
bool IsLineType(int type)
{
    switch (type) {
    case kLineOrdinary:
    case kLineReset:
    case kLineRaw:
    case kLineCopy:
    case kLineFill:
    case kLineEob: return true;
    default: return false;
    }
}

}  // namespace

CoreEnc::CoreEnc(const Info& info) : Core(info)
{
    if (!ok()) return;
    get_table_sizes(m_info.table_sizes);
    const MemoryHooks* hooks = m_info.memory_hooks;
    m_pHuffman = memory::New<HuffmanEnc>(hooks, m_info, m_info.error);
    m_pModel = memory::New<LrleEnc>(hooks, m_info, m_info.error);
    if (m_pHuffman == nullptr || m_pModel == nullptr) report(kErrorEncoderAlloc);
    if (ok() && m_pHuffman->valid() && m_pModel->valid()) return;
    memory::Delete(hooks, m_pHuffman);
    memory::Delete(hooks, m_pModel);
    m_pHuffman = nullptr;
    m_pModel = nullptr;
}

CoreEnc::~CoreEnc()
{
    memory::Delete(m_info.memory_hooks, m_pHuffman);
    memory::Delete(m_info.memory_hooks, m_pModel);
}

void CoreEnc::get_table_sizes(std::int32_t sizes[5]) const
{
    sizes[kKindOrder] = 7;
    sizes[kKindRun] = 256;
    sizes[kKindError] = 256;
    // Same rule as for m_markerCodes in HuffmanEnc; the two must change together.
    sizes[kKindMarker] = m_info.marker_table == 5 ? 3 : 8;
    sizes[kKindTag] = 1 << m_info.tag_mode;
}

bool CoreEnc::check_marker(int marker)
{
    if (m_pHuffman->has_marker_code(marker)) return true;
    // Marker table 5 has codes for markers 0 to 2 only.
    report(kErrorEncodeBadMarker);
    return false;
}

std::int64_t CoreEnc::encode_line(int type, int data)
{
    if (m_pModel == nullptr || !ok()) return -1;
    if (!IsLineType(type)) {
        report(kErrorEncodeBadMarker);
        return -1;
    }
    if (m_info.pixel_bytes < 1 || m_info.pixel_bytes > 7) {
        report(kErrorUnknownComponent);
        return -1;
    }
    // Line types share their numbers with the markers, so the type itself is looked up. With
    // marker table 5 kLineReset passes, while raw, copy, fill and EOB lines are refused before
    // start_line runs.
    if (type != kLineOrdinary && !check_marker(type)) return -1;
    const int sampling = m_info.v_sampling;
    const int g = m_lines % sampling;
    const bool completes = g == sampling - 1;
    if (type == kLineCopy && !completes) {
        report(kErrorCpyMidline);
        return -1;
    }
    if (type == kLineFill && !completes) {
        report(kErrorFilMidline);
        return -1;
    }
    if (!m_pModel->start_line(g)) return -1;
    if (completes) {
        if (type == kLineRaw) m_pModel->code_raw_line(*m_pHuffman);
        else m_pModel->code_line(*m_pHuffman);
        m_pModel->end_line(*m_pHuffman);
    }
    switch (type) {
    case kLineReset:
    case kLineCopy: m_pModel->write_marker(*m_pHuffman, type); break;
    case kLineFill:
        m_pModel->write_marker(*m_pHuffman, type);
        m_pModel->fill_line(*m_pHuffman, static_cast<std::uint8_t>(data));
        break;
    case kLineEob:
        m_pModel->write_marker(*m_pHuffman, type);
        m_pModel->end_block(*m_pHuffman);
        break;
    default: break;
    }
    m_lines += 1;
    // A copy or fill also stands for a whole following group. With v_sampling 2 and m_lines 1 the
    // result is 1 + 1 + 2 = 4, so the count stays on a group boundary.
    if (type == kLineCopy || type == kLineFill) m_lines += sampling;
    return ok() ? m_pHuffman->coded_bytes() : -1;
}

void CoreEnc::insert_marker(int type, const char* text)
{
    if (m_pModel == nullptr || !ok() || type == -1) return;
    if (type != kMarkerText || !check_marker(type)) {
        report(kErrorInsertBadMarker);
        return;
    }
    std::size_t length = text != nullptr ? std::strlen(text) : 0;
    // The length travels as one byte: longer texts are cut.
    if (length > kMaxTextBytes) length = kMaxTextBytes;
    m_pModel->write_marker(*m_pHuffman, kMarkerText);
    // The length and the text are whole bytes, so the buffers are aligned after the marker's code.
    m_pHuffman->align();
    m_pHuffman->put_raw(static_cast<std::uint8_t>(length));
    for (std::size_t i = 0; i < length; ++i) m_pHuffman->put_raw(static_cast<std::uint8_t>(text[i]));
}

std::int64_t CoreEnc::terminate(int type, bool rawFiller)
{
    if (m_pModel == nullptr || !ok()) return -1;
    // Nothing to end before the first line; a coded line always gets its
    // pending run and the marker, also when it put no bit yet.
    if (m_lines == 0 && !m_pHuffman->any_bit()) return 0;
    // The loop runs until m_lines is a multiple of v_sampling: with v_sampling 4 and m_lines 5 it
    // makes three passes and ends at 8.
    while (m_lines % m_info.v_sampling != 0) {
        if (!m_pModel->start_line(-1)) return -1;
        if (rawFiller) m_pModel->code_raw_line(*m_pHuffman);
        else m_pModel->code_line(*m_pHuffman);
        m_pModel->end_line(*m_pHuffman);
        ++m_lines;
    }
    if ((type != kMarkerEoi && type != kMarkerEob) || !m_pHuffman->has_marker_code(type)) {
        report(kErrorTerminateType);
        return -1;
    }
    m_pModel->write_marker(*m_pHuffman, type);
    m_pHuffman->flush();
    return ok() ? m_pHuffman->coded_bytes() : -1;
}

// This method does not itself clear the error record; encode_line still returns -1 while an error
// stands there.
void CoreEnc::restart()
{
    if (m_pModel == nullptr) return;
    m_pModel->restart();
    m_pHuffman->restart();
    m_lines = 0;
}

void CoreEnc::set_output(Callback out, void* const users[Info::kStreams])
{
    m_info.callback_out = out;
    for (int i = 0; i < Info::kStreams; ++i) m_info.out_user[i] = users != nullptr ? users[i] : nullptr;
    if (m_pHuffman != nullptr) m_pHuffman->set_output(out, users);
}

std::int64_t CoreEnc::stream_bytes(int i) const
{
    return m_pHuffman != nullptr ? m_pHuffman->coded_bytes(i) : 0;
}

std::int64_t CoreEnc::coded_bytes() const { return m_pHuffman != nullptr ? m_pHuffman->coded_bytes() : 0; }

}  // namespace alla
}  // namespace imaging
}  // namespace base
