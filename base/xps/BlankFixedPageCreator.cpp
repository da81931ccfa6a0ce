/*
 * Builds a blank page from a source page: it opens the source's stream, has a new part made, runs
 * FixedPageContentRemover from one to the other and then copies the print ticket. References sit
 * in Released holders, so an exception at any step gives them back and leaves *page null.
 */
#include "base/xps/BlankFixedPageCreator.h"

#include "base/exception/ErrorText.h"
#include "base/xps/FixedPageContentRemover.h"
#include "base/xps/XpsUtility.h"

namespace base {
namespace xps {

namespace {

template <class T>
struct Released {
    T* p = nullptr;
    ~Released()
    {
        if (p) p->Release();
    }
};

}  // namespace

IFixedPage* BlankFixedPageCreator::Create(IFixedPage** page, IXpsDocumentConsumer* consumer, IFixedPage* source)
{
    if (!page || !source) BASE_THROW(std::invalid_argument, "page or source is null.");
    *page = nullptr;
    Released<IPrintReadStream> sourceStream;
    BASE_THROW_IF_FAILED(source->GetStream(&sourceStream.p));
    Released<IFixedPage> blank;
    Released<IPrintWriteStream> writeStream;
    XpsUtility::NewFixedPagePart(L"/BlankPage_page_", consumer, &blank.p, &writeStream.p);
    FixedPageContentRemover(sourceStream.p, writeStream.p).Convert();
    Released<IPartPrintTicket> ticket;
    HRESULT hr = source->GetPrintTicket(&ticket.p);
    if (hr != HRESULT_FROM_WIN32(ERROR_NOT_FOUND) && SUCCEEDED(hr) && ticket.p)
        BASE_THROW_IF_FAILED(blank.p->SetPrintTicket(ticket.p));
    *page = blank.p;
    // The reference now belongs to the caller; without this line the holder would release it on
    // return.
    blank.p = nullptr;
    return *page;
}

}  // namespace xps
}  // namespace base
