// Small filter modules for the host's tests. TEST_FILTER_KIND selects what the
// module's one filter does:
//   1 passes bytes on, 2 passes parts on, 3 fails with E_ACCESSDENIED,
//   4 reads its input and then waits until it is shut down,
//   5 passes parts on and adds a blank page after each document's pages.
#include <filterpipeline.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

// Builds a loadable module whose class factory hands out one pipeline filter, its behaviour fixed
// at compile time by TEST_FILTER_KIND. A caller gets the factory from DllGetClassObject, creates
// the filter, and must give it the three host interfaces through InitializeFilter before
// StartOperation uses them. StartOperation does the chosen work on the calling thread, while
// ShutdownOperation can come from another thread and wakes a waiting filter through a flag guarded
// by a mutex. Filters and factories both count themselves in g_locks, which DllCanUnloadNow reads.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::atomic<long> g_locks{0};

// Owns one COM reference and releases it at the end of the scope, so the early returns below need
// no cleanup.
template <class T>
struct Holder {
    T* p = nullptr;
    ~Holder() { Reset(); }
    void Reset()
    {
        if (p) p->Release();
        p = nullptr;
    }
    // Gives out the raw slot for a call to fill and does not release what it holds, so the holder
    // must be empty at that point.
    T** operator&() { return &p; }
    T* operator->() const { return p; }
};

class TestFilter final : public IPrintPipelineFilter {
public:
    TestFilter() { ++g_locks; }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid != IID_IUnknown && riid != IID_IPrintPipelineFilter) return E_NOINTERFACE;
        *ppv = static_cast<IPrintPipelineFilter*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local because the object may be gone after the delete.
        ULONG left = --m_refs;
        if (!left) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE InitializeFilter(IInterFilterCommunicator* communicator, IPrintPipelinePropertyBag* bag,
                                               IPrintPipelineManagerControl* control) override
    {
        if (!communicator || !bag || !control) return E_FAIL;
        // These references belong to the filter from here on. The destructor drops them, also when
        // the property lookup below fails.
        communicator->AddRef();
        bag->AddRef();
        control->AddRef();
        m_communicator = communicator;
        m_bag = bag;
        m_control = control;
        VARIANT handle;
        handle.vt = VT_EMPTY;
        // The host must give every filter the printer's handle.
        return m_bag->GetProperty(L"PrinterHandle", &handle);
    }
    HRESULT STDMETHODCALLTYPE ShutdownOperation() override
    {
        {
            // The flag changes under the mutex so that a waiter cannot test it, miss the
            // notification and then sleep for good.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_shutdown = true;
        }
        m_changed.notify_all();
        return m_control ? m_control->FilterFinished() : S_OK;
    }
    HRESULT STDMETHODCALLTYPE StartOperation() override
    {
        HRESULT hr = Run();
        // A failure is also reported to the pipeline's manager, with the same code that is
        // returned.
        if (FAILED(hr)) m_control->RequestShutdown(hr, nullptr);
        return hr;
    }

private:
    // Private, so that the filter ends only through Release.
    ~TestFilter()
    {
        if (m_communicator) m_communicator->Release();
        if (m_bag) m_bag->Release();
        if (m_control) m_control->Release();
        --g_locks;
    }

    HRESULT Run()
    {
        switch (TEST_FILTER_KIND) {
        case 1: return PassBytes();
        case 2: return PassParts(false);
        case 3: return E_ACCESSDENIED;
        case 4: return WaitForShutdown();
        default: return PassParts(true);
        }
    }

    HRESULT PassBytes()
    {
        Holder<IPrintReadStream> reader;
        Holder<IPrintWriteStream> writer;
        HRESULT hr = m_communicator->RequestReader(reinterpret_cast<void**>(&reader));
        if (SUCCEEDED(hr)) hr = m_communicator->RequestWriter(reinterpret_cast<void**>(&writer));
        if (FAILED(hr)) return hr;
        std::vector<char> buffer(7000);  // an odd size, so chunks never line up
        for (;;) {
            ULONG read = 0;
            BOOL endOfFile = FALSE;
            // Data can arrive together with the end-of-file flag, so the chunk is written before
            // the flag is tested. With full reads, 15000 bytes pass as 7000, 7000 and 1000.
            hr = reader->ReadBytes(buffer.data(), ULONG(buffer.size()), &read, &endOfFile);
            if (FAILED(hr)) return hr;
            ULONG written = 0;
            if (read) hr = writer->WriteBytes(buffer.data(), read, &written);
            if (FAILED(hr)) return hr;
            if (endOfFile) break;
        }
        writer->Close();
        return S_OK;
    }

    HRESULT PassParts(bool addBlankPages)
    {
        Holder<IXpsDocumentProvider> reader;
        Holder<IXpsDocumentConsumer> writer;
        HRESULT hr = m_communicator->RequestReader(reinterpret_cast<void**>(&reader));
        if (SUCCEEDED(hr)) hr = m_communicator->RequestWriter(reinterpret_cast<void**>(&writer));
        if (FAILED(hr)) return hr;
        Holder<IFixedPage> lastPage;
        for (;;) {
            Holder<IUnknown> part;
            hr = reader->GetXpsPart(&part);
            if (FAILED(hr)) return hr;
            // Success with a null part marks the end of the input.
            if (!part.p) break;
            Holder<IFixedPage> page;
            Holder<IFixedDocument> document;
            Holder<IFixedDocumentSequence> sequence;
            Holder<IXpsDocument> xps;
            // The part's type is found by asking for each interface in turn. A part that matches
            // none is still sent on, as unknown, so it is not lost.
            if (SUCCEEDED(part->QueryInterface(IID_IFixedPage, reinterpret_cast<void**>(&page)))) {
                hr = writer->SendFixedPage(page.p);
                // The loop's own holder still has a reference to the new page, so dropping the
                // previous one first is harmless. The AddRef gives lastPage a reference that
                // outlives this round.
                lastPage.Reset();
                page->AddRef();
                lastPage.p = page.p;
            } else if (SUCCEEDED(part->QueryInterface(IID_IFixedDocument, reinterpret_cast<void**>(&document)))) {
                // A document's end shows only when the next document arrives, so the extra page
                // goes out just before that one. Parts D1 P1 P2 D2 P3 become D1 P1 P2 blank D2 P3
                // blank, the last blank coming from the call after the loop.
                if (addBlankPages) hr = AddBlankPage(writer.p, lastPage.p);
                if (SUCCEEDED(hr)) hr = writer->SendFixedDocument(document.p);
            } else if (SUCCEEDED(part->QueryInterface(IID_IFixedDocumentSequence, reinterpret_cast<void**>(&sequence)))) {
                hr = writer->SendFixedDocumentSequence(sequence.p);
            } else if (SUCCEEDED(part->QueryInterface(IID_IXpsDocument, reinterpret_cast<void**>(&xps)))) {
                hr = writer->SendXpsDocument(xps.p);
            } else {
                hr = writer->SendXpsUnknown(part.p);
            }
            if (FAILED(hr)) return hr;
        }
        if (addBlankPages) hr = AddBlankPage(writer.p, lastPage.p);
        if (FAILED(hr)) return hr;
        return writer->CloseSender();
    }

    // A copy of the page's markup under a blank-page name, with its resources.
    HRESULT AddBlankPage(IXpsDocumentConsumer* writer, IFixedPage* source)
    {
        // No page has passed yet, as when the first document arrives, so there is nothing to copy.
        if (!source) return S_OK;
        // Shared by all filters in this module, so that part names stay distinct: the first is
        // /BlankPage_page__1.xaml.
        static std::atomic<unsigned> counter{0};
        wchar_t name[64];
        swprintf(name, 64, L"/BlankPage_page__%u.xaml", ++counter);
        Holder<IFixedPage> page;
        Holder<IPrintWriteStream> stream;
        HRESULT hr = writer->GetNewEmptyPart(name, IID_IFixedPage, reinterpret_cast<void**>(&page), &stream);
        if (FAILED(hr)) return hr;
        Holder<IPrintReadStream> content;
        hr = source->GetStream(&content);
        if (FAILED(hr)) return hr;
        char buffer[4096];
        for (BOOL endOfFile = FALSE; !endOfFile;) {
            ULONG read = 0, written = 0;
            hr = content->ReadBytes(buffer, sizeof buffer, &read, &endOfFile);
            if (SUCCEEDED(hr) && read) hr = stream->WriteBytes(buffer, read, &written);
            if (FAILED(hr)) return hr;
        }
        stream->Close();
        Holder<IXpsPartIterator> resources;
        hr = source->GetXpsPartIterator(&resources);
        if (FAILED(hr)) return hr;
        // The new page is given the same resource parts as the source, since the copied markup
        // refers to them.
        for (resources->Reset(); !resources->IsDone(); resources->Next()) {
            BSTR uri = nullptr;
            Holder<IUnknown> resource;
            hr = resources->Current(&uri, &resource);
            // Freed before the result is checked, so a failure does not leak it; SysFreeString
            // accepts null.
            SysFreeString(uri);
            if (SUCCEEDED(hr)) hr = page->SetPagePart(resource.p);
            if (FAILED(hr)) return hr;
        }
        return writer->SendFixedPage(page.p);
    }

    // Asks for the reader but takes no bytes from it, then holds it until shutdown. The wait lets
    // go of the mutex, so ShutdownOperation can set the flag; if it was set earlier, the wait ends
    // at once. The failure code returned makes StartOperation request a shutdown too.
    HRESULT WaitForShutdown()
    {
        Holder<IPrintReadStream> reader;
        HRESULT hr = m_communicator->RequestReader(reinterpret_cast<void**>(&reader));
        if (FAILED(hr)) return hr;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_shutdown; });
        return HRESULT_FROM_WIN32(ERROR_CANCELLED);
    }

    // Starts at one, the creator's own reference.
    std::atomic<ULONG> m_refs{1};
    IInterFilterCommunicator* m_communicator = nullptr;
    IPrintPipelinePropertyBag* m_bag = nullptr;
    IPrintPipelineManagerControl* m_control = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_shutdown = false;
};

class Factory final : public IClassFactory {
public:
    Factory() { ++g_locks; }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
        *ppv = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        ULONG left = --m_refs;
        if (!left) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (outer) return CLASS_E_NOAGGREGATION;
        TestFilter* filter = new TestFilter();
        HRESULT hr = filter->QueryInterface(riid, ppv);
        // Drops the creator's reference. If the query succeeded, the caller's reference keeps the
        // filter alive; if it failed, this deletes the filter.
        filter->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    ~Factory() { --g_locks; }
    std::atomic<ULONG> m_refs{1};
};

// Set by the build, so each build of the module answers to its own class ID.
const CLSID kClassId = platform::GuidFromString(TEST_FILTER_CLSID);

}  // namespace

EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (clsid != kClassId) return CLASS_E_CLASSNOTAVAILABLE;
    Factory* factory = new Factory();
    HRESULT hr = factory->QueryInterface(riid, ppv);
    factory->Release();
    return hr;
}

EXPORT HRESULT DllCanUnloadNow()
{
    // S_FALSE keeps the module loaded while a filter or factory is alive, as their code lies in
    // it.
    return g_locks == 0 ? S_OK : S_FALSE;
}
