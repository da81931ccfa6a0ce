#pragma once

#include "base/xps/filterpipeline/XpsDocumentProviderFilterBase.h"
#include "inkforge/FilterLiveness.h"
#include "inkforge/PrintTicketParams.h"
#include "inkforge/RasterFilterManager.h"
#include "inkforge/RasterizerChoice.h"

#include <atlbase.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace inkforge {

// The print filter: reads the job's parts with their merged tickets, builds
// one raster chain per fixed document, rasterizes every page into it and
// closes the printer stream at the end of the job. Collated copies are the
// first copy's page records written again: a document's own copies inside
// its PJL job, the job's copies as the documents' PJL jobs again in job
// order. A document without pages sends no PJL job; two-sided copies and
// documents start on a front side and end on a full sheet.
class BrixXpsFilter : public base::xps::filterpipeline::XpsDocumentProviderFilterBase {
public:
    BrixXpsFilter();
    ~BrixXpsFilter() override;

    // Whether the rasterization service can be used on this system.
    static bool IsXpsRasterizationServiceUsable();
    // The n-th (from 1) dotted field of a version text; 0 when missing.
    static unsigned int GetVersionField(const wchar_t* text, size_t length, int field);

protected:
    void OnStartOperation() override;
    void OnEndOperation() override;
    void OnShutdownOperation() override;

    void OnUnknownPart(IUnknown** part) override;
    void OnFixedPage(IFixedPage** page) override;
    void OnFixedDocument(IFixedDocument** document) override;
    void OnFixedDocumentSequence(IFixedDocumentSequence** sequence) override;
    void OnXpsDocument(IXpsDocument** document) override;

private:
    // A page of a collated job waiting for its copies, with its place in the
    // spooled job.
    struct QueuedPage {
        CComPtr<IFixedPage> page;
        unsigned int spoolIndex;
    };

    // A document whose copies are the job's: its PJL job as it went out, so
    // that the job's later copies repeat it.
    struct KeptDocument {
        std::string opening;  // PJL header and Brix job record
        size_t firstRecord;   // its page records in the job's store
        size_t recordCount;
        std::string closing;  // Brix job end and PJL trailer
        int copies;
        bool twoSided;
    };

    void Dispatch(IUnknown* part);
    void ChooseRasterizerForJob();
    void UpdateJobSettings(int scope);
    void PrintQueuedCopies();
    void ReplayRecordedCopies(const rasterfilter::PageRecordStore& store, size_t first, size_t count, int copies);
    void PrintJobCopies();
    void ReplayKeptDocument(const KeptDocument& document);
    void PadToFullSheet();
    void StartOnFrontSide();
    void EndOpenDocument(bool fullSheet);
    void EndCancelledDocument();
    void EndDocument();
    void RasterizeWithService(IFixedPage* page, bool blank);
    void RasterizeWithProgram(bool blank, unsigned int spoolIndex);
    void FillTempFilename();
    void DeleteTempFiles();

    CComPtr<IPrintWriteStream> m_writeStream;
    CComPtr<FilterLiveness> m_liveness;
    std::shared_ptr<RasterFilterManager> m_pManager;
    XpsToRasterFilter* m_pXpsToRasterFilter = nullptr;
    PrintTicketParams m_params;
    // The collated copies the current document's ticket asks for; 1 when it
    // asks for none (uncollated copies are the printer's).
    int m_documentCopies = 1;
    // The collated copies of the whole job the current document takes part
    // in; 1 when its copies are not the job's.
    int m_jobCopies = 1;
    // The page records of the documents whose copies are the job's.
    std::unique_ptr<rasterfilter::PageRecordStore> m_pJobStore;
    size_t m_documentFirstRecord = 0;
    std::vector<KeptDocument> m_keptDocuments;
    // The end of the document being ended, for a kept one.
    std::string m_closing;
    // The end of a kept document being written again, until it is written.
    const std::string* m_pPendingClosing = nullptr;
    unsigned int m_pageIndex = 0;
    unsigned int m_spoolPageIndex = 0;
    unsigned int m_currentSpoolIndex = 0;
    bool m_documentOpen = false;
    bool m_serviceUsable;
    Rasterizer m_rasterizer = Rasterizer::None;
    XpsToRasterFilterCom* m_pXpsToRasterFilterCom = nullptr;
    std::wstring m_executablePath;
    std::wstring m_bitmapPath;
    std::wstring m_spoolPath;
    std::vector<QueuedPage> m_pageQueue;
    CComPtr<IXMLDOMDocument2> m_defaultTicket;
    CComPtr<IXpsDocumentProvider> m_reader;
    // The document is ended and the output closed once, whichever of the job
    // and a cancel gets there first.
    std::atomic<bool> m_ended{false};
};

}  // namespace inkforge
