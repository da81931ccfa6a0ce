#pragma once

#include "inkforge/rasterfilter/IBrixConfiguration.h"
#include "inkforge/rasterfilter/IRasterFilter.h"
#include "inkforge/rasterfilter/PageRecordStore.h"

#include <cstdint>
#include <ostream>
#include <streambuf>

namespace inkforge {
namespace rasterfilter {

// The last link of the chain: writes the Brix job record at the start of the
// document, a page record followed by the page's data for every page, and the
// job end. A failed write of the stream makes the operation answer false.
class BrixRasterFilter : public IRasterFilter {
public:
    // Neither the stream nor the configuration is owned; both must outlive
    // the filter.
    BrixRasterFilter(std::ostream& output, const IBrixConfiguration& configuration);
    ~BrixRasterFilter() override = default;

    bool StartDocument() override;
    bool StartPage(base::imaging::IRasterInformation* pInformation,
                   IPageConfiguration* pPageConfiguration) override;
    bool WriteRasterBlock(base::imaging::IRasterImage* pImage) override;
    bool EndPage() override;
    bool EndDocument() override;

    // While a store is set, every page record written (from its start to its
    // page end) is also kept there; null stops it. The store is not owned.
    void RecordPagesTo(PageRecordStore* pStore);
    // Writes the kept record index again as the page with the page number;
    // a two-sided record takes the side of its new number. false when the
    // store could not be read or the stream refused a byte.
    bool WriteRecordedPage(const PageRecordStore& store, size_t index, std::uint32_t pageNumber);
    // Whether a page record was started and not ended: the stream cannot end
    // before it.
    bool IsPageOpen() const { return m_pageOpen; }

private:
    // Passes every byte to the output's buffer at once and, while a store is
    // set, to the store.
    class TeeBuffer : public std::streambuf {
    public:
        explicit TeeBuffer(std::streambuf* pTarget) : m_pTarget(pTarget) {}
        void SetStore(PageRecordStore* pStore) { m_pStore = pStore; }
        PageRecordStore* GetStore() const { return m_pStore; }

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* data, std::streamsize size) override;
        int sync() override { return m_pTarget->pubsync(); }

    private:
        std::streambuf* m_pTarget;
        PageRecordStore* m_pStore = nullptr;
    };

    // The writes of this link see the output's failures and the other way round.
    bool Begin();
    bool Finish(bool result);

    void WriteJobRecord();
    // false for a tray code the record cannot carry.
    bool WritePageRecord(const base::imaging::IRasterInformation& information,
                         const IPageConfiguration& pageConfiguration);
    void WritePaperAttributes(const PaperInfo& paper, std::int32_t mediaSizeId);
    void WriteImageAttributes(const base::imaging::IRasterInformation& information);
    void WriteDataLength(std::uint32_t length);
    void WriteAttribute8(std::uint8_t id, std::uint8_t value);

    std::ostream& m_output;
    TeeBuffer m_tee;
    std::ostream m_out;
    const IBrixConfiguration& m_configuration;
    std::uint64_t m_remaining;
    bool m_pageOpen = false;
};

// Writes the kept record index to the stream as the page with the page
// number (see BrixRasterFilter::WriteRecordedPage); false when the store could
// not be read, the record is not a page record or the stream refused a byte.
bool WriteRecordedPage(std::ostream& output, const PageRecordStore& store, size_t index, std::uint32_t pageNumber);

}  // namespace rasterfilter
}  // namespace inkforge
