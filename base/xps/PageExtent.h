#pragma once

#include "base/xps/FixedPageParams.h"
#include "base/xps/FixedPageSaxHandlerBase.h"
#include "base/xps/printschema/MediaSizeSchema.h"

namespace base {
namespace xps {

// The size a page's PrintTicket gives it: the media in 1/96 inch, turned
// for a landscape orientation option (Landscape, ReverseLandscape).
PageSize TicketPageSize(const printschema::MediaSize& media, int orientationOption);

// The size of a page root (map of CollectAttributes): its Width and Height;
// an absent or non-positive one is taken from the ticket's size. A page that
// ends up without a positive size cannot be placed: std::runtime_error.
PageSize ResolvePageSize(const AttributeMap& root, const PageSize& ticketSize);

}  // namespace xps
}  // namespace base
