// Hands a part filter a fixed list of parts, then nothing (or a failure).
#pragma once

#include "../foundation/Fakes.h"

#include <deque>

namespace fakes {

class Provider : public Counted<IXpsDocumentProvider> {
public:
    ~Provider() override
    {
        for (IUnknown* part : parts) part->Release();
    }
    HRESULT STDMETHODCALLTYPE GetXpsPart(IUnknown** part) override
    {
        *part = nullptr;
        if (parts.empty()) return endResult;
        *part = parts.front();
        parts.pop_front();
        return S_OK;
    }
    // Takes over the creation reference.
    void Add(IUnknown* part) { parts.push_back(part); }

    std::deque<IUnknown*> parts;
    HRESULT endResult = S_OK;
};

}  // namespace fakes
