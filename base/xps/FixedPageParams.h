#pragma once

#include <filterpipeline.h>
#include <xpsobjectmodel.h>

namespace base {
namespace xps {

// A box in 1/96 inch: left, top, right, bottom.
struct PageBox {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

struct PageSize {
    float width = 0;
    float height = 0;
};

// A pipeline fixed page as an object-model page, with its size, bleed box
// and content box.
class FixedPageParams {
public:
    // Converts the page; every failure: HresultError.
    explicit FixedPageParams(IFixedPage* pFixedPage);
    virtual ~FixedPageParams();
    FixedPageParams(const FixedPageParams&) = delete;
    FixedPageParams& operator=(const FixedPageParams&) = delete;

    virtual const PageSize& GetPageSize() const { return m_pageSize; }
    virtual const PageBox& GetBleedBox() const { return m_bleedBox; }
    virtual const PageBox& GetContentBox() const { return m_contentBox; }
    // The object-model page (owned by this object).
    IXpsOMPage* GetPage() const { return m_pPage; }

private:
    void ReadBoxes();

    IXpsOMPage* m_pPage;
    PageSize m_pageSize;
    PageBox m_bleedBox;
    PageBox m_contentBox;
};

}  // namespace xps
}  // namespace base
