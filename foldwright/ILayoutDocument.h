#pragma once

#include <filterpipeline.h>

namespace foldwright {

// A document that imposes source pages onto new sheets.
class ILayoutDocument {
public:
    virtual HRESULT AddPage(IFixedPage* page) = 0;
    virtual ~ILayoutDocument() = default;
};

}  // namespace foldwright
