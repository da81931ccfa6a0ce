#include "host/parts/Parts.h"

#include "host/package/PartName.h"
#include "host/parts/ComObject.h"

#include <atlbase.h>

#include <mutex>
#include <new>
#include <vector>

namespace host {
namespace parts {
namespace {

const HRESULT kNotFound = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);

HRESULT CopyText(const std::wstring& text, BSTR* out)
{
    if (!out) return E_POINTER;
    *out = SysAllocStringLen(text.data(), UINT(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

template <class T>
HRESULT HandOut(T* object, T** out)
{
    if (!out) return E_POINTER;
    *out = object;
    if (object) object->AddRef();
    return S_OK;
}

// ---- streams -------------------------------------------------------------------------
class MemoryReadStream : public ComObject<IPrintReadStream> {
public:
    explicit MemoryReadStream(Bytes bytes) : m_bytes(std::move(bytes)) {}

    HRESULT STDMETHODCALLTYPE Seek(LONGLONG move, DWORD origin, ULONGLONG* position) override
    {
        LONGLONG base = origin == STREAM_SEEK_SET ? 0
                        : origin == STREAM_SEEK_CUR ? LONGLONG(m_position)
                        : origin == STREAM_SEEK_END ? LONGLONG(m_bytes->size())
                                                    : -1;
        if (base < 0) return STG_E_INVALIDFUNCTION;
        if ((move < 0 && -move > base) || (move > 0 && base > INT64_MAX - move)) return STG_E_INVALIDFUNCTION;
        m_position = ULONGLONG(base + move);
        if (position) *position = m_position;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ReadBytes(void* buffer, ULONG requested, ULONG* read, BOOL* endOfFile) override
    {
        if (!buffer && requested) return E_POINTER;
        ULONGLONG size = m_bytes->size();
        ULONGLONG available = m_position < size ? size - m_position : 0;
        ULONG count = available < requested ? ULONG(available) : requested;
        if (count) std::memcpy(buffer, m_bytes->data() + m_position, count);
        m_position += count;
        if (read) *read = count;
        if (endOfFile) *endOfFile = m_position >= size;
        return S_OK;
    }

protected:
    void* Lookup(REFIID riid) override
    {
        return riid == IID_IPrintReadStream ? static_cast<IPrintReadStream*>(this) : nullptr;
    }

private:
    Bytes m_bytes;
    ULONGLONG m_position = 0;
};

class ReadStreamFactory : public ComObject<IPrintReadStreamFactory> {
public:
    explicit ReadStreamFactory(Bytes bytes) : m_bytes(std::move(bytes)) {}
    HRESULT STDMETHODCALLTYPE GetStream(IPrintReadStream** stream) override
    {
        return CreateMemoryReadStream(m_bytes, stream);
    }

protected:
    void* Lookup(REFIID riid) override
    {
        return riid == IID_IPrintReadStreamFactory ? static_cast<IPrintReadStreamFactory*>(this) : nullptr;
    }

private:
    Bytes m_bytes;
};

// The content of one part, replaced as a whole by a closing write stream.
class PartContent {
public:
    explicit PartContent(Bytes bytes) : m_bytes(std::move(bytes)) {}
    Bytes Snapshot() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bytes;
    }
    void Replace(Bytes bytes)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bytes = std::move(bytes);
    }

private:
    mutable std::mutex m_mutex;
    Bytes m_bytes;
};

class PartWriteStream : public ComObject<IPrintWriteStream> {
public:
    explicit PartWriteStream(std::shared_ptr<PartContent> content) : m_content(std::move(content)) {}

    HRESULT STDMETHODCALLTYPE WriteBytes(const void* buffer, ULONG size, ULONG* written) override
    {
        if (written) *written = 0;
        if (!buffer && size) return E_POINTER;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed) return E_UNEXPECTED;
        if (size > kMaxPartBytes - m_buffer.size()) return STG_E_MEDIUMFULL;
        try {
            m_buffer.append(static_cast<const char*>(buffer), size);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        if (written) *written = size;
        return S_OK;
    }
    void STDMETHODCALLTYPE Close() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed) return;
        m_closed = true;
        m_content->Replace(std::make_shared<const std::string>(std::move(m_buffer)));
    }

protected:
    void* Lookup(REFIID riid) override
    {
        return riid == IID_IPrintWriteStream ? static_cast<IPrintWriteStream*>(this) : nullptr;
    }

private:
    std::shared_ptr<PartContent> m_content;
    std::mutex m_mutex;
    std::string m_buffer;
    bool m_closed = false;
};

// ---- parts with content ------------------------------------------------------------------
template <class I>
class ContentPart : public ComObject<I, IHostPart> {
public:
    ContentPart(const std::wstring& uri, const std::string& contentType, XpsFlavour flavour, Bytes bytes)
        : m_uri(uri), m_contentType(contentType), m_flavour(flavour),
          m_content(std::make_shared<PartContent>(std::move(bytes)))
    {
    }

    HRESULT STDMETHODCALLTYPE GetUri(BSTR* uri) override { return CopyText(m_uri, uri); }
    HRESULT STDMETHODCALLTYPE GetStream(IPrintReadStream** stream) override
    {
        if (!stream) return E_POINTER;
        *stream = nullptr;
        Bytes bytes = m_content->Snapshot();
        if (!bytes) return E_PENDING;
        return CreateMemoryReadStream(bytes, stream);
    }
    HRESULT STDMETHODCALLTYPE GetPartCompression(EXpsCompressionOptions* compression) override
    {
        if (!compression) return E_POINTER;
        *compression = m_compression;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetPartCompression(EXpsCompressionOptions compression) override
    {
        m_compression = compression;
        return S_OK;
    }
    std::string ContentType() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_contentType;
    }
    XpsFlavour Flavour() override { return m_flavour; }

    IPrintWriteStream* NewWriteStream() { return NewObject<PartWriteStream>(m_content); }

protected:
    void* Lookup(REFIID riid) override
    {
        if (riid == __uuidof(I)) return static_cast<I*>(this);
        if (riid == IID_IPartBase) return static_cast<IPartBase*>(static_cast<I*>(this));
        if (riid == __uuidof(IHostPart)) return static_cast<IHostPart*>(this);
        return nullptr;
    }
    HRESULT SetContentType(const wchar_t* contentType)
    {
        if (!contentType) return E_POINTER;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_contentType = package::Narrow(contentType);
        return S_OK;
    }
    HRESULT GetContentTypeText(BSTR* out)
    {
        return CopyText(package::Widen(ContentType()), out);
    }

    std::mutex m_mutex;

private:
    const std::wstring m_uri;
    std::string m_contentType;
    const XpsFlavour m_flavour;
    std::shared_ptr<PartContent> m_content;
    std::atomic<EXpsCompressionOptions> m_compression{Compression_Normal};
};

typedef ContentPart<IPartPrintTicket> PrintTicketPart;
typedef ContentPart<IPartColorProfile> ColorProfilePart;
typedef ContentPart<IPartResourceDictionary> ResourceDictionaryPart;
typedef ContentPart<IPartBase> OtherPart;

class FontPart : public ContentPart<IPartFont2> {
public:
    using ContentPart::ContentPart;
    HRESULT STDMETHODCALLTYPE GetFontProperties(BSTR* contentType, EXpsFontOptions* options) override
    {
        if (!contentType || !options) return E_POINTER;
        *options = ContentType() == contenttype::kObfuscatedFont ? Font_Obfusticate : Font_Normal;
        return GetContentTypeText(contentType);
    }
    HRESULT STDMETHODCALLTYPE SetFontContent(const wchar_t* contentType) override
    {
        return SetContentType(contentType);
    }
    HRESULT STDMETHODCALLTYPE SetFontOptions(EXpsFontOptions options) override
    {
        return SetContentType(options == Font_Obfusticate ? L"application/vnd.ms-package.obfuscated-opentype"
                                                           : L"application/vnd.ms-opentype");
    }
    HRESULT STDMETHODCALLTYPE GetFontRestriction(EXpsFontRestriction* restriction) override
    {
        if (!restriction) return E_POINTER;
        *restriction = Xps_Restricted_Font_Installable;
        return S_OK;
    }

protected:
    void* Lookup(REFIID riid) override
    {
        if (riid == IID_IPartFont) return static_cast<IPartFont*>(this);
        return ContentPart::Lookup(riid);
    }
};

class ImagePart : public ContentPart<IPartImage> {
public:
    using ContentPart::ContentPart;
    HRESULT STDMETHODCALLTYPE GetImageProperties(BSTR* contentType) override
    {
        return GetContentTypeText(contentType);
    }
    HRESULT STDMETHODCALLTYPE SetImageContent(const wchar_t* contentType) override
    {
        return SetContentType(contentType);
    }
};

class ThumbnailPart : public ContentPart<IPartThumbnail> {
public:
    using ContentPart::ContentPart;
    HRESULT STDMETHODCALLTYPE GetThumbnailProperties(BSTR* contentType) override
    {
        return GetContentTypeText(contentType);
    }
    HRESULT STDMETHODCALLTYPE SetThumbnailContent(const wchar_t* contentType) override
    {
        return SetContentType(contentType);
    }
};

// ---- pages ---------------------------------------------------------------------------------
struct PageResource {
    std::string key;
    std::wstring uri;
    CComPtr<IUnknown> part;
};

class PartIterator : public ComObject<IXpsPartIterator> {
public:
    explicit PartIterator(std::vector<PageResource> resources) : m_resources(std::move(resources)) {}
    void STDMETHODCALLTYPE Reset() override { m_index = 0; }
    HRESULT STDMETHODCALLTYPE Current(BSTR* uri, IUnknown** part) override
    {
        if (!uri || !part) return E_POINTER;
        *uri = nullptr;
        *part = nullptr;
        if (m_index >= m_resources.size()) return E_UNEXPECTED;
        HRESULT hr = CopyText(m_resources[m_index].uri, uri);
        if (FAILED(hr)) return hr;
        return HandOut<IUnknown>(m_resources[m_index].part, part);
    }
    BOOL STDMETHODCALLTYPE IsDone() override { return m_index >= m_resources.size(); }
    void STDMETHODCALLTYPE Next() override
    {
        if (m_index < m_resources.size()) ++m_index;
    }

protected:
    void* Lookup(REFIID riid) override
    {
        return riid == IID_IXpsPartIterator ? static_cast<IXpsPartIterator*>(this) : nullptr;
    }

private:
    std::vector<PageResource> m_resources;
    size_t m_index = 0;
};

HRESULT UriOf(IUnknown* part, std::wstring* uri)
{
    CComPtr<IPartBase> base;
    HRESULT hr = part->QueryInterface(IID_IPartBase, reinterpret_cast<void**>(&base));
    if (FAILED(hr)) return hr;
    CComBSTR text;
    hr = base->GetUri(&text);
    if (FAILED(hr)) return hr;
    *uri = text.m_str ? std::wstring(text.m_str, text.Length()) : std::wstring();
    return S_OK;
}

class FixedPagePart : public ContentPart<IFixedPage> {
public:
    using ContentPart::ContentPart;

    HRESULT STDMETHODCALLTYPE GetPrintTicket(IPartPrintTicket** ticket) override
    {
        if (!ticket) return E_POINTER;
        std::lock_guard<std::mutex> lock(m_mutex);
        *ticket = nullptr;
        if (!m_ticket) return kNotFound;
        return HandOut<IPartPrintTicket>(m_ticket, ticket);
    }
    HRESULT STDMETHODCALLTYPE SetPrintTicket(IPartPrintTicket* ticket) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ticket = ticket;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPagePart(const wchar_t* uri, IUnknown** part) override
    {
        if (!uri || !part) return E_POINTER;
        *part = nullptr;
        std::string key = KeyOf(uri);
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const PageResource& resource : m_resources)
            if (resource.key == key) return HandOut<IUnknown>(resource.part, part);
        return kNotFound;
    }
    HRESULT STDMETHODCALLTYPE GetWriteStream(IPrintWriteStream** stream) override
    {
        if (!stream) return E_POINTER;
        *stream = NewWriteStream();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetPagePart(IUnknown* part) override
    {
        if (!part) return E_POINTER;
        std::wstring uri;
        HRESULT hr = UriOf(part, &uri);
        if (FAILED(hr)) return hr;
        std::string key = KeyOf(uri.c_str());
        std::lock_guard<std::mutex> lock(m_mutex);
        for (PageResource& resource : m_resources) {
            if (resource.key == key) {
                resource.part = part;
                return S_OK;
            }
        }
        m_resources.push_back(PageResource{key, uri, CComPtr<IUnknown>(part)});
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DeleteResource(const wchar_t* uri) override
    {
        if (!uri) return E_POINTER;
        std::string key = KeyOf(uri);
        std::lock_guard<std::mutex> lock(m_mutex);
        bool found = false;
        std::wstring ticketUri;
        if (m_ticket && SUCCEEDED(UriOf(m_ticket, &ticketUri)) && KeyOf(ticketUri.c_str()) == key) {
            m_ticket.Release();
            found = true;
        }
        for (auto it = m_resources.begin(); it != m_resources.end(); ++it) {
            if (it->key == key) {
                m_resources.erase(it);
                found = true;
                break;
            }
        }
        return found ? S_OK : kNotFound;
    }
    HRESULT STDMETHODCALLTYPE GetXpsPartIterator(IXpsPartIterator** iterator) override
    {
        if (!iterator) return E_POINTER;
        std::lock_guard<std::mutex> lock(m_mutex);
        *iterator = NewObject<PartIterator>(m_resources);
        return S_OK;
    }

private:
    // Resource names are compared as part names; a relative one is taken
    // relative to the page.
    std::string KeyOf(const wchar_t* uri)
    {
        std::string name = package::Narrow(uri);
        CComBSTR self;
        if (!name.empty() && name[0] != '/' && SUCCEEDED(GetUri(&self))) {
            std::string resolved, why;
            if (package::ResolveReference(package::Narrow(std::wstring(self.m_str, self.Length())), name,
                                          &resolved, &why))
                name = resolved;
        }
        return package::PartKey(name);
    }

    CComPtr<IPartPrintTicket> m_ticket;
    std::vector<PageResource> m_resources;
};

// ---- document structure ----------------------------------------------------------------------
template <class I>
class StructurePart : public ComObject<I, IHostPart> {
public:
    StructurePart(const std::wstring& uri, XpsFlavour flavour) : m_uri(uri), m_flavour(flavour) {}
    HRESULT STDMETHODCALLTYPE GetUri(BSTR* uri) override { return CopyText(m_uri, uri); }
    HRESULT STDMETHODCALLTYPE GetPrintTicket(IPartPrintTicket** ticket) override
    {
        if (!ticket) return E_POINTER;
        std::lock_guard<std::mutex> lock(m_mutex);
        *ticket = nullptr;
        if (!m_ticket) return kNotFound;
        return HandOut<IPartPrintTicket>(m_ticket, ticket);
    }
    HRESULT STDMETHODCALLTYPE SetPrintTicket(IPartPrintTicket* ticket) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ticket = ticket;
        return S_OK;
    }
    std::string ContentType() override;
    XpsFlavour Flavour() override { return m_flavour; }

protected:
    void* Lookup(REFIID riid) override
    {
        if (riid == __uuidof(I)) return static_cast<I*>(this);
        if (riid == __uuidof(IHostPart)) return static_cast<IHostPart*>(this);
        return nullptr;
    }

private:
    const std::wstring m_uri;
    const XpsFlavour m_flavour;
    std::mutex m_mutex;
    CComPtr<IPartPrintTicket> m_ticket;
};

template <>
std::string StructurePart<IFixedDocument>::ContentType()
{
    return contenttype::kFixedDocument;
}
template <>
std::string StructurePart<IFixedDocumentSequence>::ContentType()
{
    return contenttype::kDocumentSequence;
}

class XpsDocumentPart : public ComObject<IXpsDocument, IHostPart> {
public:
    explicit XpsDocumentPart(XpsFlavour flavour) : m_flavour(flavour) {}
    HRESULT STDMETHODCALLTYPE GetThumbnail(IPartThumbnail** thumbnail) override
    {
        if (!thumbnail) return E_POINTER;
        std::lock_guard<std::mutex> lock(m_mutex);
        *thumbnail = nullptr;
        if (!m_thumbnail) return kNotFound;
        return HandOut<IPartThumbnail>(m_thumbnail, thumbnail);
    }
    HRESULT STDMETHODCALLTYPE SetThumbnail(IPartThumbnail* thumbnail) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_thumbnail = thumbnail;
        return S_OK;
    }
    std::string ContentType() override { return std::string(); }
    XpsFlavour Flavour() override { return m_flavour; }

protected:
    void* Lookup(REFIID riid) override
    {
        if (riid == IID_IXpsDocument) return static_cast<IXpsDocument*>(this);
        if (riid == __uuidof(IHostPart)) return static_cast<IHostPart*>(this);
        return nullptr;
    }

private:
    const XpsFlavour m_flavour;
    std::mutex m_mutex;
    CComPtr<IPartThumbnail> m_thumbnail;
};

template <class T>
IUnknown* AsUnknown(T* part)
{
    return static_cast<IUnknown*>(static_cast<IPartBase*>(part));
}

struct EmptyPartKind {
    const IID* iid;
    PartKind kind;
};

template <class T>
IUnknown* Make(const std::wstring& uri, const std::string& contentType, XpsFlavour flavour, Bytes bytes,
               IPrintWriteStream** stream)
{
    T* part = NewObject<T>(uri, contentType, flavour, std::move(bytes));
    if (stream) *stream = part->NewWriteStream();
    return AsUnknown(part);
}

IUnknown* MakePart(PartKind kind, const std::wstring& uri, const std::string& contentType, XpsFlavour flavour,
                   Bytes bytes, IPrintWriteStream** stream)
{
    switch (kind) {
    case PartKind::Page: return Make<FixedPagePart>(uri, contentType, flavour, bytes, stream);
    case PartKind::PrintTicket: return Make<PrintTicketPart>(uri, contentType, flavour, bytes, stream);
    case PartKind::Font: return Make<FontPart>(uri, contentType, flavour, bytes, stream);
    case PartKind::Image: return Make<ImagePart>(uri, contentType, flavour, bytes, stream);
    case PartKind::ColorProfile: return Make<ColorProfilePart>(uri, contentType, flavour, bytes, stream);
    case PartKind::ResourceDictionary:
        return Make<ResourceDictionaryPart>(uri, contentType, flavour, bytes, stream);
    case PartKind::Thumbnail: return Make<ThumbnailPart>(uri, contentType, flavour, bytes, stream);
    case PartKind::Other: break;
    }
    return Make<OtherPart>(uri, contentType, flavour, bytes, stream);
}

}  // namespace

HRESULT CreateMemoryReadStream(Bytes bytes, IPrintReadStream** stream)
{
    if (!stream) return E_POINTER;
    *stream = nullptr;
    if (!bytes) return E_POINTER;
    *stream = NewObject<MemoryReadStream>(std::move(bytes));
    return S_OK;
}

HRESULT CreateReadStreamFactory(Bytes bytes, IPrintReadStreamFactory** factory)
{
    if (!factory) return E_POINTER;
    *factory = NewObject<ReadStreamFactory>(std::move(bytes));
    return S_OK;
}

PartKind ResourceKindOf(const std::string& contentType)
{
    if (contentType == contenttype::kFont || contentType == contenttype::kObfuscatedFont ||
        contentType.compare(0, 5, "font/") == 0 || contentType == "application/x-font-ttf")
        return PartKind::Font;
    if (contentType.compare(0, 6, "image/") == 0) return PartKind::Image;
    if (contentType == contenttype::kColorProfile) return PartKind::ColorProfile;
    if (contentType == contenttype::kResourceDictionary) return PartKind::ResourceDictionary;
    if (contentType == contenttype::kPrintTicket) return PartKind::PrintTicket;
    return PartKind::Other;
}

IUnknown* CreateContentPart(PartKind kind, const std::wstring& uri, const std::string& contentType,
                            XpsFlavour flavour, Bytes bytes)
{
    return MakePart(kind, uri, contentType, flavour, std::move(bytes), nullptr);
}

IFixedDocument* CreateFixedDocument(const std::wstring& uri, XpsFlavour flavour)
{
    return NewObject<StructurePart<IFixedDocument>>(uri, flavour);
}

IFixedDocumentSequence* CreateDocumentSequence(const std::wstring& uri, XpsFlavour flavour)
{
    return NewObject<StructurePart<IFixedDocumentSequence>>(uri, flavour);
}

IXpsDocument* CreateXpsDocument(XpsFlavour flavour)
{
    return NewObject<XpsDocumentPart>(flavour);
}

HRESULT CreateEmptyPart(const std::wstring& uri, REFIID riid, XpsFlavour flavour, void** part,
                        IPrintWriteStream** writeStream)
{
    if (!part || !writeStream) return E_POINTER;
    *part = nullptr;
    *writeStream = nullptr;
    static const EmptyPartKind kKinds[] = {
        {&IID_IFixedPage, PartKind::Page},
        {&IID_IPartPrintTicket, PartKind::PrintTicket},
        {&IID_IPartFont, PartKind::Font},
        {&IID_IPartFont2, PartKind::Font},
        {&IID_IPartImage, PartKind::Image},
        {&IID_IPartColorProfile, PartKind::ColorProfile},
        {&IID_IPartResourceDictionary, PartKind::ResourceDictionary},
        {&IID_IPartThumbnail, PartKind::Thumbnail},
    };
    const EmptyPartKind* found = nullptr;
    for (const EmptyPartKind& entry : kKinds)
        if (*entry.iid == riid) found = &entry;
    if (!found) return E_NOINTERFACE;
    std::string extension = package::ExtensionOf(package::Narrow(uri));
    std::string contentType = found->kind == PartKind::Page          ? contenttype::kFixedPage
                              : found->kind == PartKind::PrintTicket ? contenttype::kPrintTicket
                              : found->kind == PartKind::ColorProfile ? contenttype::kColorProfile
                              : found->kind == PartKind::ResourceDictionary
                                  ? contenttype::kResourceDictionary
                                  : ContentTypeFromExtension(extension);
    if (found->kind == PartKind::Font && ResourceKindOf(contentType) != PartKind::Font)
        contentType = contenttype::kFont;
    if ((found->kind == PartKind::Image || found->kind == PartKind::Thumbnail) &&
        ResourceKindOf(contentType) != PartKind::Image)
        contentType = contenttype::kPng;
    CComPtr<IPrintWriteStream> stream;
    CComPtr<IUnknown> created;
    created.Attach(MakePart(found->kind, uri, contentType, flavour, nullptr, &stream));
    HRESULT hr = created->QueryInterface(riid, part);
    if (FAILED(hr)) return hr;
    *writeStream = stream.Detach();
    return S_OK;
}

HRESULT ReadPartContent(IPartBase* part, std::string* content)
{
    if (!part || !content) return E_POINTER;
    CComPtr<IPrintReadStream> stream;
    HRESULT hr = part->GetStream(&stream);
    if (FAILED(hr)) return hr;
    content->clear();
    char buffer[65536];
    for (;;) {
        ULONG read = 0;
        BOOL endOfFile = FALSE;
        hr = stream->ReadBytes(buffer, sizeof buffer, &read, &endOfFile);
        if (FAILED(hr)) return hr;
        if (read > kMaxPartBytes - content->size()) return STG_E_MEDIUMFULL;
        content->append(buffer, read);
        if (endOfFile || read == 0) return S_OK;
    }
}

}  // namespace parts
}  // namespace host
