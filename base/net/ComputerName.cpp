#include "base/net/ComputerName.h"

#include <windows.h>

#include <boost/format.hpp>

#include <locale>
#include <memory>
#include <stdexcept>

namespace base {
namespace net {

namespace {

const DWORD ComputerNameBufferSize = 16;

}  // namespace

std::wstring GetComputerNameText()
{
    std::unique_ptr<wchar_t[]> buffer(new wchar_t[ComputerNameBufferSize]());
    DWORD size = ComputerNameBufferSize;
    if (!GetComputerNameW(buffer.get(), &size)) {
        boost::format message("Win32API GetComputerName%x", std::locale::classic());
        throw std::runtime_error((message % GetLastError()).str());
    }
    buffer[ComputerNameBufferSize - 1] = L'\0';
    return std::wstring(buffer.get());
}

}  // namespace net
}  // namespace base
