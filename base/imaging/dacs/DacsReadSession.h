#pragma once

#include "base/imaging/dacs/IParameter.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <utility>

namespace base {
namespace imaging {
namespace dacs {

enum class ParameterKind { None, Dlut, Trapping, EdgeEnhancement };

// Reads exactly count bytes or fails with "invalid dacs file format.".
void ReadExact(std::istream& stream, void* buffer, std::size_t count);
std::uint32_t ReadBigEndian32(std::istream& stream);
std::uint16_t ReadBigEndian16(std::istream& stream);
std::uint8_t ReadByte(std::istream& stream);
[[noreturn]] void FailInvalidFormat();
// The text of a fixed-size name field: up to its first NUL, or all of it.
std::string TextOfField(const char* bytes, std::size_t size);

// The bounds of one read of a DACS file: every count and offset is checked
// against the end of the stream before anything is allocated or read, and
// the bytes that blocks and parameters may read in all are limited to a
// small multiple of the file size, so that overlapping or repeated
// references cannot multiply the work. Parameters and blocks at the same
// offset are read once and shared.
class DacsReadSession {
public:
    explicit DacsReadSession(std::istream& stream);

    std::streamoff Tell(std::istream& stream) const;
    void Seek(std::istream& stream, std::streamoff position) const;
    // Fails unless count bytes lie between the read position and the end.
    void Require(std::istream& stream, std::uint64_t count) const;
    // Takes count bytes from the read budget; fails when it is used up.
    void Charge(std::uint64_t count);

    boost::shared_ptr<IParameter> FindParameter(ParameterKind kind, std::streamoff position) const;
    void KeepParameter(ParameterKind kind, std::streamoff position, const boost::shared_ptr<IParameter>& parameter);

private:
    std::streamoff m_end;
    std::uint64_t m_budget;
    std::map<std::pair<ParameterKind, std::streamoff>, boost::shared_ptr<IParameter>> m_parameters;
};

}  // namespace dacs
}  // namespace imaging
}  // namespace base
