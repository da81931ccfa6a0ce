#pragma once

#include "base/utility/UnknownBase.h"

#include <xpsrassvc.h>

namespace inkforge {

// Tells the rasterization service, between bands, whether the job still runs;
// cancelling the job clears it from any thread.
class FilterLiveness : public base::utility::UnknownBase<IXpsRasterizerNotificationCallback> {
public:
    HRESULT STDMETHODCALLTYPE Continue() override
    {
        return InterlockedCompareExchange(&m_alive, 0, 0) != 0 ? S_OK : HRESULT_FROM_WIN32(ERROR_PRINT_CANCELLED);
    }
    void Cancel() { InterlockedExchange(&m_alive, 0); }

private:
    LONG volatile m_alive = 1;
};

}  // namespace inkforge
