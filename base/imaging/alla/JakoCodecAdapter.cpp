/*
 * Wraps the alla line encoder and decoder behind the IJakoCoder and IJakoDecoder interfaces,
 * writing or reading either one code stream or five. The codec pulls and pushes whole lines
 * through callbacks, while the caller hands over one row at a time, so each wrapper parks the row
 * pointer in m_pRow and then runs the codec for one line. SetUp fills the parameter record, and
 * StartBand binds the streams and creates the codec on its first call or restarts it later. Rows
 * follow, then Finish or EndBand. Codec failures arrive in an ErrorState that the wrapper checks
 * after its calls.
 */
#include "base/imaging/alla/JakoCodecAdapter.h"

#include "base/imaging/alla/CoreDec.h"
#include "base/imaging/alla/CoreEnc.h"
#include "base/imaging/alla/Info.h"

#include <cstring>

namespace base {
namespace imaging {
namespace alla {

namespace {

// The user value is the JakoAllocator that BindHooks stored, so that allocator must outlive every
// codec block.
void* AllocateThroughJako(std::size_t bytes, void* user)
{
    return static_cast<const JakoAllocator*>(user)->Allocate(bytes);
}

void ReleaseThroughJako(void* memory, void* user)
{
    static_cast<const JakoAllocator*>(user)->Release(memory);
}

// Codec hooks that route every block of the codec to the Jako allocator.
void BindHooks(MemoryHooks& hooks, JakoAllocator& allocator)
{
    // The hooks keep the allocator's address, not a copy. Both belong to the same wrapper object,
    // which therefore must stay at one address for as long as its codec exists.
    hooks.alloc = &AllocateThroughJako;
    hooks.alloc_user = &allocator;
    hooks.release = &ReleaseThroughJako;
    hooks.release_user = &allocator;
}

// Places the codec object itself in Jako memory; the blocks it requests later come through the
// hooks in info. Callers test the result for null.
template <class Codec>
Codec* NewCodec(const JakoAllocator& allocator, const Info& info)
{
    return allocator.New<Codec>(info);
}

template <class Codec>
void DeleteCodec(const JakoAllocator& allocator, Codec* codec)
{
    allocator.Delete(codec);
}

// Copies the row the user value points at into the encoder's line.
int CopyCurrentRow(void* buffer, int count, void* user)
{
    // The user value is the address of the row pointer, not the row, so the next line needs only a
    // new pointer and no new callback binding. The row must hold at least count bytes.
    std::memcpy(buffer, *static_cast<const uint8_t* const*>(user), size_t(count));
    return count;
}

// Copies the decoded line into the row the user value points at.
int StoreCurrentRow(void* buffer, int count, void* user)
{
    std::memcpy(*static_cast<uint8_t* const*>(user), buffer, size_t(count));
    return count;
}

const int32_t kRefererList[Info::kReferers] = {1, 129, 128, 130, 131};

class JakoAllaCoder : public IJakoCoder {
public:
    JakoAllaCoder(bool separateStreams, const JakoAllocator& allocator)
        : m_separateStreams(separateStreams), m_allocator(allocator)
    {
    }

    ~JakoAllaCoder() override { DeleteCodec(m_allocator, m_pEncoder); }

    // Fills the record but creates no encoder: the output callback and the line count are known
    // only in StartBand. A false result makes CreateCoder destroy the object.
    bool SetUp(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t fiveReferers)
    {
        m_info.set_default();
        BindHooks(m_hooks, m_allocator);
        m_info.set_tables(1, 1, 5);
        m_info.set_image(width, height, bitsPerPixel);
        m_info.set_initial(JakoInitialPixelValue(bitsPerPixel));
        int32_t referers[Info::kReferers];
        std::memcpy(referers, kRefererList, sizeof(referers));
        // Only the fifth code depends on the flag: with fiveReferers 0 the list becomes 1, 129,
        // 128, 130, 255.
        if (!fiveReferers) referers[4] = 255;
        m_info.set_referers(referers);
        m_info.set_error(&m_error);
        m_info.set_differ(0);
        m_info.set_memory_hooks(&m_hooks);
        if (m_separateStreams) m_info.set_separate_streams();
        return m_error.ok();
    }

    int BeginPage() override { return 0; }

    int StartBand(JakoWriteFunction write, void* const writeUsers[kStreamCount], int32_t lines,
                  int32_t /*flag*/) override
    {
        void* inputUsers[kStreamCount];
        // There is one image whatever the number of code streams, so all the input users lead to
        // the same row pointer.
        for (auto& user : inputUsers) user = &m_pRow;
        if (m_separateStreams)
            m_info.set_callbacks(&CopyCurrentRow, inputUsers, write, writeUsers);
        else
            m_info.set_callback(&CopyCurrentRow, &m_pRow, write, writeUsers[0]);
        // Set before the encoder is created below, because the encoder works from its own copy of
        // the record.
        m_info.height = lines;
        if (!m_pEncoder) {
            m_pEncoder = NewCodec<CoreEnc>(m_allocator, m_info);
        } else {
            // Later bands reuse the encoder and its memory; the output users may differ from band
            // to band, so they are bound again.
            m_pEncoder->restart();
            m_pEncoder->set_output(write, m_info.out_user);
        }
        return m_pEncoder && m_error.ok() ? 0 : -1;
    }

    int EncodeRow(const uint8_t* row, const uint8_t* /*reference*/) override { return EncodeRow(row); }

    int EncodeRow(const uint8_t* row) override
    {
        if (!m_pEncoder) return -1;
        // Must precede encode_line, which fetches the line through CopyCurrentRow and so through
        // this pointer.
        m_pRow = row;
        int64_t coded = m_pEncoder->encode_line(kLineOrdinary);
        // A count of coded bytes, zero included, is reduced to 0 for success; a negative count or
        // a recorded error gives -1.
        return coded >= 0 && m_error.ok() ? 0 : -1;
    }

    int Finish() override
    {
        if (!m_pEncoder) return JAKO_CODER_FAILED;
        int64_t coded = m_pEncoder->terminate(kMarkerEoi);
        return coded >= 0 && m_error.ok() ? 0 : JAKO_CODER_FAILED;
    }

    int64_t StreamBytes(int stream) const override
    {
        if (!m_pEncoder || stream < 0 || stream >= kStreamCount) return 0;
        // With one stream, everything is booked on stream 0 and the others report 0, so the sum in
        // TotalBytes counts no byte twice.
        if (!m_separateStreams) return stream == 0 ? m_pEncoder->stream_bytes(0) : 0;
        return m_pEncoder->stream_bytes(stream);
    }

    int64_t TotalBytes() const override
    {
        int64_t total = 0;
        for (int i = 0; i < kStreamCount; ++i) total += StreamBytes(i);
        return total;
    }

    const JakoAllocator& Allocator() const { return m_allocator; }

private:
    bool m_separateStreams;
    JakoAllocator m_allocator;
    Info m_info;
    MemoryHooks m_hooks;
    ErrorState m_error;
    // Null until the first StartBand; owned by this object and released in the destructor while
    // the hooks and the allocator still exist.
    CoreEnc* m_pEncoder = nullptr;
    const uint8_t* m_pRow = nullptr;
};

class JakoAllaDecoder;

// One code stream of the decoder: its owner and the Jako read user.
struct JakoStreamLink {
    // The codec passes its read callback a single user value, so this pair carries both the
    // decoder, which knows the read function, and the caller's stream.
    JakoAllaDecoder* pOwner = nullptr;
    void* readUser = nullptr;
};

class JakoAllaDecoder : public IJakoDecoder {
public:
    static constexpr int32_t kDefaultBandLines = 60;

    JakoAllaDecoder(bool separateStreams, const JakoAllocator& allocator)
        : m_separateStreams(separateStreams), m_allocator(allocator)
    {
    }

    ~JakoAllaDecoder() override { DeleteCodec(m_allocator, m_pDecoder); }

    // Leaves out image size, initial value and referers, which wait for the pixel depth. SetImage
    // has to come before the first StartBand, since without it the width and the remaining lines
    // are 0.
    bool SetUp()
    {
        m_info.set_default();
        BindHooks(m_hooks, m_allocator);
        m_info.set_tables(1, 1, 5);
        m_info.set_memory_hooks(&m_hooks);
        m_info.set_error(&m_error);
        if (m_separateStreams) m_info.set_separate_streams();
        return m_error.ok();
    }

    int BeginPage() override { return 0; }

    int StartBand(JakoReadFunction read, void* const readUsers[kStreamCount]) override
    {
        m_read = read;
        void* links[kStreamCount];
        void* outputUsers[kStreamCount];
        for (int i = 0; i < kStreamCount; ++i) {
            // The links are members because the decoder keeps their addresses and reads through
            // them long after this call has returned.
            m_links[i] = JakoStreamLink{this, readUsers[i]};
            links[i] = &m_links[i];
            outputUsers[i] = &m_pRow;
        }
        if (m_separateStreams)
            m_info.set_callbacks(&ReadThroughLink, links, &StoreCurrentRow, outputUsers);
        else
            m_info.set_callback(&ReadThroughLink, links[0], &StoreCurrentRow, &m_pRow);
        // TakeBandHeight uses up lines, so each StartBand advances through the image, even if it
        // fails afterwards.
        m_info.set_image(m_width, TakeBandHeight(), m_bitsPerPixel);
        m_info.set_tag(0, 0);
        m_info.set_differ_ops(1, 2);
        m_endedEarly = false;
        if (!m_pDecoder) {
            CreateDecoder();
        } else {
            m_pDecoder->restart();
            m_pDecoder->set_input(&ReadThroughLink, m_info.in_user);
        }
        return m_pDecoder && m_error.ok() ? 0 : -1;
    }

    int DecodeRow(uint8_t* row, const uint8_t* /*reference*/) override { return DecodeRow(row); }

    // The decoder's own result decides: -1 is a damaged stream. An image
    // that ends early leaves its mark in the record and fails the band end.
    int DecodeRow(uint8_t* row) override
    {
        if (!m_pDecoder || m_endedEarly) return -3;
        m_pRow = row;
        if (m_pDecoder->decode_line() != 0) return -3;
        // The row on which the early end shows up still returns 0; the next DecodeRow returns -3
        // and EndBand fails.
        if (m_error.number() == kErrorEarlyEoi) m_endedEarly = true;
        return 0;
    }

    int EndBand() override
    {
        // A band that has already failed is not terminated; the error is reported at once.
        if (!m_pDecoder || m_endedEarly || !m_error.ok()) return JAKO_CODER_FAILED;
        return m_pDecoder->terminate() >= 0 && m_error.ok() ? 0 : JAKO_CODER_FAILED;
    }

    int32_t BandLines() const override { return m_info.height; }

    int64_t TotalBytes() const override { return m_pDecoder ? m_pDecoder->stream_position() : 0; }

    int64_t StreamBytes(int stream) const override
    {
        if (!m_pDecoder || stream < 0 || stream >= kStreamCount) return 0;
        if (!m_separateStreams) return stream == 0 ? m_pDecoder->stream_position() : 0;
        return m_pDecoder->stream_position(stream);
    }

    int64_t ReadAheadBytes(int stream) const override
    {
        if (!m_pDecoder || stream < 0 || stream >= kStreamCount) return 0;
        if (!m_separateStreams) return stream == 0 ? m_pDecoder->read_ahead(0) : 0;
        return m_pDecoder->read_ahead(stream);
    }

    void SetBandLines(int32_t lines) override { m_bandLines = lines; }

    // Also restarts the line countdown, so a new image begins again with its full height.
    void SetImage(int32_t width, int32_t height, int32_t bitsPerPixel) override
    {
        m_width = width;
        m_height = height;
        m_bitsPerPixel = bitsPerPixel;
        m_remainingLines = height;
    }

    // Allows a further band after the countdown has run out: with 0 lines left and bands of 60,
    // the next StartBand takes 60 and leaves 0 again.
    void GrowRemainingLines() override { m_remainingLines += m_bandLines; }

    const JakoAllocator& Allocator() const { return m_allocator; }

private:
    // Adapts the Jako read function, which takes a pointer to the buffer pointer and may redirect
    // it to memory of its own. In that case the bytes are moved into the codec's buffer; a result
    // of zero or less is passed on unchanged.
    static int ReadThroughLink(void* buffer, int count, void* user)
    {
        auto* link = static_cast<JakoStreamLink*>(user);
        void* destination = buffer;
        int read = link->pOwner->m_read(&destination, count, link->readUser);
        if (read > 0 && destination != buffer) std::memmove(buffer, destination, size_t(read));
        return read;
    }

    // Takes a full band while more than one band remains, otherwise the rest. With 150 lines and
    // bands of 60, successive calls return 60, 60, 30 and then 0.
    int32_t TakeBandHeight()
    {
        if (m_bandLines < m_remainingLines) {
            m_remainingLines -= m_bandLines;
            return m_bandLines;
        }
        int32_t lines = m_remainingLines;
        m_remainingLines = 0;
        return lines;
    }

    void CreateDecoder()
    {
        // Must match what the encoder was given, which is why both sides ask the same function for
        // the value.
        m_info.set_initial(JakoInitialPixelValue(m_bitsPerPixel));
        int32_t referers[Info::kReferers];
        std::memcpy(referers, kRefererList, sizeof(referers));
        if (m_bitsPerPixel == 8 && m_oneLane) referers[4] = 8;
        m_info.set_referers(referers);
        m_info.set_differ(0);
        m_pDecoder = NewCodec<CoreDec>(m_allocator, m_info);
    }

    bool m_separateStreams;
    JakoAllocator m_allocator;
    Info m_info;
    MemoryHooks m_hooks;
    ErrorState m_error;
    CoreDec* m_pDecoder = nullptr;
    JakoReadFunction m_read = nullptr;
    JakoStreamLink m_links[kStreamCount];
    uint8_t* m_pRow = nullptr;
    bool m_oneLane = false;
    bool m_endedEarly = false;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_bandLines = kDefaultBandLines;
    int32_t m_bitsPerPixel = 32;
    int32_t m_remainingLines = 0;
};

class JakoAllaAdapter : public IJakoCodecAdapter {
public:
    explicit JakoAllaAdapter(bool separateStreams) : m_separateStreams(separateStreams) {}

    IJakoCoder* CreateCoder(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t fiveReferers,
                            const JakoAllocator& allocator) const override
    {
        // The allocator serves twice: it places the coder, and the coder keeps a copy for its
        // encoder and for its own release.
        auto* coder = allocator.New<JakoAllaCoder>(m_separateStreams, allocator);
        if (coder && !coder->SetUp(width, height, bitsPerPixel, fiveReferers)) {
            DestroyCoder(coder);
            return nullptr;
        }
        return coder;
    }

    void DestroyCoder(IJakoCoder* coder) const override
    {
        // The cast is valid only for objects made by CreateCoder; the concrete type is needed so
        // that the allocator deletes the whole object.
        auto* object = static_cast<JakoAllaCoder*>(coder);
        if (!object) return;
        // Copied out first, because the coder's own allocator is a member of the object about to
        // be destroyed.
        JakoAllocator allocator = object->Allocator();
        allocator.Delete(object);
    }

    IJakoDecoder* CreateDecoder(int32_t /*flag*/, const JakoAllocator& allocator) const override
    {
        auto* decoder = allocator.New<JakoAllaDecoder>(m_separateStreams, allocator);
        if (decoder && !decoder->SetUp()) {
            DestroyDecoder(decoder);
            return nullptr;
        }
        return decoder;
    }

    void DestroyDecoder(IJakoDecoder* decoder) const override
    {
        if (!decoder) return;
        auto* object = static_cast<JakoAllaDecoder*>(decoder);
        JakoAllocator allocator = object->Allocator();
        allocator.Delete(object);
    }

private:
    bool m_separateStreams;
};

}  // namespace

// Gives 0 for 8 bits per pixel and 255 for every other depth.
uint8_t JakoInitialPixelValue(int32_t bitsPerPixel)
{
    return bitsPerPixel == 8 ? 0 : 255;
}

// Type 1 selects one code stream, type 2 five, and any other type gives null. The adapters are
// shared static objects holding just a constant choice, so callers must not delete them.
const IJakoCodecAdapter* JakoCodecAdapterOfType(int32_t codecType)
{
    static const JakoAllaAdapter kOneStream(false);
    static const JakoAllaAdapter kFiveStreams(true);
    if (codecType == 1) return &kOneStream;
    if (codecType == 2) return &kFiveStreams;
    return nullptr;
}

}  // namespace alla
}  // namespace imaging
}  // namespace base
