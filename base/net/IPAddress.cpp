#include "base/net/IPAddress.h"

#include "base/exception/ErrorText.h"
#include "base/net/ComputerName.h"
#include "base/net/WsaWrapper.h"

#include <boost/format.hpp>

#include <cstring>
#include <locale>
#include <stdexcept>

namespace base {
namespace net {

namespace {

const wchar_t* OctetFormat(int radix)
{
    switch (radix) {
    case IPAddress::Decimal: return L"%d";
    case IPAddress::LowerHex: return L"%x";
    case IPAddress::UpperHex: return L"%X";
    default: BASE_THROW(std::invalid_argument, "undefined radix id.");
    }
}

}  // namespace

IPAddress::IPAddress(std::uint32_t networkOrderValue) : m_value(networkOrderValue)
{
    std::memcpy(m_octets, &m_value, sizeof m_octets);
}

std::unique_ptr<IPAddress> IPAddress::GetLocalHost()
{
    WsaWrapper wsa;
    std::wstring name = GetComputerNameText();
    const sockaddr_in& address = wsa.GetAddrInfo(name.c_str());
    return std::unique_ptr<IPAddress>(new IPAddress(address.sin_addr.s_addr));
}

std::wstring IPAddress::ToString(int radix, wchar_t separator)
{
    const wchar_t* format = OctetFormat(radix);
    std::wstring text;
    for (size_t i = 0; i < sizeof m_octets; ++i) {
        if (i > 0 && separator != L'\0') text += separator;
        text += (boost::wformat(format, std::locale::classic()) % unsigned(m_octets[i])).str();
    }
    m_text = text;
    return m_text;
}

std::uint32_t IPAddress::GetValue() const
{
    return m_value;
}

}  // namespace net
}  // namespace base
