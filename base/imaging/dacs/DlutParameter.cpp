/*
 * Loads a 17 x 17 x 17 colour table from a stream into one vector of 192 words of curves and 4913
 * entries. The constructor fills the curves, Read replaces only the entries, and GetLut hands out
 * both as one contiguous block.
 */
#include "base/imaging/dacs/DlutParameter.h"

#include "base/imaging/dacs/DacsReadSession.h"

namespace base {
namespace imaging {
namespace dacs {
namespace {

constexpr std::size_t kCurveWords = IDlutParameter::CurveBytes / 4;

}  // namespace

DlutParameter::DlutParameter() : m_lut(kCurveWords + EntryCount, 0)
{
    std::uint8_t* curves = reinterpret_cast<std::uint8_t*>(m_lut.data());
    for (unsigned curve = 0; curve < 3; ++curve)
        for (unsigned value = 0; value < 256; ++value) curves[curve * 256 + value] = static_cast<std::uint8_t>(value);
}

std::istream& DlutParameter::Read(std::istream& stream)
{
    // Both reads finish before a member changes, so a short file leaves the earlier name and table
    // in place.
    char name[4];
    ReadExact(stream, name, sizeof(name));
    unsigned char bytes[4 * EntryCount];
    ReadExact(stream, bytes, sizeof(bytes));
    m_name = TextOfField(name, sizeof(name));
    for (std::size_t i = 0; i < EntryCount; ++i) {
        const unsigned char* entry = bytes + 4 * i;
        m_lut[kCurveWords + i] = (std::uint32_t(entry[0]) << 24) | (std::uint32_t(entry[1]) << 16) |
                                 (std::uint32_t(entry[2]) << 8) | entry[3];
    }
    return stream;
}

const std::uint8_t* DlutParameter::GetLut() const
{
    return reinterpret_cast<const std::uint8_t*>(m_lut.data());
}

}  // namespace dacs
}  // namespace imaging
}  // namespace base
