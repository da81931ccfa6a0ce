#include "inkforge/BrixXpsFilter.h"

#include "base/imaging/WicBitmapUtility.h"
#include "base/logging/Log.h"
#include "base/utility/FormatUtility.h"
#include "base/utility/VariantUtility.h"
#include "base/xml/XmlUtility.h"
#include "base/xps/printschema/DefaultPrintTicket.h"

#include <fileapi.h>
#include <wincodec.h>

#include <algorithm>
#include <cwchar>
#include <filesystem>

namespace inkforge {

namespace {

const int PageScope = 0;
const int DocumentScope = 1;
const int JobScope = 2;

template <class T>
bool Offers(IUnknown* part, CComPtr<T>& typed)
{
    return SUCCEEDED(part->QueryInterface(__uuidof(T), reinterpret_cast<void**>(&typed))) && typed;
}

void Require(bool succeeded, const char* message)
{
    if (!succeeded) BASE_THROW(std::runtime_error, message);
}

// Stops a Brix writer's recording at the end of a scope.
struct ScopedRecording {
    rasterfilter::BrixRasterFilter& writer;
    ScopedRecording(rasterfilter::BrixRasterFilter& w, rasterfilter::PageRecordStore& store) : writer(w)
    {
        writer.RecordPagesTo(&store);
    }
    ~ScopedRecording() { writer.RecordPagesTo(nullptr); }
};

// The version text of the rasterization service's library, empty when it
// cannot be read.
std::wstring ServiceProductVersion()
{
    wchar_t path[304] = {};
    UINT length = GetSystemDirectoryW(path, 304);
    if (length == 0 || length >= 304) return std::wstring();
    std::wcsncat(path, L"\\XpsRasterService.dll", 304 - std::wcslen(path) - 1);
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(path, &handle);
    if (size == 0) return std::wstring();
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(path, 0, size, block.data())) return std::wstring();
    void* value = nullptr;
    UINT valueLength = 0;
    if (!VerQueryValueW(block.data(), L"\\StringFileInfo\\040904b0\\ProductVersion", &value, &valueLength) || !value)
        return std::wstring();
    return std::wstring(static_cast<const wchar_t*>(value), valueLength);
}

}  // namespace

BrixXpsFilter::BrixXpsFilter() : m_serviceUsable(IsXpsRasterizationServiceUsable())
{
    m_liveness.Attach(new FilterLiveness);
}

BrixXpsFilter::~BrixXpsFilter()
{
    m_pageQueue.clear();
    m_pManager.reset();
}

unsigned int BrixXpsFilter::GetVersionField(const wchar_t* text, size_t length, int field)
{
    return inkforge::GetVersionField(text, length, field);
}

bool BrixXpsFilter::IsXpsRasterizationServiceUsable()
{
    return inkforge::IsXpsRasterizationServiceUsable(ReadSystemVersion(), ServiceProductVersion);
}

void BrixXpsFilter::OnStartOperation()
{
    GetWriter<IPrintWriteStream>(&m_writeStream);
    m_pManager = std::make_shared<RasterFilterManager>();
    InitializePrintTicketManager();
    GetReader<IXpsDocumentProvider>(&m_reader);
    if (!m_reader) throw std::logic_error("m_pReader could not get.");
    ChooseRasterizerForJob();
    m_defaultTicket.Attach(base::xps::printschema::LoadDefaultPrintTicket(*GetDriverInfo()));
    for (;;) {
        ThrowIfCancelled();
        CComPtr<IUnknown> part;
        BASE_THROW_IF_FAILED(m_reader->GetXpsPart(&part));
        if (!part) break;
        Dispatch(part);
    }
    // The last document's copies, then the job's; a failed job prints
    // nothing more.
    PrintQueuedCopies();
    PrintJobCopies();
}

// The service where the system has a usable one, else the driver's own
// program; a job that has neither fails before it reads a part.
void BrixXpsFilter::ChooseRasterizerForJob()
{
    m_executablePath = GetDriverInfo()->GetExecutablePath();
    m_rasterizer = ChooseRasterizer(m_serviceUsable, m_executablePath, IsExternalProgramPresent(m_executablePath));
    if (m_rasterizer == Rasterizer::None)
        BASE_THROW(std::runtime_error,
                   NoRasterizerText(GetDriverInfo()->GetDriverDirectory(), m_executablePath).c_str());
}

void BrixXpsFilter::Dispatch(IUnknown* part)
{
    base::xps::printschema::PrintTicketManager& tickets = *GetPrintTicketManager();
    CComPtr<IXpsDocument> xps;
    CComPtr<IFixedDocumentSequence> sequence;
    CComPtr<IFixedDocument> document;
    CComPtr<IFixedPage> page;
    if (Offers(part, xps)) {
        OnXpsDocument(&xps.p);
    } else if (Offers(part, sequence)) {
        PrintQueuedCopies();
        BASE_THROW_IF_FAILED(tickets.UpdateJobTicket(sequence, m_defaultTicket));
        OnFixedDocumentSequence(&sequence.p);
    } else if (Offers(part, document)) {
        // A document's copies go into its own chain, before the next one's
        // ticket replaces its settings.
        PrintQueuedCopies();
        BASE_THROW_IF_FAILED(tickets.UpdateDocumentTicket(document, m_defaultTicket));
        OnFixedDocument(&document.p);
    } else if (Offers(part, page)) {
        unsigned int spoolIndex = m_spoolPageIndex++;
        if (m_documentCopies > 1) {
            m_pageQueue.push_back(QueuedPage{page, spoolIndex});
            return;
        }
        BASE_THROW_IF_FAILED(tickets.UpdatePageTicket(page, m_defaultTicket));
        m_currentSpoolIndex = spoolIndex;
        OnFixedPage(&page.p);
    } else {
        CComPtr<IUnknown> unknown(part);
        OnUnknownPart(&unknown.p);
    }
}

// The first copy is rasterized and its finished page records are kept; the
// other copies are those records written again with their own page numbers.
void BrixXpsFilter::PrintQueuedCopies()
{
    if (m_pageQueue.empty()) return;
    std::vector<QueuedPage> queue;
    queue.swap(m_pageQueue);
    Require(m_pManager->GetBrixRasterFilter() != nullptr, "Raster filter is not initialized.");
    rasterfilter::PageRecordStore store;
    {
        ScopedRecording recording(*m_pManager->GetBrixRasterFilter(), store);
        base::xps::printschema::PrintTicketManager& tickets = *GetPrintTicketManager();
        for (QueuedPage& queued : queue) {
            BASE_THROW_IF_FAILED(tickets.UpdatePageTicket(queued.page, m_defaultTicket));
            m_currentSpoolIndex = queued.spoolIndex;
            OnFixedPage(&queued.page.p);
        }
        // Every copy of a two-sided document starts on a front side.
        PadToFullSheet();
    }
    ReplayRecordedCopies(store, 0, store.GetRecordCount(), m_documentCopies);
}

// Copies 2 to copies of the records first to first + count - 1, into the
// current document's PJL job.
void BrixXpsFilter::ReplayRecordedCopies(const rasterfilter::PageRecordStore& store, size_t first, size_t count,
                                         int copies)
{
    rasterfilter::BrixRasterFilter& writer = *m_pManager->GetBrixRasterFilter();
    for (int copy = 1; copy < copies; ++copy) {
        for (size_t record = first; record < first + count; ++record) {
            BASE_THROW_IF_FAILED(m_liveness->Continue());
            Require(writer.WriteRecordedPage(store, record, m_pageIndex + 1),
                    "BrixRasterFilter->WriteRecordedPage() failed.");
            ++m_pageIndex;
        }
    }
}

// The job's collated copies: the documents that take part, in job order,
// once more for every copy, each as a PJL job of its own settings. When the
// last document is the only one that takes part, its copies stay in its PJL
// job, as a document's own copies do.
void BrixXpsFilter::PrintJobCopies()
{
    if (m_documentOpen && m_jobCopies > 1 && m_keptDocuments.empty()) {
        rasterfilter::BrixRasterFilter& writer = *m_pManager->GetBrixRasterFilter();
        PadToFullSheet();
        writer.RecordPagesTo(nullptr);
        const size_t count = m_pJobStore->GetRecordCount() - m_documentFirstRecord;
        ReplayRecordedCopies(*m_pJobStore, m_documentFirstRecord, count, m_jobCopies);
        m_jobCopies = 1;
    }
    EndOpenDocument(true);
    int passes = 1;
    for (const KeptDocument& document : m_keptDocuments) passes = std::max(passes, document.copies);
    for (int copy = 2; copy <= passes; ++copy)
        for (const KeptDocument& document : m_keptDocuments)
            if (document.copies >= copy) ReplayKeptDocument(document);
}

// A kept document's PJL job once more, its pages numbered on from the job's
// last page.
void BrixXpsFilter::ReplayKeptDocument(const KeptDocument& document)
{
    if (document.twoSided && m_pageIndex % 2 == 1) ++m_pageIndex;
    Require(m_pManager->WriteOutput(document.opening), "The printer stream could not be written.");
    m_pPendingClosing = &document.closing;
    for (size_t record = document.firstRecord; record < document.firstRecord + document.recordCount; ++record) {
        BASE_THROW_IF_FAILED(m_liveness->Continue());
        Require(m_pManager->WriteRecordedPage(*m_pJobStore, record, m_pageIndex + 1),
                "BrixRasterFilter->WriteRecordedPage() failed.");
        ++m_pageIndex;
    }
    m_pPendingClosing = nullptr;
    Require(m_pManager->WriteOutput(document.closing) && m_pManager->FlushOutput(),
            "The printer stream could not be written.");
}

// A two-sided sheet whose back is still empty gets a blank back, so that the
// next copy or document starts on a front side.
void BrixXpsFilter::PadToFullSheet()
{
    rasterfilter::BlankPageRasterFilter* pBlank = m_pManager ? m_pManager->GetBlankPageRasterFilter() : nullptr;
    if (!pBlank || !pBlank->IsLastPageTwoSided() || m_pageIndex % 2 == 0) return;
    Require(pBlank->SendBlankPage(m_pageIndex), "BlankPageRasterFilter->SendBlankPage() failed.");
    ++m_pageIndex;
}

void BrixXpsFilter::UpdateJobSettings(int scope)
{
    IXMLDOMDocument2* ticket = nullptr;
    BASE_THROW_IF_FAILED(GetPrintTicketManager()->GetTicket(scope, &ticket));
    base::logging::Log::WriteText(4, base::xml::XmlUtility::SaveToString(ticket));
    base::utility::ScopedVariant printer, jobId;
    BASE_THROW_IF_FAILED(GetPropertyBag()->GetProperty(L"PrinterHandle", &printer));
    BASE_THROW_IF_FAILED(GetPropertyBag()->GetProperty(L"PrintJobId", &jobId));
    base::print::JobInfo jobInfo(base::utility::HandleFromVariant(printer.Get()), jobId.Get().ulVal);
    m_params.Parse(ticket, GetPrintTicketManager().get());
    m_pManager->SetUp(*GetDriverInfo(), jobInfo, m_params);
}

void BrixXpsFilter::OnXpsDocument(IXpsDocument** document)
{
    if (!document || !*document) BASE_THROW(std::invalid_argument, "pXpsDocument is null.");
}

void BrixXpsFilter::OnFixedDocumentSequence(IFixedDocumentSequence** sequence)
{
    if (!sequence || !*sequence) BASE_THROW(std::invalid_argument, "pFixedDocSequence is null.");
    UpdateJobSettings(JobScope);
}

void BrixXpsFilter::OnUnknownPart(IUnknown** part)
{
    if (!part || !*part) BASE_THROW(std::invalid_argument, "pUnknown is null.");
}

void BrixXpsFilter::OnFixedDocument(IFixedDocument** document)
{
    if (!document || !*document) BASE_THROW(std::invalid_argument, "pFixedDoc is null.");
    // The previous document ends with its own settings, on a full sheet.
    EndOpenDocument(true);
    UpdateJobSettings(DocumentScope);
    // Collated copies are the document's own, or copies of the whole job in
    // which the document takes part.
    const int copies = m_params.IsCollated() && m_params.GetCopies() > 1 ? m_params.GetCopies() : 1;
    const bool jobWide = m_params.AreCopiesJobWide();
    m_documentCopies = jobWide ? 1 : copies;
    m_jobCopies = jobWide ? copies : 1;
    if (m_rasterizer == Rasterizer::Service) {
        m_pXpsToRasterFilter = m_pManager->CreateXpsToRasterFilter(GetPropertyBag(), m_writeStream, m_liveness);
        Require(m_pXpsToRasterFilter->StartDocument(), "XpsToRasterFilter->StartDocument() failed.");
    } else {
        FillTempFilename();
        m_pXpsToRasterFilterCom = m_pManager->CreateXpsToRasterFilterCom(GetPropertyBag(), m_writeStream, m_liveness);
        Require(m_pXpsToRasterFilterCom->StartDocument(), "XpsToRasterFilterCom->StartDocument() failed.");
    }
    m_pManager->OpeningWritten();
    m_documentOpen = true;
    if (m_jobCopies > 1) {
        if (!m_pJobStore) m_pJobStore = std::make_unique<rasterfilter::PageRecordStore>();
        m_documentFirstRecord = m_pJobStore->GetRecordCount();
        m_pManager->GetBrixRasterFilter()->RecordPagesTo(m_pJobStore.get());
    }
}

// Every two-sided document ends on a full sheet. A document without pages
// sends nothing; one whose copies are the job's is kept as it went out.
void BrixXpsFilter::EndOpenDocument(bool fullSheet)
{
    if (!m_documentOpen) return;
    if (fullSheet) PadToFullSheet();
    m_documentOpen = false;
    rasterfilter::BlankPageRasterFilter* pBlank = m_pManager->GetBlankPageRasterFilter();
    const bool twoSided = pBlank && pBlank->IsLastPageTwoSided();
    bool keep = false;
    if (m_jobCopies > 1) {
        m_pManager->GetBrixRasterFilter()->RecordPagesTo(nullptr);
        keep = fullSheet && m_pManager->HasPages();
    }
    if (!m_pManager->HasPages()) m_pManager->DropDocument();
    m_closing.clear();
    if (keep) m_pManager->CaptureOutputTo(&m_closing);
    try {
        if (m_rasterizer == Rasterizer::Service && m_pXpsToRasterFilter)
            Require(m_pXpsToRasterFilter->EndDocument(), "XpsToRasterFilter->EndDocument() failed.");
        if (m_rasterizer == Rasterizer::ExternalProgram && m_pXpsToRasterFilterCom)
            Require(m_pXpsToRasterFilterCom->EndDocument(), "XpsToRasterFilterCom->EndDocument() failed.");
    } catch (...) {
        m_pManager->CaptureOutputTo(nullptr);
        throw;
    }
    m_pManager->CaptureOutputTo(nullptr);
    // The stream holds the document's end only once it reached the port.
    Require(m_pManager->FlushOutput(), "The printer stream could not be written.");
    if (keep)
        m_keptDocuments.push_back(KeptDocument{m_pManager->GetOpening(), m_documentFirstRecord,
                                               m_pJobStore->GetRecordCount() - m_documentFirstRecord, m_closing,
                                               m_jobCopies, twoSided});
}

// A cancelled job's printer stream ends after its last whole page record:
// the open PJL job gets its job end and trailer, and a document that sent no
// page sends nothing.
void BrixXpsFilter::EndCancelledDocument()
{
    if (m_pPendingClosing) {
        m_pManager->WriteOutput(*m_pPendingClosing);
        m_pManager->FlushOutput();
        m_pPendingClosing = nullptr;
    }
    if (!m_documentOpen) return;
    m_documentOpen = false;
    if (m_pManager->HasPages()) m_pManager->EndDocumentAfterLastPage();
}

void BrixXpsFilter::OnFixedPage(IFixedPage** page)
{
    if (!page || !*page) BASE_THROW(std::invalid_argument, "pFixedPage is null.");
    // A cancelled job stops at the next page on either path.
    BASE_THROW_IF_FAILED(m_liveness->Continue());
    const bool service = m_rasterizer == Rasterizer::Service;
    Require(service ? m_pXpsToRasterFilter != nullptr : m_pXpsToRasterFilterCom != nullptr,
            "Raster filter is not initialized.");
    UpdateJobSettings(PageScope);
    StartOnFrontSide();
    const bool blank = IsBlankPage(page);
    // A blank page only takes the next page to a front side; on a front side
    // itself it would waste a sheet.
    if (blank && m_pageIndex % 2 == 0 && ConvertDuplexMode(m_params.GetDuplexData().GetOptionId()) != 0) return;
    if (service)
        RasterizeWithService(*page, blank);
    else
        RasterizeWithProgram(blank, m_currentSpoolIndex);
    ++m_pageIndex;
}

// A two-sided PJL job starts on a front side: after a one-sided document of
// an odd page count its first page skips a page number, which gives the side.
void BrixXpsFilter::StartOnFrontSide()
{
    if (!m_pManager->HasPages() && m_pageIndex % 2 == 1 &&
        ConvertDuplexMode(m_params.GetDuplexData().GetOptionId()) != 0)
        ++m_pageIndex;
}

void BrixXpsFilter::RasterizeWithService(IFixedPage* page, bool blank)
{
    Require(m_pXpsToRasterFilter->StartPageAndWriteRasterBlock(page, m_params, m_pageIndex, blank),
            "XpsToRasterFilter->StartPageAndWriteRasterBlock() failed.");
    Require(m_pXpsToRasterFilter->EndPage(), "XpsToRasterFilter->EndPage() failed.");
}

void BrixXpsFilter::RasterizeWithProgram(bool blank, unsigned int spoolIndex)
{
    // The program renders the page at its place in the spooled job.
    RunXpsToRaster(m_executablePath, m_spoolPath, spoolIndex, m_bitmapPath, m_liveness);
    CComPtr<IWICImagingFactory> factory;
    Require(SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                       __uuidof(IWICImagingFactory), reinterpret_cast<void**>(&factory))),
            "CoCreateInstance(CLSID_WICImagingFactory) failed.");
    CComPtr<IWICBitmap> bitmap;
    bitmap.Attach(base::imaging::WicBitmapUtility::CreateFromFile(factory, m_bitmapPath.c_str()));
    Require(bitmap != nullptr, "CreateFromFile() failed.");
    Require(m_pXpsToRasterFilterCom->StartPageAndWriteRasterBlock(bitmap, m_params, m_pageIndex, blank),
            "XpsToRasterFilterCom->StartPageAndWriteRasterBlock() failed.");
    Require(m_pXpsToRasterFilterCom->EndPage(), "XpsToRasterFilterCom->EndPage() failed.");
}

void BrixXpsFilter::FillTempFilename()
{
    m_spoolPath.clear();
    m_bitmapPath.clear();
    base::utility::ScopedVariant name;
    GetPropertyBag()->GetProperty(L"BX_TemporaryXpsFilename", &name);
    if (name.Get().vt != VT_BSTR || !name.Get().bstrVal) BASE_THROW(std::runtime_error, "FillTempFilename() failed.");
    m_spoolPath = name.Get().bstrVal;
    std::filesystem::path spool(m_spoolPath);
    std::wstring file = spool.filename().wstring();
    size_t dot = file.rfind(L'.');
    m_bitmapPath = (spool.parent_path() / ((dot == std::wstring::npos ? file : file.substr(0, dot)) + L".bmp")).wstring();
}

// The temporary files go whichever way the job ends, also when ending the
// document or closing the stream fails.
void BrixXpsFilter::OnEndOperation()
{
    try {
        m_pageQueue.clear();
        m_defaultTicket.Release();
        GetPrintTicketManager()->CloseProvider();
        EndDocument();
    } catch (...) {
        DeleteTempFiles();
        throw;
    }
    DeleteTempFiles();
}

void BrixXpsFilter::EndDocument()
{
    if (m_ended.exchange(true)) return;
    const bool cancelled = FAILED(m_liveness->Continue());
    try {
        if (cancelled || m_pPendingClosing)
            EndCancelledDocument();
        else
            EndOpenDocument(false);
    } catch (...) {
        if (m_writeStream) m_writeStream->Close();
        throw;
    }
    if (m_writeStream) m_writeStream->Close();
}

// The bitmap always goes; the spool copy too unless the driver keeps copies
// for diagnosis. The spool copy is removed on both paths: nothing else
// removes it after a job that succeeded.
void BrixXpsFilter::DeleteTempFiles()
{
    if (!m_bitmapPath.empty()) DeleteFileW(m_bitmapPath.c_str());
    try {
        if (!base::utility::LiteralTextOf(GetDriverInfo()->GetLogOutputFormat()).empty()) return;
    } catch (const std::exception&) {
        return;  // without the driver's settings the copy may be one to keep
    }
    base::utility::ScopedVariant name;
    if (GetPropertyBag() && SUCCEEDED(GetPropertyBag()->GetProperty(L"BX_TemporaryXpsFilename", &name)) &&
        name.Get().vt == VT_BSTR && name.Get().bstrVal)
        DeleteFileW(name.Get().bstrVal);
}

void BrixXpsFilter::OnShutdownOperation()
{
    // The job thread stops at its next band or page and ends the document on
    // its own way out, so no two threads work on the chain at once.
    m_liveness->Cancel();
}

}  // namespace inkforge
