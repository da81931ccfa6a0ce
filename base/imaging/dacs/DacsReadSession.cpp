/*
 * Provides checked reads from a stream and the limits that one parsing pass keeps. The constructor
 * measures the stream and sets a work budget; Seek and Require then check positions and sizes
 * against the end, and Charge draws on the budget. Parameters already read are kept by kind and
 * position for reuse. Every failed check ends in FailInvalidFormat.
 */
#include "base/imaging/dacs/DacsReadSession.h"

#include "base/exception/ErrorText.h"

#include <stdexcept>

namespace base {
namespace imaging {
namespace dacs {
namespace {

// A well-formed file reads each of its bytes about once; leave room for
// directory names and shared tables.
constexpr std::uint64_t kBudgetPerFileByte = 2;
constexpr std::uint64_t kBudgetSlack = 4096;

}  // namespace

void FailInvalidFormat()
{
    BASE_THROW(std::runtime_error, "invalid dacs file format.");
}

// A field filled to its last byte has no terminating zero, so the size bounds the scan as well.
std::string TextOfField(const char* bytes, std::size_t size)
{
    std::size_t length = 0;
    while (length < size && bytes[length] != '\0') ++length;
    return std::string(bytes, length);
}

void ReadExact(std::istream& stream, void* buffer, std::size_t count)
{
    stream.read(static_cast<char*>(buffer), static_cast<std::streamsize>(count));
    // A short read fails too, so callers never go on with a partly filled buffer.
    if (!stream || static_cast<std::size_t>(stream.gcount()) != count) FailInvalidFormat();
}

std::uint32_t ReadBigEndian32(std::istream& stream)
{
    unsigned char bytes[4];
    ReadExact(stream, bytes, sizeof(bytes));
    // The casts come before the shifts because a promoted byte of 128 or more, shifted by 24,
    // would not fit a signed int.
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) |
           bytes[3];
}

std::uint16_t ReadBigEndian16(std::istream& stream)
{
    unsigned char bytes[2];
    ReadExact(stream, bytes, sizeof(bytes));
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

std::uint8_t ReadByte(std::istream& stream)
{
    unsigned char byte;
    ReadExact(stream, &byte, 1);
    return byte;
}

// The stream must be seekable; it is left at the position where it was found.
DacsReadSession::DacsReadSession(std::istream& stream) : m_end(0), m_budget(0)
{
    const std::streamoff start = stream.tellg();
    if (start < 0 || !stream.seekg(0, std::ios::end)) FailInvalidFormat();
    m_end = stream.tellg();
    if (m_end < start || !stream.seekg(start)) FailInvalidFormat();
    // A stream of 1000 bytes gets a budget of 6096.
    m_budget = std::uint64_t(m_end) * kBudgetPerFileByte + kBudgetSlack;
}

std::streamoff DacsReadSession::Tell(std::istream& stream) const
{
    const std::streamoff position = stream.tellg();
    if (position < 0) FailInvalidFormat();
    return position;
}

void DacsReadSession::Seek(std::istream& stream, std::streamoff position) const
{
    // The end itself is a valid position, though reading even one byte there fails.
    if (position < 0 || position > m_end || !stream.seekg(position)) FailInvalidFormat();
}

void DacsReadSession::Require(std::istream& stream, std::uint64_t count) const
{
    const std::streamoff position = Tell(stream);
    // The first test keeps the difference from going negative before the cast. Comparing with the
    // remainder avoids a sum that could overflow.
    if (position > m_end || count > std::uint64_t(m_end - position)) FailInvalidFormat();
}

void DacsReadSession::Charge(std::uint64_t count)
{
    // Testing first keeps the unsigned budget from wrapping. It also limits sections that overlap
    // in the file, each of which would pass Require alone.
    if (count > m_budget) FailInvalidFormat();
    m_budget -= count;
}

boost::shared_ptr<IParameter> DacsReadSession::FindParameter(ParameterKind kind, std::streamoff position) const
{
    // The kind is part of the key, so one position read as two kinds gives two separate objects.
    auto found = m_parameters.find(std::make_pair(kind, position));
    return found == m_parameters.end() ? boost::shared_ptr<IParameter>() : found->second;
}

void DacsReadSession::KeepParameter(ParameterKind kind, std::streamoff position,
                                    const boost::shared_ptr<IParameter>& parameter)
{
    m_parameters[std::make_pair(kind, position)] = parameter;
}

}  // namespace dacs
}  // namespace imaging
}  // namespace base
