#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace base {
namespace net {

// An IPv4 address, kept in network byte order as the socket address holds it.
class IPAddress {
public:
    static const int Decimal = 10;
    static const int LowerHex = 16;
    static const int UpperHex = 17;

    explicit IPAddress(std::uint32_t networkOrderValue);
    virtual ~IPAddress() = default;

    // The address of this computer: its name resolved through Windows Sockets.
    static std::unique_ptr<IPAddress> GetLocalHost();

    // The four octets in order, as decimal (10), lower-case (16) or upper-case
    // (17) hexadecimal numbers, the separator between them unless it is 0.
    virtual std::wstring ToString(int radix, wchar_t separator);
    virtual std::uint32_t GetValue() const;

private:
    std::uint32_t m_value;
    std::uint8_t m_octets[4];
    std::wstring m_text;
};

}  // namespace net
}  // namespace base
