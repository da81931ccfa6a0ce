#include "base/utility/SafeCoInit.h"

#include "base/exception/HresultError.h"

#include <objbase.h>

namespace base {
namespace utility {

SafeCoInit::SafeCoInit()
{
    HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (SUCCEEDED(hr))
        m_initialized = true;
    else if (hr != RPC_E_CHANGED_MODE)
        BASE_THROW_HR(hr);
}

SafeCoInit::~SafeCoInit()
{
    if (m_initialized) CoUninitialize();
}

}  // namespace utility
}  // namespace base
