#include "base/xps/XpsUtility.h"

#include "base/exception/ErrorText.h"

#include <boost/format.hpp>

#include <oleauto.h>

namespace base {
namespace xps {

namespace {

// The process-wide part counter; the first part gets 1.
LONG volatile g_partCounter = 0;

}  // namespace

std::wstring XpsUtility::MakePartName(const std::wstring& prefix, unsigned int number)
{
    return (boost::wformat(L"%s_%u.xaml") % prefix % number).str();
}

void XpsUtility::NewFixedPagePart(const std::wstring& prefix, IXpsDocumentConsumer* consumer, IFixedPage** page,
                                  IPrintWriteStream** writeStream)
{
    if (!consumer || !page || !writeStream) BASE_THROW(std::invalid_argument, "consumer, page or writeStream is null.");
    unsigned int number = unsigned(InterlockedIncrement(&g_partCounter));
    std::wstring name = MakePartName(prefix, number);
    BASE_THROW_IF_FAILED(
        consumer->GetNewEmptyPart(name.c_str(), __uuidof(IFixedPage), reinterpret_cast<void**>(page), writeStream));
}

HRESULT XpsUtility::CopyPageParts(IFixedPage* source, IFixedPage* target)
{
    if (!source || !target) return E_POINTER;
    IXpsPartIterator* iterator = nullptr;
    HRESULT hr = source->GetXpsPartIterator(&iterator);
    if (FAILED(hr)) return hr;
    if (!iterator) return E_POINTER;
    iterator->Reset();
    while (SUCCEEDED(hr) && !iterator->IsDone()) {
        BSTR name = nullptr;
        IUnknown* part = nullptr;
        hr = iterator->Current(&name, &part);
        if (SUCCEEDED(hr)) hr = target->SetPagePart(part);
        if (SUCCEEDED(hr)) iterator->Next();
        if (part) part->Release();
        SysFreeString(name);
    }
    iterator->Release();
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CopyPageParts(IFixedPage* source, IFixedPage* target)
{
    return XpsUtility::CopyPageParts(source, target);
}

}  // namespace xps
}  // namespace base
