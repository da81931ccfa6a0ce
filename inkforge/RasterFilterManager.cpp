/*
 * Builds the filter chain of a document from the byte sink upwards and runs the output operations
 * on it. SetUp refreshes the configurations, CreateChainBelowHead replaces the old links, and the
 * two public Create methods put their own head on top. Chain output passes through the document
 * stream and its buffer to the sink, while WriteOutput and WriteRecordedPage go to the sink
 * directly. Links are built with plain pointers or references to what lies below them, so the
 * order of building and release matters.
 */
#include "inkforge/RasterFilterManager.h"

#include "inkforge/rasterfilter/CompressFilterFactory.h"

namespace inkforge {

// The configurations are created once and later updated in place, so the addresses given to the
// links stay valid from chain to chain.
RasterFilterManager::RasterFilterManager() : m_pConfigurations(std::make_shared<RasterFilterConfigManager>()) {}

// The explicit resets are needed because members are destroyed in reverse order of declaration,
// which would free the document stream, its buffer and the sink before the links. The
// configurations are not reset here and so go after every link.
RasterFilterManager::~RasterFilterManager()
{
    // From the head down to the sink, so no link outlives what it writes to.
    m_pXpsToRasterFilterCom.reset();
    m_pXpsToRasterFilter.reset();
    m_pBlankPageRasterFilter.reset();
    m_pCopyRasterFilter.reset();
    m_pDlutRasterFilter.reset();
    m_pCompressRasterFilter.reset();
    m_pPjlRasterFilter.reset();
    m_pBrixRasterFilter.reset();
    m_pDocumentStream.reset();
    m_pDocumentBuffer.reset();
    m_pOutputStream.reset();
}

// Rebuilds no link. The compression factory gets its configuration as it stands when a chain is
// built, so call this before creating the chain that is to follow new settings.
void RasterFilterManager::SetUp(const base::utility::DriverInfo& driverInfo, const base::print::JobInfo& jobInfo,
                                const PrintTicketParams& params)
{
    RasterFilterConfigManager& configurations = *m_pConfigurations;
    configurations.brixConfiguration.SetUp(params);
    configurations.cstConfiguration.SetUp(params);
    configurations.compressConfiguration.SetUp(params);
    configurations.pjlConfiguration.SetUp(jobInfo, params);
    configurations.rasDlutParameterBridge.SetUp(driverInfo, params);
}

// Releases both kinds of head, so at most one exists once the caller has added its own. Pointers
// to links obtained earlier are invalid after this call.
rasterfilter::IRasterFilter* RasterFilterManager::CreateChainBelowHead(IPrintWriteStream* pWriteStream)
{
    // The previous chain goes first, head down, before its sink is replaced.
    m_pXpsToRasterFilterCom.reset();
    m_pXpsToRasterFilter.reset();
    m_pBlankPageRasterFilter.reset();
    m_pCopyRasterFilter.reset();
    m_pDlutRasterFilter.reset();
    m_pCompressRasterFilter.reset();
    m_pPjlRasterFilter.reset();
    m_pBrixRasterFilter.reset();
    m_pDocumentStream.reset();
    m_pDocumentBuffer.reset();
    RasterFilterConfigManager& configurations = *m_pConfigurations;
    m_pOutputStream = std::make_shared<base::xps::io::OutPrintStreamBase<char>>(pWriteStream);
    // The buffer writes into the sink's stream buffer and the document stream writes into the
    // buffer, so the three must be created in this order.
    m_pDocumentBuffer = std::make_unique<rasterfilter::DocumentOutputBuffer>(m_pOutputStream->rdbuf());
    m_pDocumentStream = std::make_unique<std::ostream>(m_pDocumentBuffer.get());
    m_pBrixRasterFilter =
        std::make_shared<rasterfilter::BrixRasterFilter>(*m_pDocumentStream, configurations.brixConfiguration);
    // PJL and Brix links get the same stream, so what either writes joins one sequence of bytes.
    m_pPjlRasterFilter = std::make_shared<rasterfilter::PjlRasterFilter>(m_pBrixRasterFilter.get(), *m_pDocumentStream,
                                                                         configurations.pjlConfiguration);
    m_pCompressRasterFilter =
        rasterfilter::CreateCompressFilter(configurations.compressConfiguration, m_pPjlRasterFilter.get());
    m_pDlutRasterFilter = std::make_shared<rasterfilter::DlutRasterFilter>(
        m_pCompressRasterFilter.get(), &configurations.rasDlutParameterBridge, &configurations.cstConfiguration);
    m_pCopyRasterFilter = std::make_shared<rasterfilter::CopyRasterFilter>(m_pDlutRasterFilter.get());
    m_pBlankPageRasterFilter = std::make_shared<rasterfilter::BlankPageRasterFilter>(m_pCopyRasterFilter.get());
    return m_pBlankPageRasterFilter.get();
}

bool RasterFilterManager::FlushOutput()
{
    if (!m_pOutputStream) return true;
    // The upper stream is flushed first, because what it passes down must reach the sink before
    // the sink is flushed. Error bits of a stream stay set until cleared, so the check below also
    // covers earlier writes.
    m_pDocumentStream->flush();
    m_pOutputStream->flush();
    return m_pDocumentStream->good() && m_pOutputStream->good();
}

// This method and the next four tolerate a manager without a chain: they do nothing, or answer
// false or an empty string.
void RasterFilterManager::OpeningWritten()
{
    if (m_pDocumentBuffer) m_pDocumentBuffer->OpeningWritten();
}

bool RasterFilterManager::HasPages() const
{
    return m_pDocumentBuffer && m_pDocumentBuffer->HasPages();
}

void RasterFilterManager::DropDocument()
{
    if (m_pDocumentBuffer) m_pDocumentBuffer->DropDocument();
}

std::string RasterFilterManager::GetOpening() const
{
    return m_pDocumentBuffer ? m_pDocumentBuffer->GetOpening() : std::string();
}

void RasterFilterManager::CaptureOutputTo(std::string* pCapture)
{
    if (m_pDocumentBuffer) m_pDocumentBuffer->CaptureTo(pCapture);
}

bool RasterFilterManager::EndDocumentAfterLastPage()
{
    // Testing the PJL link covers the Brix link too, since both are created and released together.
    if (!m_pPjlRasterFilter || m_pBrixRasterFilter->IsPageOpen()) return false;
    const bool ended = m_pPjlRasterFilter->EndDocument();
    // FlushOutput stands first so that it runs even when EndDocument reported failure.
    return FlushOutput() && ended;
}

// Needs a chain, because the sink belongs to the latest one. Bytes that the document buffer still
// holds back are not sent ahead of these.
bool RasterFilterManager::WriteOutput(const std::string& bytes)
{
    if (!m_pOutputStream) return false;
    m_pOutputStream->write(bytes.data(), std::streamsize(bytes.size()));
    return m_pOutputStream->good();
}

bool RasterFilterManager::WriteRecordedPage(const rasterfilter::PageRecordStore& store, size_t index,
                                            std::uint32_t pageNumber)
{
    // The qualifier selects the free function; the bare name would find this member.
    return m_pOutputStream && rasterfilter::WriteRecordedPage(*m_pOutputStream, store, index, pageNumber);
}

XpsToRasterFilter* RasterFilterManager::CreateXpsToRasterFilter(IPrintPipelinePropertyBag* pPropertyBag,
                                                                IPrintWriteStream* pWriteStream,
                                                                IXpsRasterizerNotificationCallback* pLiveness)
{
    // The lower links come first because the head is constructed with a pointer to the topmost of
    // them.
    rasterfilter::IRasterFilter* next = CreateChainBelowHead(pWriteStream);
    m_pXpsToRasterFilter = std::make_shared<XpsToRasterFilter>(next, pPropertyBag, pLiveness);
    return m_pXpsToRasterFilter.get();
}

XpsToRasterFilterCom* RasterFilterManager::CreateXpsToRasterFilterCom(IPrintPipelinePropertyBag*,
                                                                      IPrintWriteStream* pWriteStream,
                                                                      IXpsRasterizerNotificationCallback* pLiveness)
{
    rasterfilter::IRasterFilter* next = CreateChainBelowHead(pWriteStream);
    m_pXpsToRasterFilterCom = std::make_shared<XpsToRasterFilterCom>(next, pLiveness);
    return m_pXpsToRasterFilterCom.get();
}

}  // namespace inkforge
