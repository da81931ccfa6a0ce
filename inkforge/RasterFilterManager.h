#pragma once

#include "base/print/JobInfo.h"
#include "base/utility/DriverInfo.h"
#include "base/xps/io/OutPrintStreamBase.h"
#include "inkforge/PrintTicketParams.h"
#include "inkforge/RasterFilterConfigManager.h"
#include "inkforge/XpsToRasterFilter.h"
#include "inkforge/XpsToRasterFilterCom.h"
#include "inkforge/rasterfilter/BlankPageRasterFilter.h"
#include "inkforge/rasterfilter/BrixRasterFilter.h"
#include "inkforge/rasterfilter/CopyRasterFilter.h"
#include "inkforge/rasterfilter/DocumentOutputBuffer.h"
#include "inkforge/rasterfilter/DlutRasterFilter.h"
#include "inkforge/rasterfilter/PjlRasterFilter.h"

#include <filterpipeline.h>
#include <xpsrassvc.h>

#include <memory>
#include <ostream>
#include <string>

namespace inkforge {

// Owns the configurations of one job and the links of the current fixed
// document's chain: head -> blank pages -> copy -> colour -> compression ->
// PJL -> Brix -> the document's output (which holds its opening back until a
// page follows) -> byte sink over the pipeline's write stream.
class RasterFilterManager {
public:
    RasterFilterManager();
    virtual ~RasterFilterManager();
    RasterFilterManager(const RasterFilterManager&) = delete;
    RasterFilterManager& operator=(const RasterFilterManager&) = delete;

    // Refreshes every configuration from the settings; the links read them
    // when they next write.
    virtual void SetUp(const base::utility::DriverInfo& driverInfo, const base::print::JobInfo& jobInfo,
                       const PrintTicketParams& params);
    // Build a new chain; the head stays the manager's and is valid until the
    // next chain is built.
    virtual XpsToRasterFilter* CreateXpsToRasterFilter(IPrintPipelinePropertyBag* pPropertyBag,
                                                       IPrintWriteStream* pWriteStream,
                                                       IXpsRasterizerNotificationCallback* pLiveness);
    virtual XpsToRasterFilterCom* CreateXpsToRasterFilterCom(IPrintPipelinePropertyBag* pPropertyBag,
                                                             IPrintWriteStream* pWriteStream,
                                                             IXpsRasterizerNotificationCallback* pLiveness);

    const RasterFilterConfigManager& GetConfigurations() const { return *m_pConfigurations; }
    // Links of the current chain; null before the first chain is built.
    rasterfilter::BlankPageRasterFilter* GetBlankPageRasterFilter() const { return m_pBlankPageRasterFilter.get(); }
    rasterfilter::BrixRasterFilter* GetBrixRasterFilter() const { return m_pBrixRasterFilter.get(); }
    // Hands what the chain wrote to the write stream; false when the stream
    // refused any of it since the chain was built.
    bool FlushOutput();

    // The chain's document has written its opening (StartDocument): it goes
    // out with the first page record.
    void OpeningWritten();
    // Whether a page record of the chain's document went out.
    bool HasPages() const;
    // The chain's document has no pages: its opening and its end are dropped.
    void DropDocument();
    // The PJL header and Brix job record of the chain's document as sent.
    std::string GetOpening() const;
    // While set, the chain's bytes that go out are also appended to the text;
    // null ends it.
    void CaptureOutputTo(std::string* pCapture);
    // Ends the chain's document after its last whole page record, past the
    // links above the PJL stage (which may hold part of a page): the Brix
    // job end and the PJL trailer. false when a page record is open or the
    // stream refused a byte.
    bool EndDocumentAfterLastPage();
    // Written straight to the write stream, past every chain: bytes kept from
    // an earlier document, and a kept page record as the page with the number.
    bool WriteOutput(const std::string& bytes);
    bool WriteRecordedPage(const rasterfilter::PageRecordStore& store, size_t index, std::uint32_t pageNumber);

private:
    // The links from the byte sink up to the one after the head; returns that one.
    rasterfilter::IRasterFilter* CreateChainBelowHead(IPrintWriteStream* pWriteStream);

    std::shared_ptr<rasterfilter::BrixRasterFilter> m_pBrixRasterFilter;
    std::shared_ptr<rasterfilter::PjlRasterFilter> m_pPjlRasterFilter;
    std::shared_ptr<rasterfilter::IRasterFilter> m_pCompressRasterFilter;
    std::shared_ptr<rasterfilter::DlutRasterFilter> m_pDlutRasterFilter;
    std::shared_ptr<rasterfilter::CopyRasterFilter> m_pCopyRasterFilter;
    std::shared_ptr<rasterfilter::BlankPageRasterFilter> m_pBlankPageRasterFilter;
    std::shared_ptr<RasterFilterConfigManager> m_pConfigurations;
    std::shared_ptr<XpsToRasterFilter> m_pXpsToRasterFilter;
    std::shared_ptr<XpsToRasterFilterCom> m_pXpsToRasterFilterCom;
    std::shared_ptr<base::xps::io::OutPrintStreamBase<char>> m_pOutputStream;
    std::unique_ptr<rasterfilter::DocumentOutputBuffer> m_pDocumentBuffer;
    std::unique_ptr<std::ostream> m_pDocumentStream;
};

}  // namespace inkforge
