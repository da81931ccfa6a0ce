#include "base/utility/SafeHGlobal.h"

#include "base/exception/ErrorText.h"
#include "base/logging/Log.h"

#include <algorithm>

namespace base {
namespace utility {

SafeHGlobal::SafeHGlobal(size_t bytes) : m_hGlobal(GlobalAlloc(GMEM_FIXED, bytes)), m_size(bytes)
{
    if (!m_hGlobal) BASE_THROW_HR(E_OUTOFMEMORY);
}

SafeHGlobal::~SafeHGlobal()
{
    if (m_hGlobal) GlobalFree(m_hGlobal);
}

// The platform's memory streams own their memory, so the bytes move into
// the stream and the block is freed here.
IStream* SafeHGlobal::DetachToStream()
{
    IStream* pStream = nullptr;
    BASE_THROW_IF_FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &pStream));
    HRESULT hr = S_OK;
    {
        HGlobalLock lock(m_hGlobal);
        const char* p = static_cast<const char*>(lock.Get());
        for (size_t done = 0; SUCCEEDED(hr) && done < m_size;) {
            ULONG chunk = ULONG(std::min<size_t>(m_size - done, 0x40000000));
            ULONG written = 0;
            hr = pStream->Write(p + done, chunk, &written);
            done += written;
            if (SUCCEEDED(hr) && written == 0) hr = STG_E_MEDIUMFULL;
        }
    }
    LARGE_INTEGER start;
    start.QuadPart = 0;
    if (SUCCEEDED(hr)) hr = pStream->Seek(start, STREAM_SEEK_SET, nullptr);
    if (FAILED(hr)) {
        pStream->Release();
        BASE_THROW_HR(hr);
    }
    GlobalFree(m_hGlobal);
    m_hGlobal = nullptr;
    return pStream;
}

HGlobalLock::HGlobalLock(HGLOBAL hGlobal) : m_hGlobal(hGlobal), m_pData(GlobalLock(hGlobal))
{
    if (!m_pData) {
        DWORD error = GetLastError();
        if (error != ERROR_SUCCESS) BASE_THROW_HR(HRESULT_FROM_WIN32(error));
    }
}

HGlobalLock::~HGlobalLock()
{
    SetLastError(ERROR_SUCCESS);
    if (!GlobalUnlock(m_hGlobal) && GetLastError() != ERROR_SUCCESS)
        base::logging::Log::WriteText(2, "GolablUnlock failed.");
}

}  // namespace utility
}  // namespace base
