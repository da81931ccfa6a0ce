#include "base/xps/filterpipeline/CancelGate.h"

#include "base/exception/ErrorText.h"

#include <windows.h>

namespace base {
namespace xps {

CancelGate::Scope::Scope(CancelGate& gate) : m_gate(gate)
{
    m_gate.m_busy = true;
    if (!m_gate.m_stopped) return;
    m_gate.m_busy = false;
    BASE_THROW_HR(HRESULT_FROM_WIN32(ERROR_CANCELLED));
}

CancelGate::Scope::~Scope()
{
    m_gate.m_busy = false;
    if (!m_gate.m_stopped) return;
    try {
        m_gate.Release();
    } catch (...) {
        // What cannot be sent after a cancel is not reported.
    }
}

void CancelGate::Stop()
{
    m_stopped = true;
    if (!m_busy) Release();
}

void CancelGate::ThrowIfStopped() const
{
    if (m_stopped) BASE_THROW_HR(HRESULT_FROM_WIN32(ERROR_CANCELLED));
}

void CancelGate::Release()
{
    if (m_released.exchange(true)) return;
    if (m_release) m_release();
}

}  // namespace xps
}  // namespace base
