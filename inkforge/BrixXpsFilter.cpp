#include "inkforge/BrixXpsFilter.h"

#include "base/imaging/WicBitmapUtility.h"
#include "base/logging/Log.h"
#include "base/utility/FormatUtility.h"
#include "base/utility/VariantUtility.h"
#include "base/xml/XmlUtility.h"
#include "base/xps/printschema/DefaultPrintTicket.h"

#include <fileapi.h>
#include <wincodec.h>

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
    // The last document's copies; a failed job prints nothing more.
    PrintQueuedCopies();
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
    ReplayRecordedCopies(store, m_documentCopies);
}

void BrixXpsFilter::ReplayRecordedCopies(const rasterfilter::PageRecordStore& store, int copies)
{
    rasterfilter::BrixRasterFilter& writer = *m_pManager->GetBrixRasterFilter();
    for (int copy = 1; copy < copies; ++copy) {
        for (size_t record = 0; record < store.GetRecordCount(); ++record) {
            BASE_THROW_IF_FAILED(m_liveness->Continue());
            Require(writer.WriteRecordedPage(store, record, m_pageIndex + 1),
                    "BrixRasterFilter->WriteRecordedPage() failed.");
            ++m_pageIndex;
        }
    }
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
    m_documentCopies = m_params.IsCollated() && m_params.GetCopies() > 1 ? m_params.GetCopies() : 1;
    if (m_rasterizer == Rasterizer::Service) {
        m_pXpsToRasterFilter = m_pManager->CreateXpsToRasterFilter(GetPropertyBag(), m_writeStream, m_liveness);
        Require(m_pXpsToRasterFilter->StartDocument(), "XpsToRasterFilter->StartDocument() failed.");
    } else {
        FillTempFilename();
        m_pXpsToRasterFilterCom = m_pManager->CreateXpsToRasterFilterCom(GetPropertyBag(), m_writeStream, m_liveness);
        Require(m_pXpsToRasterFilterCom->StartDocument(), "XpsToRasterFilterCom->StartDocument() failed.");
    }
    m_documentOpen = true;
}

// A document followed by another ends on a full sheet, so that the next one
// starts on a front side; the last one ends as its pages do.
void BrixXpsFilter::EndOpenDocument(bool fullSheet)
{
    if (!m_documentOpen) return;
    if (fullSheet) PadToFullSheet();
    m_documentOpen = false;
    if (m_rasterizer == Rasterizer::Service && m_pXpsToRasterFilter)
        Require(m_pXpsToRasterFilter->EndDocument(), "XpsToRasterFilter->EndDocument() failed.");
    if (m_rasterizer == Rasterizer::ExternalProgram && m_pXpsToRasterFilterCom)
        Require(m_pXpsToRasterFilterCom->EndDocument(), "XpsToRasterFilterCom->EndDocument() failed.");
    // The stream holds the document's end only once it reached the port.
    Require(m_pManager->FlushOutput(), "The printer stream could not be written.");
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
    // A cancelled job's document is not finished: it is not printed.
    const bool cancelled = FAILED(m_liveness->Continue());
    try {
        if (!cancelled) EndOpenDocument(false);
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
