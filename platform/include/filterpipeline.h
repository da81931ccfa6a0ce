// The XPS print filter pipeline interfaces: the filter and what the pipeline
// hands it (inter-filter communicator, property bag, manager control), the
// byte streams between filters and the XPS part model of the part form.
#pragma once

#include <oleauto.h>

// ---- property bag names -----------------------------------------------------------
#define XPS_FP_PRINTER_NAME L"PrinterName"                          // VT_BSTR
// The stored value is a plain IUnknown; query it for IPrintPipelineProgressReport before reporting
// progress.
#define XPS_FP_PROGRESS_REPORT L"ProgressReport"                    // VT_UNKNOWN
// The value sits in the VARIANT's byref member as a raw pointer, so VariantClear does not close or
// free what it refers to.
#define XPS_FP_PRINTER_HANDLE L"PrinterHandle"                      // VT_BYREF
// The property holds a factory, not the ticket bytes: query for IPrintReadStreamFactory, then call
// GetStream to get a stream to read.
#define XPS_FP_USER_PRINT_TICKET L"PerUserPrintTicket"              // VT_UNKNOWN (IPrintReadStreamFactory)
// As with the printer handle, the VARIANT only refers to the token and does not own it.
#define XPS_FP_USER_TOKEN L"UserSecurityToken"                      // VT_BYREF
// Read from the ulVal member, since the type is VT_UI4.
#define XPS_FP_JOB_ID L"PrintJobId"                                 // VT_UI4
// Query the stored IUnknown for IPrintClassObjectFactory, which then creates objects for a named
// printer.
#define XPS_FP_PRINT_CLASS_FACTORY L"PrintClassFactory"             // VT_UNKNOWN
#define XPS_FP_PRINTDEVICECAPABILITIES L"PrintDeviceCapabilities"  // VT_UNKNOWN

// ---- enumerations -------------------------------------------------------------------
typedef enum {
    Compression_NotCompressed = 0,
    Compression_Normal = 1,
    Compression_Small = 2,
    Compression_Fast = 3,
} EXpsCompressionOptions;

typedef enum {
    Font_Normal = 0,
    Font_Obfusticate = 1,
} EXpsFontOptions;

typedef enum {
    // The nonzero values are separate bits, matching the embedding bits of the OpenType fsType
    // field. Installable is 0 and so cannot be found with a mask: value & 0 is 0 for any font.
    // Compare with it for equality instead.
    Xps_Restricted_Font_Installable = 0,
    Xps_Restricted_Font_NoEmbedding = 0x2,
    Xps_Restricted_Font_PreviewPrint = 0x4,
    Xps_Restricted_Font_Editable = 0x8,
} EXpsFontRestriction;

typedef enum {
    // Says which level of the job a ReportProgress call is about, from the whole sequence down to
    // a single page.
    XpsJob_DocumentSequenceAdded = 0,
    XpsJob_FixedDocumentAdded = 1,
    XpsJob_FixedPageAdded = 2,
} EXpsJobConsumption;

// ---- error information ----------------------------------------------------------------
// Rich error information a filter may attach to a shutdown request. No member is
// used here; filters pass NULL.
struct IImgErrorInfo : IUnknown {
protected:
    // Protected and non-virtual, as in the other interfaces here: delete through an interface
    // pointer does not compile, so clients must end their use with Release. Being non-virtual, it
    // also adds no slot to the vtable.
    ~IImgErrorInfo() = default;
};
// Ties the GUID to the type so that __uuidof, and with it the IID macro below, can find it.
// QueryInterface matches on this value, so both sides of a call must agree on it.
PLATFORM_INTERFACE_ID(IImgErrorInfo, "2bce4ece-d30e-445a-9423-6829be945ad8");
#define IID_IImgErrorInfo __uuidof(IImgErrorInfo)

// ---- byte streams ---------------------------------------------------------------------
struct IPrintReadStream : IUnknown {
    // dlibMove is signed because it can be relative to the current position or the end, depending
    // on dwOrigin; the resulting absolute position is unsigned.
    virtual HRESULT STDMETHODCALLTYPE Seek(LONGLONG dlibMove, DWORD dwOrigin, ULONGLONG* plibNewPosition) = 0;
    // The byte count and the end-of-file flag come back separately. Advance by *pcbRead rather
    // than by cbRequested, since a read near the end can deliver fewer bytes than were asked for.
    virtual HRESULT STDMETHODCALLTYPE ReadBytes(void* pvBuffer, ULONG cbRequested, ULONG* pcbRead,
                                                BOOL* pbEndOfFile) = 0;

protected:
    ~IPrintReadStream() = default;
};
PLATFORM_INTERFACE_ID(IPrintReadStream, "4d47a67c-66cc-4430-850e-daf466fe5bc4");
#define IID_IPrintReadStream __uuidof(IPrintReadStream)

// Sequential output to the next filter; there is no Seek, so data that must be patched later has
// to be buffered before it is written.
struct IPrintWriteStream : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE WriteBytes(const void* pvBuffer, ULONG cbBuffer, ULONG* pcbWritten) = 0;
    // Returns nothing, so a failure at this point cannot be reported to the caller. Check the
    // result and the written count of each WriteBytes call instead.
    virtual void STDMETHODCALLTYPE Close() = 0;

protected:
    ~IPrintWriteStream() = default;
};
PLATFORM_INTERFACE_ID(IPrintWriteStream, "65bb7f1b-371e-4571-8ac7-912f510c1a38");
#define IID_IPrintWriteStream __uuidof(IPrintWriteStream)

// Separate from IPrintWriteStream rather than derived from it, so a writer must be queried for it
// and may not offer it.
struct IPrintWriteStreamFlush : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE FlushData() = 0;

protected:
    ~IPrintWriteStreamFlush() = default;
};
PLATFORM_INTERFACE_ID(IPrintWriteStreamFlush, "07d11ff8-1753-4873-b749-6cdaf068e4c3");
#define IID_IPrintWriteStreamFlush __uuidof(IPrintWriteStreamFlush)

// Gives access to a stream on request, which lets a property bag entry stand for data without
// holding an open reader.
struct IPrintReadStreamFactory : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetStream(IPrintReadStream** ppStream) = 0;

protected:
    ~IPrintReadStreamFactory() = default;
};
PLATFORM_INTERFACE_ID(IPrintReadStreamFactory, "acb971e3-df8d-4fc2-bee6-0609d15f3cf9");
#define IID_IPrintReadStreamFactory __uuidof(IPrintReadStreamFactory)

// ---- what the pipeline hands a filter ----------------------------------------------------
struct IInterFilterCommunicator : IUnknown {
    // No interface id is passed: the pipeline configuration decides what comes back, for example
    // IPrintReadStream for bytes or IXpsDocumentProvider for parts. The variable handed in must
    // have the matching type, because a wrong one would call the wrong vtable slots. The caller
    // owns the reference.
    virtual HRESULT STDMETHODCALLTYPE RequestReader(void** ppIReader) = 0;
    // The counterpart for output, with the same rule on types: IPrintWriteStream for bytes,
    // IXpsDocumentConsumer for parts.
    virtual HRESULT STDMETHODCALLTYPE RequestWriter(void** ppIWriter) = 0;

protected:
    ~IInterFilterCommunicator() = default;
};
PLATFORM_INTERFACE_ID(IInterFilterCommunicator, "4daf1e69-81fd-462d-940f-8cd3ddf56fca");
#define IID_IInterFilterCommunicator __uuidof(IInterFilterCommunicator)

struct IPrintPipelineManagerControl : IUnknown {
    // Asks the manager to stop the whole pipeline, with hrReason as the cause; the filters are
    // then told through ShutdownOperation.
    virtual HRESULT STDMETHODCALLTYPE RequestShutdown(HRESULT hrReason, IImgErrorInfo* pReason) = 0;
    // Signals that this filter has completed its work, as opposed to RequestShutdown, which ends
    // the job for the other filters too.
    virtual HRESULT STDMETHODCALLTYPE FilterFinished() = 0;

protected:
    ~IPrintPipelineManagerControl() = default;
};
PLATFORM_INTERFACE_ID(IPrintPipelineManagerControl, "aa3e4910-5889-4681-91ef-823ad4ed4e44");
#define IID_IPrintPipelineManagerControl __uuidof(IPrintPipelineManagerControl)

struct IPrintPipelinePropertyBag : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE AddProperty(const wchar_t* pszName, const VARIANT* pVar) = 0;
    // Fills a VARIANT whose type depends on the name, as listed at the property names above. Check
    // vt before reading a member, and clear the VARIANT afterwards to drop any BSTR or reference
    // in it.
    virtual HRESULT STDMETHODCALLTYPE GetProperty(const wchar_t* pszName, VARIANT* pVar) = 0;
    // Returns a BOOL, not an HRESULT, so SUCCEEDED must not be used on it: FALSE is 0, which
    // SUCCEEDED would take for success.
    virtual BOOL STDMETHODCALLTYPE DeleteProperty(const wchar_t* pszName) = 0;

protected:
    ~IPrintPipelinePropertyBag() = default;
};
PLATFORM_INTERFACE_ID(IPrintPipelinePropertyBag, "8b8c99dc-7892-4a95-8a04-57422e9fbb47");
#define IID_IPrintPipelinePropertyBag __uuidof(IPrintPipelinePropertyBag)

struct IPrintPipelineProgressReport : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE ReportProgress(EXpsJobConsumption update) = 0;

protected:
    ~IPrintPipelineProgressReport() = default;
};
PLATFORM_INTERFACE_ID(IPrintPipelineProgressReport, "edc12c7c-ed40-4ea5-96a6-5e4397497a61");
#define IID_IPrintPipelineProgressReport __uuidof(IPrintPipelineProgressReport)

struct IPrintClassObjectFactory : IUnknown {
    // riid selects the kind of object and must match the type behind ppNewObject, since void**
    // gives the compiler nothing to check.
    virtual HRESULT STDMETHODCALLTYPE GetPrintClassObject(const wchar_t* pszPrinterName, REFIID riid,
                                                          void** ppNewObject) = 0;

protected:
    ~IPrintClassObjectFactory() = default;
};
PLATFORM_INTERFACE_ID(IPrintClassObjectFactory, "9af593dd-9b02-48a8-9bad-69ace423f88b");
#define IID_IPrintClassObjectFactory __uuidof(IPrintClassObjectFactory)

// The contract a filter implements. The calls run InitializeFilter, then StartOperation, then
// ShutdownOperation; the declaration order differs, but it fixes the vtable layout and must stay
// as it is.
struct IPrintPipelineFilter : IUnknown {
    // The arguments are borrowed for the call, so a filter that uses them later, in StartOperation
    // for instance, must take its own references.
    virtual HRESULT STDMETHODCALLTYPE InitializeFilter(IInterFilterCommunicator* pINegotiation,
                                                       IPrintPipelinePropertyBag* pIPropertyBag,
                                                       IPrintPipelineManagerControl* pIPipelineControl) = 0;
    // Can arrive while StartOperation is still running on another thread, so state that both use
    // needs synchronization.
    virtual HRESULT STDMETHODCALLTYPE ShutdownOperation() = 0;
    virtual HRESULT STDMETHODCALLTYPE StartOperation() = 0;

protected:
    ~IPrintPipelineFilter() = default;
};
PLATFORM_INTERFACE_ID(IPrintPipelineFilter, "cdb62fc0-8bed-434e-86fb-a2cae55f19ea");
#define IID_IPrintPipelineFilter __uuidof(IPrintPipelineFilter)

// ---- parts -----------------------------------------------------------------------------
struct IPartBase : IUnknown {
    // The caller receives a new BSTR and must free it; passing the address of an empty CComBSTR
    // does that automatically.
    virtual HRESULT STDMETHODCALLTYPE GetUri(BSTR* uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetStream(IPrintReadStream** ppStream) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPartCompression(EXpsCompressionOptions* pCompression) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPartCompression(EXpsCompressionOptions compression) = 0;

protected:
    ~IPartBase() = default;
};
PLATFORM_INTERFACE_ID(IPartBase, "36d51e28-369e-43ba-a666-9540c62c3f58");
#define IID_IPartBase __uuidof(IPartBase)

// Adds no methods, so only its interface id tells a print ticket from other parts; use
// QueryInterface, never a cast, to find out which one is at hand.
struct IPartPrintTicket : IPartBase {
protected:
    ~IPartPrintTicket() = default;
};
PLATFORM_INTERFACE_ID(IPartPrintTicket, "4a0f50f6-f9a2-41f0-99e7-5ae955be8e9e");
#define IID_IPartPrintTicket __uuidof(IPartPrintTicket)

struct IPartFont : IPartBase {
    // Returns both properties in one call, while they are set by two separate methods.
    virtual HRESULT STDMETHODCALLTYPE GetFontProperties(BSTR* pContentType, EXpsFontOptions* pFontOptions) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetFontContent(const wchar_t* pContentType) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetFontOptions(EXpsFontOptions options) = 0;

protected:
    ~IPartFont() = default;
};
PLATFORM_INTERFACE_ID(IPartFont, "e07fe0ab-1124-43d0-a865-e8ffb6a3ea82");
#define IID_IPartFont __uuidof(IPartFont)

// Extends IPartFont by one method, in slot 10 after IPartFont's 7 to 9. It has its own id, so
// query for it and be ready for a font part that supports only IPartFont.
struct IPartFont2 : IPartFont {
    virtual HRESULT STDMETHODCALLTYPE GetFontRestriction(EXpsFontRestriction* pRestriction) = 0;

protected:
    ~IPartFont2() = default;
};
PLATFORM_INTERFACE_ID(IPartFont2, "511e025f-d6cb-43be-bf65-63fe88515a39");
#define IID_IPartFont2 __uuidof(IPartFont2)

// Has the same method shapes as IPartThumbnail but a different id; the two are not
// interchangeable.
struct IPartImage : IPartBase {
    virtual HRESULT STDMETHODCALLTYPE GetImageProperties(BSTR* pContentType) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetImageContent(const wchar_t* pContentType) = 0;

protected:
    ~IPartImage() = default;
};
PLATFORM_INTERFACE_ID(IPartImage, "725f2e3c-401a-4705-9de0-fe6f1353b87f");
#define IID_IPartImage __uuidof(IPartImage)

struct IPartThumbnail : IPartBase {
    virtual HRESULT STDMETHODCALLTYPE GetThumbnailProperties(BSTR* pContentType) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetThumbnailContent(const wchar_t* pContentType) = 0;

protected:
    ~IPartThumbnail() = default;
};
PLATFORM_INTERFACE_ID(IPartThumbnail, "027ed1c9-ba39-4cc5-aa55-7ec3a0de171a");
#define IID_IPartThumbnail __uuidof(IPartThumbnail)

struct IPartColorProfile : IPartBase {
protected:
    ~IPartColorProfile() = default;
};
PLATFORM_INTERFACE_ID(IPartColorProfile, "63cca95b-7d18-4762-b15e-98658693d24a");
#define IID_IPartColorProfile __uuidof(IPartColorProfile)

struct IPartResourceDictionary : IPartBase {
protected:
    ~IPartResourceDictionary() = default;
};
PLATFORM_INTERFACE_ID(IPartResourceDictionary, "16cfce6d-e744-4fb3-b474-f1d54f024a01");
#define IID_IPartResourceDictionary __uuidof(IPartResourceDictionary)

// Not a part itself: it derives from IUnknown and has no stream. It names a part to discard
// together with a sentinel page, and the caller frees both strings.
struct IPartDiscardControl : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetDiscardProperties(BSTR* uriSentinelPage, BSTR* uriPartToDiscard) = 0;

protected:
    ~IPartDiscardControl() = default;
};
PLATFORM_INTERFACE_ID(IPartDiscardControl, "cc350c00-095b-42a5-bf0f-c8780edadb3c");
#define IID_IPartDiscardControl __uuidof(IPartDiscardControl)

// Walks the resources a page needs, in the page's order.
struct IXpsPartIterator : IUnknown {
    virtual void STDMETHODCALLTYPE Reset() = 0;
    // Hands out a new string and a new reference at each position, so both must be released before
    // the next round. The part is typed only as IUnknown; query it to learn its kind.
    virtual HRESULT STDMETHODCALLTYPE Current(BSTR* pUri, IUnknown** ppXpsPart) = 0;
    virtual BOOL STDMETHODCALLTYPE IsDone() = 0;
    // Returns nothing, so the end shows only through IsDone. The loop is Reset, then while IsDone
    // is FALSE: Current, process, Next.
    virtual void STDMETHODCALLTYPE Next() = 0;

protected:
    ~IXpsPartIterator() = default;
};
PLATFORM_INTERFACE_ID(IXpsPartIterator, "0021d3cd-af6f-42ab-9999-14bc82a62d2e");
#define IID_IXpsPartIterator __uuidof(IXpsPartIterator)

// A page is itself a part, so its markup is read through the inherited GetStream, while
// GetWriteStream takes replacement markup. Fonts, images and other resources are reached by URI or
// through the iterator.
struct IFixedPage : IPartBase {
    virtual HRESULT STDMETHODCALLTYPE GetPrintTicket(IPartPrintTicket** ppPrintTicket) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPagePart(const wchar_t* uri, IUnknown** ppUnk) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetWriteStream(IPrintWriteStream** ppWriteStream) = 0;
    // Takes a single interface pointer despite the pp prefix; it is an input, not an out
    // parameter.
    virtual HRESULT STDMETHODCALLTYPE SetPrintTicket(IPartPrintTicket* ppPrintTicket) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPagePart(IUnknown* pUnk) = 0;
    virtual HRESULT STDMETHODCALLTYPE DeleteResource(const wchar_t* uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetXpsPartIterator(IXpsPartIterator** pXpsPartIt) = 0;

protected:
    ~IFixedPage() = default;
};
PLATFORM_INTERFACE_ID(IFixedPage, "3d9f6448-7e95-4cb5-94fb-0180c2883a57");
#define IID_IFixedPage __uuidof(IFixedPage)

// Unlike IFixedPage this does not derive from IPartBase, so it has a URI and a ticket but no
// stream or compression setting.
struct IFixedDocument : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetUri(BSTR* uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPrintTicket(IPartPrintTicket** ppPrintTicket) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPrintTicket(IPartPrintTicket* pPrintTicket) = 0;

protected:
    ~IFixedDocument() = default;
};
PLATFORM_INTERFACE_ID(IFixedDocument, "f222ca9f-9968-4db9-81bd-abaebf15f93f");
#define IID_IFixedDocument __uuidof(IFixedDocument)

// Has the same three methods as IFixedDocument, yet no common base beyond IUnknown, so code
// handling both must query for each id separately.
struct IFixedDocumentSequence : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetUri(BSTR* uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPrintTicket(IPartPrintTicket** ppPrintTicket) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPrintTicket(IPartPrintTicket* pPrintTicket) = 0;

protected:
    ~IFixedDocumentSequence() = default;
};
PLATFORM_INTERFACE_ID(IFixedDocumentSequence, "8028d181-2c32-4249-8493-1bfb22045574");
#define IID_IFixedDocumentSequence __uuidof(IFixedDocumentSequence)

struct IXpsDocument : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetThumbnail(IPartThumbnail** ppThumbnail) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetThumbnail(IPartThumbnail* pThumbnail) = 0;

protected:
    ~IXpsDocument() = default;
};
PLATFORM_INTERFACE_ID(IXpsDocument, "e8d907db-62a9-4a95-abe7-e01763dd30f8");
#define IID_IXpsDocument __uuidof(IXpsDocument)

// ---- part form between filters ------------------------------------------------------------
// Hands out the parts of the job one by one; success with no part ends the job.
struct IXpsDocumentProvider : IUnknown {
    // The part arrives as IUnknown; the reader queries it for IXpsDocument,
    // IFixedDocumentSequence, IFixedDocument or IFixedPage and forwards it with the matching Send
    // method.
    virtual HRESULT STDMETHODCALLTYPE GetXpsPart(IUnknown** ppIXpsPart) = 0;

protected:
    ~IXpsDocumentProvider() = default;
};
PLATFORM_INTERFACE_ID(IXpsDocumentProvider, "b8cf8530-5562-47c4-ab67-b1f69ecf961e");
#define IID_IXpsDocumentProvider __uuidof(IXpsDocumentProvider)

// The sending side of the part form. Parts go from the outside in: for one document of two pages
// that is SendXpsDocument, SendFixedDocumentSequence, SendFixedDocument, SendFixedPage twice, then
// CloseSender.
struct IXpsDocumentConsumer : IUnknown {
    // The way to pass on a part that matches none of the typed Send methods, so that a filter need
    // not understand everything it forwards.
    virtual HRESULT STDMETHODCALLTYPE SendXpsUnknown(IUnknown* pUnknown) = 0;
    virtual HRESULT STDMETHODCALLTYPE SendXpsDocument(IXpsDocument* pIXpsDocument) = 0;
    virtual HRESULT STDMETHODCALLTYPE SendFixedDocumentSequence(IFixedDocumentSequence* pIFixedDocumentSequence) = 0;
    virtual HRESULT STDMETHODCALLTYPE SendFixedDocument(IFixedDocument* pIFixedDocument) = 0;
    virtual HRESULT STDMETHODCALLTYPE SendFixedPage(IFixedPage* pIFixedPage) = 0;
    virtual HRESULT STDMETHODCALLTYPE CloseSender() = 0;
    // riid picks the kind of part. Two references come back, the new part and the stream for its
    // content, and the caller must release both.
    virtual HRESULT STDMETHODCALLTYPE GetNewEmptyPart(const wchar_t* uri, REFIID riid, void** ppNewObject,
                                                      IPrintWriteStream** ppWriteStream) = 0;

protected:
    ~IXpsDocumentConsumer() = default;
};
PLATFORM_INTERFACE_ID(IXpsDocumentConsumer, "4368d8a2-4181-4a9f-b295-3d9a38bb9ba0");
#define IID_IXpsDocumentConsumer __uuidof(IXpsDocumentConsumer)
