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
    unsigned int value = 0;
    int current = 1;
    for (size_t i = 0; text && i < length; ++i) {
        if (text[i] == L'.')
            ++current;
        else if (current == field && text[i] >= L'0' && text[i] <= L'9')
            value = value * 10 + unsigned(text[i] - L'0');
    }
    return value;
}

bool BrixXpsFilter::IsXpsRasterizationServiceUsable()
{
    OSVERSIONINFOEXW version = {};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExW(&version) || version.dwPlatformId != VER_PLATFORM_WIN32_NT) return false;
    if (version.dwMajorVersion >= 7 || (version.dwMajorVersion == 6 && version.dwMinorVersion >= 1)) return true;
    if (version.dwMajorVersion < 6 || version.wServicePackMajor < 2) return false;
    std::wstring product = ServiceProductVersion();
    return GetVersionField(product.c_str(), product.size(), 1) >= 7 &&
           GetVersionField(product.c_str(), product.size(), 3) >= 6002 &&
           GetVersionField(product.c_str(), product.size(), 4) >= 18107;
}

void BrixXpsFilter::OnStartOperation()
{
    GetWriter<IPrintWriteStream>(&m_writeStream);
    m_pManager = std::make_shared<RasterFilterManager>();
    InitializePrintTicketManager();
    GetReader<IXpsDocumentProvider>(&m_reader);
    if (!m_reader) throw std::logic_error("m_pReader could not get.");
    m_defaultTicket.Attach(base::xps::printschema::LoadDefaultPrintTicket(*GetDriverInfo()));
    for (;;) {
        ThrowIfCancelled();
        CComPtr<IUnknown> part;
        BASE_THROW_IF_FAILED(m_reader->GetXpsPart(&part));
        if (!part) break;
        Dispatch(part);
    }
    // The last document's copies; a failed job prints nothing more.
    ReplayQueuedCopies();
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
        ReplayQueuedCopies();
        BASE_THROW_IF_FAILED(tickets.UpdateJobTicket(sequence, m_defaultTicket));
        OnFixedDocumentSequence(&sequence.p);
    } else if (Offers(part, document)) {
        // A document's copies go into its own chain, before the next one's
        // ticket replaces its settings.
        ReplayQueuedCopies();
        BASE_THROW_IF_FAILED(tickets.UpdateDocumentTicket(document, m_defaultTicket));
        OnFixedDocument(&document.p);
    } else if (Offers(part, page)) {
        unsigned int spoolIndex = m_spoolPageIndex++;
        if (m_collated == 1 && m_copies > 1) {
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

void BrixXpsFilter::ReplayQueuedCopies()
{
    if (m_pageQueue.empty()) return;
    std::vector<QueuedPage> queue;
    queue.swap(m_pageQueue);
    base::xps::printschema::PrintTicketManager& tickets = *GetPrintTicketManager();
    // The count is read again after every pass: a page's ticket may change it.
    for (int pass = 0; pass < m_copies; ++pass) {
        for (QueuedPage& queued : queue) {
            BASE_THROW_IF_FAILED(tickets.UpdatePageTicket(queued.page, m_defaultTicket));
            m_currentSpoolIndex = queued.spoolIndex;
            OnFixedPage(&queued.page.p);
        }
    }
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
    if (m_params.IsCollated()) {
        m_collated = 1;
        m_copies = m_params.GetCopies();
    }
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
    UpdateJobSettings(DocumentScope);
    if (m_serviceUsable) {
        if (m_documentOpen && m_pXpsToRasterFilter)
            Require(m_pXpsToRasterFilter->EndDocument(), "XpsToRasterFilter->EndDocument() failed.");
        m_pXpsToRasterFilter = m_pManager->CreateXpsToRasterFilter(GetPropertyBag(), m_writeStream, m_liveness);
        Require(m_pXpsToRasterFilter->StartDocument(), "XpsToRasterFilter->StartDocument() failed.");
    } else {
        if (m_documentOpen && m_pXpsToRasterFilterCom)
            Require(m_pXpsToRasterFilterCom->EndDocument(), "XpsToRasterFilterCom->EndDocument() failed.");
        FillTempFilename();
        m_executablePath = GetDriverInfo()->GetExecutablePath();
        m_pXpsToRasterFilterCom = m_pManager->CreateXpsToRasterFilterCom(GetPropertyBag(), m_writeStream, m_liveness);
        Require(m_pXpsToRasterFilterCom->StartDocument(), "XpsToRasterFilterCom->StartDocument() failed.");
    }
    m_documentOpen = true;
}

void BrixXpsFilter::OnFixedPage(IFixedPage** page)
{
    if (!page || !*page) BASE_THROW(std::invalid_argument, "pFixedPage is null.");
    // A cancelled job stops at the next page on either path.
    BASE_THROW_IF_FAILED(m_liveness->Continue());
    bool blank = IsBlankPage(page);
    if (m_serviceUsable)
        RasterizeWithService(*page, blank);
    else
        RasterizeWithProgram(*page, blank, m_currentSpoolIndex);
    ++m_pageIndex;
}

void BrixXpsFilter::RasterizeWithService(IFixedPage* page, bool blank)
{
    Require(m_pXpsToRasterFilter != nullptr, "Raster filter is not initialized.");
    UpdateJobSettings(PageScope);
    Require(m_pXpsToRasterFilter->StartPageAndWriteRasterBlock(page, m_params, m_pageIndex, blank),
            "XpsToRasterFilter->StartPageAndWriteRasterBlock() failed.");
    Require(m_pXpsToRasterFilter->EndPage(), "XpsToRasterFilter->EndPage() failed.");
}

void BrixXpsFilter::RasterizeWithProgram(IFixedPage*, bool blank, unsigned int spoolIndex)
{
    Require(m_pXpsToRasterFilterCom != nullptr, "Raster filter is not initialized.");
    UpdateJobSettings(PageScope);
    // The program renders the page at its place in the spooled job, also when
    // a collated copy replays it.
    RunXpsToRaster(m_executablePath, m_spoolPath, spoolIndex, m_bitmapPath);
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

void BrixXpsFilter::OnEndOperation()
{
    m_pageQueue.clear();
    m_defaultTicket.Release();
    GetPrintTicketManager()->CloseProvider();
    EndDocument();
    DeleteTempFiles();
}

void BrixXpsFilter::EndDocument()
{
    if (m_ended.exchange(true)) return;
    if (m_documentOpen && m_serviceUsable && m_pXpsToRasterFilter)
        Require(m_pXpsToRasterFilter->EndDocument(), "XpsToRasterFilter->EndDocument() failed.");
    if (m_documentOpen && !m_serviceUsable && m_pXpsToRasterFilterCom)
        Require(m_pXpsToRasterFilterCom->EndDocument(), "XpsToRasterFilterCom->EndDocument() failed.");
    if (m_writeStream) m_writeStream->Close();
}

// The bitmap always goes; the spool copy too unless the driver keeps copies
// for diagnosis. The spool copy is removed on both paths: nothing else
// removes it after a job that succeeded.
void BrixXpsFilter::DeleteTempFiles()
{
    if (!m_bitmapPath.empty()) DeleteFileW(m_bitmapPath.c_str());
    if (!base::utility::LiteralTextOf(GetDriverInfo()->GetLogOutputFormat()).empty()) return;
    base::utility::ScopedVariant name;
    if (SUCCEEDED(GetPropertyBag()->GetProperty(L"BX_TemporaryXpsFilename", &name)) && name.Get().vt == VT_BSTR &&
        name.Get().bstrVal)
        DeleteFileW(name.Get().bstrVal);
}

void BrixXpsFilter::OnShutdownOperation()
{
    // The job thread stops at its next band or page and ends the document on
    // its own way out, so no two threads work on the chain at once.
    m_liveness->Cancel();
}

}  // namespace inkforge
