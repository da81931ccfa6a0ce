#pragma once

#include <filterpipeline.h>

namespace base {
namespace xps {

// Makes blank pages: a new part "/BlankPage_page__<n>.xaml" holding the
// source page's root with all its attributes and nothing inside, carrying the
// source's PrintTicket when it has one.
class BlankFixedPageCreator {
public:
    // The new page (also stored in *page) with one reference for the caller;
    // not sent. HresultError for a failing stream, part or ticket call.
    static IFixedPage* Create(IFixedPage** page, IXpsDocumentConsumer* consumer, IFixedPage* source);
};

}  // namespace xps
}  // namespace base
