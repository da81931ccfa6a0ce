/*
 * Holds the settings of one page as plain values behind the read interface that the filters
 * receive. A stage can copy the configuration it is given, change the copy through the setters and
 * pass that on, leaving the caller's object alone.
 */
#pragma once

#include "inkforge/rasterfilter/IPageConfiguration.h"

namespace inkforge {
namespace rasterfilter {

class PageConfiguration : public IPageConfiguration {
public:
    PageConfiguration();
    // A copy read through the interface.
    explicit PageConfiguration(const IPageConfiguration& source);
    // Declared besides the interface constructor, because a constructor taking the base type does
    // not count as a copy constructor.
    PageConfiguration(const PageConfiguration& source) = default;
    PageConfiguration& operator=(const PageConfiguration& source) = default;
    ~PageConfiguration() override = default;

    std::uint32_t GetPageIndex() const override { return m_pageIndex; }
    std::int32_t GetDuplexMode() const override { return m_duplexMode; }
    bool IsBlankPage() const override { return m_blankPage; }
    void GetPaperInfo(PaperInfo* pPaperInfo) const override;
    // The one setter that belongs to the interface, so it can be called without knowing this
    // class.
    void SetMediaSizeId(std::int32_t mediaSizeId) override { m_mediaSizeId = mediaSizeId; }
    std::int32_t GetMediaSizeId() const override { return m_mediaSizeId; }

    // Zero-based. SetPageNumber ends here too, so an override sees both ways of setting the page:
    // number 3 arrives as index 2.
    virtual void SetPageIndex(std::uint32_t pageIndex) { m_pageIndex = pageIndex; }
    // The page number n is the index n - 1.
    virtual void SetPageNumber(std::uint32_t pageNumber) { SetPageIndex(pageNumber - 1); }
    virtual void SetDuplexMode(std::int32_t duplexMode) { m_duplexMode = duplexMode; }
    virtual void SetBlankPage(bool blankPage) { m_blankPage = blankPage; }
    virtual void SetPaperInfo(const PaperInfo* pPaperInfo);

private:
    void CopyFrom(const IPageConfiguration& source);

    std::uint32_t m_pageIndex;
    std::int32_t m_duplexMode;
    bool m_blankPage;
    PaperInfo m_paperInfo;
    std::int32_t m_mediaSizeId;
};

}  // namespace rasterfilter
}  // namespace inkforge
