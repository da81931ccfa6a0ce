// The next filter of a part filter under test: records the parts in send
// order and makes new parts in the host's part model.
#pragma once

#include "../foundation/Fakes.h"

#include "host/package/PackageWriter.h"
#include "host/parts/Parts.h"

#include <atlbase.h>

#include <functional>
#include <string>
#include <vector>

namespace fakes {

// The send methods all end in Keep, so sent is one list across the part kinds and a test can check
// the order between kinds, not just within one.
class Consumer : public Counted<IXpsDocumentConsumer> {
public:
    HRESULT STDMETHODCALLTYPE SendXpsUnknown(IUnknown* part) override { return Keep(host::package::SentKind::Unknown, part); }
    HRESULT STDMETHODCALLTYPE SendXpsDocument(IXpsDocument* part) override
    {
        return Keep(host::package::SentKind::XpsDocument, part);
    }
    HRESULT STDMETHODCALLTYPE SendFixedDocumentSequence(IFixedDocumentSequence* part) override
    {
        return Keep(host::package::SentKind::Sequence, part);
    }
    HRESULT STDMETHODCALLTYPE SendFixedDocument(IFixedDocument* part) override
    {
        return Keep(host::package::SentKind::Document, part);
    }
    HRESULT STDMETHODCALLTYPE SendFixedPage(IFixedPage* part) override
    {
        // Runs before the page is recorded, so a hook that looks at sent finds the earlier parts
        // but not this one. An unset hook is skipped because calling an empty std::function
        // throws.
        if (onPage) onPage();
        return Keep(host::package::SentKind::Page, part);
    }
    HRESULT STDMETHODCALLTYPE CloseSender() override
    {
        ++closes;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetNewEmptyPart(const wchar_t* uri, REFIID riid, void** part,
                                              IPrintWriteStream** stream) override
    {
        // Recorded as the filter passed it, before the failure check and before a slash is added,
        // so refused requests show up too.
        newParts.push_back(uri);
        if (failNewParts) return E_ACCESSDENIED;
        std::wstring name = uri;
        // "Pages/1.fpage" becomes "/Pages/1.fpage"; an empty name becomes "/".
        if (name.empty() || name[0] != L'/') name = L"/" + name;
        return host::parts::CreateEmptyPart(name, riid, host::parts::XpsFlavour::Microsoft, part, stream);
    }

    std::vector<host::package::SentPart> sent;
    std::vector<std::wstring> newParts;
    int closes = 0;
    bool failNewParts = false;
    std::function<void()> onPage;

private:
    HRESULT Keep(host::package::SentKind kind, IUnknown* part)
    {
        // The CComPtr takes its own reference, so a recorded part stays alive after the filter
        // releases it.
        sent.push_back({kind, CComPtr<IUnknown>(part)});
        return S_OK;
    }
};

}  // namespace fakes
