// A pipeline fixed page read as the object model would hold it once the
// renderer has made its object-model page: so that the service can load a
// page the renderer is about to take before it asks.
#pragma once

#include "ObjectModel.h"

#include <filterpipeline.h>

namespace platform {
namespace xps {

// The page's name, markup and resources (fonts, images, colour profiles,
// then dictionaries, each kind in the page's order) with the content types
// the object model gives them; false when any of it cannot be read or a
// resource is of a kind the object model refuses.
bool ReadFixedPageContent(IFixedPage* page, PageContent& content);

// Whether two pages would make the same package for the renderer.
bool SameContent(const PageContent& a, const PageContent& b);

}  // namespace xps
}  // namespace platform
