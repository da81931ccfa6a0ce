#pragma once

#include "base/xps/FixedPageParams.h"

#include <filterpipeline.h>

namespace foldwright {

// A document that imposes source pages onto new sheets.
class ILayoutDocument {
public:
    // ticketSize: the size the page's PrintTicket gives, for a page whose
    // markup names none.
    virtual HRESULT AddPage(IFixedPage* page, const base::xps::PageSize& ticketSize) = 0;
    virtual ~ILayoutDocument() = default;
};

}  // namespace foldwright
