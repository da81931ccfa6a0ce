/*
 * Drives line-by-line decoding: a HuffmanDec turns code bits into symbols and an LrleDec model
 * turns symbols into lines. The two objects exist together or not at all, so a null m_pModel marks
 * a decoder that could not be built. decode_line is called once for each line, then terminate
 * reads the closing markers; restart makes the object ready for another image. Failures pass
 * through the shared error record, and m_failed remembers a damaged stream after that record has
 * been cleared.
 */
#include "base/imaging/alla/CoreDec.h"

#include "base/imaging/alla/HuffmanDec.h"
#include "base/imaging/alla/Lrle.h"
#include "base/imaging/alla/Memory.h"

namespace base {
namespace imaging {
namespace alla {

CoreDec::CoreDec(const Info& info) : Core(info)
{
    if (!ok()) return;
    get_table_sizes(m_info.table_sizes);
    const MemoryHooks* hooks = m_info.memory_hooks;
    m_pHuffman = memory::New<HuffmanDec>(hooks, m_info, m_info.error);
    m_pModel = memory::New<LrleDec>(hooks, m_info, m_info.error);
    if (m_pHuffman == nullptr || m_pModel == nullptr) report(kErrorDecoderAlloc);
    if (ok() && m_pHuffman->valid() && m_pModel->valid()) return;
    memory::Delete(hooks, m_pHuffman);
    memory::Delete(hooks, m_pModel);
    m_pHuffman = nullptr;
    m_pModel = nullptr;
}

CoreDec::~CoreDec()
{
    memory::Delete(m_info.memory_hooks, m_pHuffman);
    memory::Delete(m_info.memory_hooks, m_pModel);
}

void CoreDec::get_table_sizes(std::int32_t sizes[5]) const
{
    for (int i = 0; i < 5; ++i) sizes[i] = HuffmanDec::kLookupEntries;
}

int CoreDec::decode_line()
{
    if (m_pModel == nullptr || m_failed) return -1;
    // An early end is sticky: the record keeps that number, so later calls return 0 at once
    // without producing or counting a line.
    if (error_state().number() == kErrorEarlyEoi) return 0;
    const int g = m_lines % m_info.v_sampling;
    m_pModel->start_line();
    // The unit line of a sampling group is decoded with its first line.
    if (g == 0) m_pModel->decode_line(*m_pHuffman);
    // On an early end the line is still written out, but m_lines is not advanced for it.
    if (ok() || error_state().number() == kErrorEarlyEoi) m_pModel->write_line(g);
    if (error_state().number() == kErrorEarlyEoi) return 0;
    if (!ok()) {
        // A damaged stream: nothing after this line can be trusted.
        m_info.error->clear();
        // The flag takes over from the cleared record: ok() is true again, yet decode_line and
        // terminate keep returning -1 until restart.
        m_failed = true;
        return -1;
    }
    ++m_lines;
    return 0;
}

std::int64_t CoreDec::terminate()
{
    if (m_pModel == nullptr || m_failed || !ok()) return -1;
    for (;;) {
        const std::int32_t symbol = m_pHuffman->read_order();
        if (!ok()) return -1;
        // 6 is the escape order that stands before a marker; another order means that image data
        // follows where EOI is due.
        if (symbol != 6) break;
        const std::int32_t marker = m_pHuffman->read(kKindMarker, m_pHuffman->stream(0));
        if (!ok()) return -1;
        if (marker == kMarkerEoi) return stream_position();
        if (marker != kMarkerReset && marker != kMarkerEob && marker != kMarkerOrderSwitch && marker != kMarkerCpy)
            break;
        m_pModel->feed_marker(*m_pHuffman, marker, 0);
        if (!ok()) return -1;
    }
    report(kErrorNoEoi);
    return -1;
}

void CoreDec::restart()
{
    if (m_pModel == nullptr) return;
    m_pModel->restart();
    m_pHuffman->restart();
    m_lines = 0;
    m_failed = false;
    // Only the early-end error is dropped; a different one, such as kErrorNoEoi from terminate,
    // stays in the record.
    if (error_state().number() == kErrorEarlyEoi) m_info.error->clear();
}

void CoreDec::set_input(Callback in, void* const users[Info::kStreams])
{
    m_info.callback_in = in;
    for (int i = 0; i < Info::kStreams; ++i) m_info.in_user[i] = users != nullptr ? users[i] : nullptr;
    if (m_pHuffman != nullptr) m_pHuffman->set_input(in, users);
}

std::int64_t CoreDec::stream_position(int i) const
{
    if (m_pHuffman == nullptr || i < 0 || i >= m_pHuffman->stream_count()) return 0;
    return m_pHuffman->stream(i).position();
}

std::int64_t CoreDec::stream_position() const
{
    std::int64_t total = 0;
    for (int i = 0; i < Info::kStreams; ++i) total += stream_position(i);
    return total;
}

std::int64_t CoreDec::read_ahead(int i) const
{
    if (m_pHuffman == nullptr || i < 0 || i >= m_pHuffman->stream_count()) return 0;
    return m_pHuffman->stream(i).delivered() - m_pHuffman->stream(i).position();
}

void CoreDec::set_marker_callback(MarkerCallback callback, void* user)
{
    if (m_pModel != nullptr) m_pModel->set_marker_callback(callback, user);
}

std::size_t CoreDec::drain(unsigned char* buffer, std::size_t capacity)
{
    if (m_pHuffman == nullptr || buffer == nullptr) return 0;
    std::size_t copied = 0;
    // The streams are packed one after another in index order, and capacity is the limit for all
    // of them together.
    for (int i = 0; i < m_pHuffman->stream_count(); ++i)
        copied += m_pHuffman->stream(i).drain(buffer + copied, capacity - copied);
    return copied;
}

}  // namespace alla
}  // namespace imaging
}  // namespace base
