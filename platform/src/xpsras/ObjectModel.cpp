// Part names, resources, their collections, part resources and pages of the
// object model, and the object and packaging factories.
#include "ObjectModel.h"

#include <platform/ComObject.h>

#include <platform/Utf8.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <cstring>
#include <memory>

namespace platform {
namespace xps {

namespace {

// Limit on the data of one resource part, 268,435,456 bytes, not on the sum over a page. It also
// keeps the size within the ULONG that StreamOverCopy passes to Write.
constexpr size_t kMaxPartBytes = size_t(256) << 20;
// Limit on a page's markup, 67,108,864 bytes. ReadPageBoxes casts the size to int for libxml2, so
// a larger limit must stay below 2 Gi.
constexpr size_t kMaxMarkupBytes = size_t(64) << 20;

// Identifies this platform's pages behind an IXpsOMPage.
struct IPlatformPage : IUnknown {
    // The reference points into the page object, so it holds only while the caller has a reference
    // to the page. GetPageContent copies before it releases.
    virtual const PageContent& Content() const = 0;

protected:
    // Protected, so that nobody can delete a page through this interface; its lifetime ends
    // through Release alone.
    ~IPlatformPage() = default;
};

}  // namespace
}  // namespace xps
}  // namespace platform

// Ties the id to the interface for __uuidof, which Page::QueryInterface and GetPageContent both
// use; it therefore stands before them and outside the namespaces.
PLATFORM_INTERFACE_ID(platform::xps::IPlatformPage, "b1d9e3a4-5c2f-4e1b-9a77-0c3e5d2f6a10");

namespace platform {
namespace xps {

namespace {

// Reads a stream from its position to its end.
HRESULT ReadWholeStream(IStream* stream, size_t limit, std::vector<unsigned char>& data)
{
    if (!stream) return E_INVALIDARG;
    data.clear();
    unsigned char chunk[65536];
    // A read may return fewer bytes than asked for, so only a read of zero bytes counts as the
    // end, whatever success code comes with it.
    for (;;) {
        ULONG got = 0;
        HRESULT hr = stream->Read(chunk, sizeof(chunk), &got);
        if (FAILED(hr)) return hr;
        if (got == 0) return S_OK;
        // Checked before the append, so data never grows past the limit; a stream of exactly limit
        // bytes still passes.
        if (data.size() + got > limit) return HRESULT_FROM_WIN32(ERROR_ARITHMETIC_OVERFLOW);
        data.insert(data.end(), chunk, chunk + got);
    }
}

// Each call builds a new stream with its own copy of the data, so callers can read and seek
// independently and cannot change the resource.
HRESULT StreamOverCopy(const std::vector<unsigned char>& data, IStream** stream)
{
    if (!stream) return E_INVALIDARG;
    Ref<IStream> created;
    // With a null handle and TRUE the stream allocates its own memory and frees it on its last
    // release.
    HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, created.Out());
    ULONG written = 0;
    if (SUCCEEDED(hr) && !data.empty()) hr = created->Write(data.data(), ULONG(data.size()), &written);
    LARGE_INTEGER start;
    start.QuadPart = 0;
    // Writing leaves the position at the end; without the seek back, a reader would get no bytes.
    if (SUCCEEDED(hr)) hr = created->Seek(start, STREAM_SEEK_SET, nullptr);
    if (FAILED(hr)) return hr;
    // This reference is the caller's; the local Ref drops its own on return.
    created->AddRef();
    *stream = created.Get();
    return S_OK;
}

// Accepts absolute part names only. "/a/b.fpage" is cut into "a" (start 1, end 2) and "b.fpage"
// (start 3, end 10), then start becomes 11, past the size of 10, and the loop ends. "/a./b" fails
// because its first segment ends in a dot.
bool IsValidPartName(const std::wstring& name)
{
    if (name.size() < 2 || name[0] != L'/' || name.back() == L'/') return false;
    // Ruling out "//" here, and a trailing slash above, means that no segment below is empty,
    // which segment.back() depends on.
    if (name.find_first_of(L"?#\\") != std::wstring::npos || name.find(L"//") != std::wstring::npos) return false;
    size_t start = 1;
    while (start <= name.size()) {
        size_t end = name.find(L'/', start);
        if (end == std::wstring::npos) end = name.size();
        std::wstring segment = name.substr(start, end - start);
        if (segment == L"." || segment == L".." || segment.back() == L'.') return false;
        start = end + 1;
    }
    return true;
}

// Holds the name as given and checks nothing itself; OpcFactory::CreatePartUri validates the text
// before it constructs one.
class PartUri : public ComObject<IOpcPartUri> {
public:
    explicit PartUri(const std::wstring& name) : m_name(name) {}
    HRESULT STDMETHODCALLTYPE GetRawUri(BSTR* uri) override
    {
        // The caller owns the returned BSTR and frees it with SysFreeString, as NameOf does.
        if (!uri) return E_POINTER;
        *uri = SysAllocString(m_name.c_str());
        return *uri ? S_OK : E_OUTOFMEMORY;
    }

private:
    std::wstring m_name;
};

// Gets the UTF-8 part name through the interface, so the object need not be a PartUri. That is
// also why the name is validated again here.
HRESULT NameOf(IOpcPartUri* uri, std::string& name)
{
    if (!uri) return E_INVALIDARG;
    BSTR raw = nullptr;
    HRESULT hr = uri->GetRawUri(&raw);
    if (FAILED(hr)) return hr;
    // A null BSTR becomes an empty string, which IsValidPartName refuses. The copy lets the BSTR
    // be freed before the first return that depends on the name.
    std::wstring wide(raw ? raw : L"");
    SysFreeString(raw);
    if (!IsValidPartName(wide)) return OPC_E_NONCONFORMING_URI;
    name = WideToUtf8(wide);
    return S_OK;
}

// A resource: its part name and the whole of its data.
template <class Interface>
class Resource : public ComObject<Interface, IXpsOMResource, IXpsOMPart> {
public:
    // Takes over the part's data by moving it. The uri must not be null, since GetPartName uses it
    // unchecked; the factory ensures this because MakePart fails on a null uri first.
    Resource(IOpcPartUri* uri, ResourcePart&& part) : m_uri(Ref<IOpcPartUri>::Share(uri)), m_part(std::move(part)) {}
    HRESULT STDMETHODCALLTYPE GetPartName(IOpcPartUri** partUri) override
    {
        if (!partUri) return E_POINTER;
        m_uri->AddRef();
        *partUri = m_uri.Get();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetStream(IStream** stream) override { return StreamOverCopy(m_part.data, stream); }
    // The collections read the record through this, after a cast to the concrete class; it is not
    // part of the COM interface.
    const ResourcePart& Part() const { return m_part; }

private:
    Ref<IOpcPartUri> m_uri;
    ResourcePart m_part;
};

// Keeps the embedding option beside the data. The bytes stay as they were read from the stream;
// the option affects only what is reported and the content type chosen by the factory.
class FontResource : public Resource<IXpsOMFontResource> {
public:
    FontResource(IOpcPartUri* uri, ResourcePart&& part, XPS_FONT_EMBEDDING embedding)
        : Resource(uri, std::move(part)), m_embedding(embedding)
    {
    }
    HRESULT STDMETHODCALLTYPE GetEmbeddingOption(XPS_FONT_EMBEDDING* option) override
    {
        if (!option) return E_POINTER;
        *option = m_embedding;
        return S_OK;
    }

private:
    XPS_FONT_EMBEDDING m_embedding;
};

// Remembers the type the caller declared; the image data is not examined to confirm it.
class ImageResource : public Resource<IXpsOMImageResource> {
public:
    ImageResource(IOpcPartUri* uri, ResourcePart&& part, XPS_IMAGE_TYPE type)
        : Resource(uri, std::move(part)), m_type(type)
    {
    }
    HRESULT STDMETHODCALLTYPE GetImageType(XPS_IMAGE_TYPE* type) override
    {
        if (!type) return E_POINTER;
        *type = m_type;
        return S_OK;
    }

private:
    XPS_IMAGE_TYPE m_type;
};

using ColorProfileResource = Resource<IXpsOMColorProfileResource>;
using RemoteDictionaryResource = Resource<IXpsOMRemoteDictionaryResource>;

// One implementation for the four kinds of collection. Item is the interface callers see, Concrete
// the class behind it, which gives access to the ResourcePart.
template <class Collection, class Item, class Concrete>
class ResourceCollection : public ComObject<Collection> {
public:
    HRESULT STDMETHODCALLTYPE GetCount(UINT* count) override
    {
        if (!count) return E_POINTER;
        *count = UINT(m_items.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetAt(UINT index, Item** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        // The result was set to null beforehand, so a caller that ignores the error does not pick
        // up a stale pointer.
        if (index >= m_items.size()) return E_BOUNDS;
        m_items[index]->AddRef();
        *object = m_items[index].Get();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Append(Item* object) override
    {
        if (!object) return E_POINTER;
        // CollectParts casts each item to Concrete without a check and relies on this test. A null
        // object has already been refused, so a failed cast here means a foreign implementation.
        if (!dynamic_cast<Concrete*>(object)) return E_INVALIDARG;  // not made by this factory
        // The collection holds its own reference. Appending the same resource twice is allowed and
        // gives two entries; BuildPagePackage later stores equal names once.
        m_items.push_back(Ref<Item>::Share(object));
        return S_OK;
    }
    // Adds copies of the records, data included, to the end of parts and leaves what is already
    // there.
    void CollectParts(std::vector<ResourcePart>& parts) const
    {
        for (const Ref<Item>& item : m_items) parts.push_back(dynamic_cast<Concrete*>(item.Get())->Part());
    }

private:
    std::vector<Ref<Item>> m_items;
};

using FontCollection = ResourceCollection<IXpsOMFontResourceCollection, IXpsOMFontResource, FontResource>;
using ImageCollection = ResourceCollection<IXpsOMImageResourceCollection, IXpsOMImageResource, ImageResource>;
using ProfileCollection =
    ResourceCollection<IXpsOMColorProfileResourceCollection, IXpsOMColorProfileResource, ColorProfileResource>;
using DictionaryCollection = ResourceCollection<IXpsOMRemoteDictionaryResourceCollection,
                                                IXpsOMRemoteDictionaryResource, RemoteDictionaryResource>;

// Hands out a further reference to a member object, so the caller sees the live collection and not
// a copy.
template <class Concrete, class Interface>
HRESULT ShareOut(const Ref<Concrete>& object, Interface** out)
{
    if (!out) return E_POINTER;
    object->AddRef();
    *out = object.Get();
    return S_OK;
}

// The four collections are created with the object and stay the same for its life. What a caller
// appends to a collection it got here shows up in the next call of Parts.
class PartResources : public ComObject<IXpsOMPartResources> {
public:
    PartResources()
        : m_fonts(new FontCollection), m_images(new ImageCollection), m_profiles(new ProfileCollection),
          m_dictionaries(new DictionaryCollection)
    {
    }
    HRESULT STDMETHODCALLTYPE GetFontResources(IXpsOMFontResourceCollection** out) override
    {
        return ShareOut(m_fonts, out);
    }
    HRESULT STDMETHODCALLTYPE GetImageResources(IXpsOMImageResourceCollection** out) override
    {
        return ShareOut(m_images, out);
    }
    HRESULT STDMETHODCALLTYPE GetColorProfileResources(IXpsOMColorProfileResourceCollection** out) override
    {
        return ShareOut(m_profiles, out);
    }
    HRESULT STDMETHODCALLTYPE GetRemoteDictionaryResources(IXpsOMRemoteDictionaryResourceCollection** out) override
    {
        return ShareOut(m_dictionaries, out);
    }
    // A snapshot with copied data, ordered fonts, images, colour profiles, dictionaries, and in
    // order of appending within each.
    std::vector<ResourcePart> Parts() const
    {
        std::vector<ResourcePart> parts;
        m_fonts->CollectParts(parts);
        m_images->CollectParts(parts);
        m_profiles->CollectParts(parts);
        m_dictionaries->CollectParts(parts);
        return parts;
    }

private:
    Ref<FontCollection> m_fonts;
    Ref<ImageCollection> m_images;
    Ref<ProfileCollection> m_profiles;
    Ref<DictionaryCollection> m_dictionaries;
};

struct PageBoxes {
    XPS_SIZE size;
    XPS_RECT bleed;
    XPS_RECT content;
};

// Reads one number and the white space around it, and moves p behind both. From " +1.5 ,2" it
// takes 1.5 and leaves p at the comma. The caller must check what follows, since trailing text is
// no error here.
bool ParseFloat(const char*& p, const char* end, float& value)
{
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
    // std::from_chars accepts a minus sign but no leading plus, so the plus is skipped by hand. It
    // also ignores the locale, which keeps the point as decimal separator.
    if (p < end && *p == '+') ++p;
    auto result = std::from_chars(p, end, value);
    if (result.ec != std::errc()) return false;
    p = result.ptr;
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
    return true;
}

// "x,y,width,height" with a non-negative width and height.
bool ParseBox(const std::string& text, XPS_RECT& box)
{
    const char* p = text.c_str();
    const char* end = p + text.size();
    float values[4];
    for (int i = 0; i < 4; ++i) {
        if (!ParseFloat(p, end, values[i])) return false;
        // Only the first three numbers need a comma after them. "0,0,816" fails at i = 2, where p
        // has reached the end instead of a comma.
        if (i < 3) {
            if (p >= end || *p != ',') return false;
            ++p;
        }
    }
    // The negated comparisons also refuse NaN, for which a plain "< 0" would be false. Text left
    // after the fourth number is refused too. box is written only after all checks, so a failure
    // leaves it unchanged.
    if (p != end || !(values[2] >= 0) || !(values[3] >= 0)) return false;
    box = XPS_RECT{values[0], values[1], values[2], values[3]};
    return true;
}

// False when the attribute is absent, with value left as it was. Only attributes without a
// namespace are found.
bool Attribute(xmlNode* node, const char* name, std::string& value)
{
    xmlChar* text = xmlGetNoNsProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!text) return false;
    value = reinterpret_cast<const char*>(text);
    // xmlGetNoNsProp returns an allocated copy, which has to be released with xmlFree.
    xmlFree(text);
    return true;
}

// Reads the FixedPage element's size and boxes.
HRESULT ReadPageBoxes(const std::vector<unsigned char>& markup, PageBoxes& boxes)
{
    // NONET keeps the parser off the network, and the other two flags stop libxml2 from printing
    // messages; a failure shows only as a null document.
    xmlDoc* document = xmlReadMemory(reinterpret_cast<const char*>(markup.data()), int(markup.size()), nullptr,
                                     nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!document) return XPS_E_INVALID_MARKUP;
    // Frees the document on each of the returns below.
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> owner(document, xmlFreeDoc);
    xmlNode* root = xmlDocGetRootElement(document);
    // A document with a DOCTYPE is refused as a whole, so markup that declares its own entities
    // does not get through.
    if (document->intSubset || !root || std::strcmp(reinterpret_cast<const char*>(root->name), "FixedPage") != 0)
        return XPS_E_INVALID_MARKUP;
    std::string width, height, box;
    const char* end;
    if (!Attribute(root, "Width", width) || !Attribute(root, "Height", height)) return XPS_E_INVALID_PAGE_SIZE;
    const char* p = width.c_str();
    end = p + width.size();
    // Requires the number to fill the whole attribute and to be at least 1; the negated form turns
    // NaN away as well.
    if (!ParseFloat(p, end, boxes.size.width) || p != end || !(boxes.size.width >= 1)) return XPS_E_INVALID_PAGE_SIZE;
    p = height.c_str();
    end = p + height.size();
    if (!ParseFloat(p, end, boxes.size.height) || p != end || !(boxes.size.height >= 1))
        return XPS_E_INVALID_PAGE_SIZE;
    const XPS_RECT page{0, 0, boxes.size.width, boxes.size.height};
    // Both boxes default to the whole page: 816 by 1056 without a BleedBox gives 0,0,816,1056. An
    // attribute that is present but malformed fails the page instead of falling back to this.
    boxes.bleed = page;
    boxes.content = page;
    if (Attribute(root, "BleedBox", box) && !ParseBox(box, boxes.bleed)) return XPS_E_INVALID_MARKUP;
    if (Attribute(root, "ContentBox", box) && !ParseBox(box, boxes.content)) return XPS_E_INVALID_MARKUP;
    return S_OK;
}

// A page keeps its markup, name and resource copies from creation on and does not change
// afterwards. It has IUnknown as a base twice, through ComObject and through IPlatformPage, so it
// overrides the three IUnknown methods itself to serve both with one reference count.
class Page : public ComObject<IXpsOMPage, IXpsOMPart>, public IPlatformPage {
public:
    Page(IOpcPartUri* uri, PageContent&& content, const PageBoxes& boxes)
        : m_uri(Ref<IOpcPartUri>::Share(uri)), m_content(std::move(content)), m_boxes(boxes)
    {
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        // ComObject is not told of IPlatformPage, so its id is answered here. The static_cast
        // matters: that base lies at another address than the COM interfaces, and a void pointer
        // to the wrong one would call through the wrong table.
        if (ppv && riid == __uuidof(IPlatformPage)) {
            *ppv = static_cast<IPlatformPage*>(this);
            AddRef();
            return S_OK;
        }
        return ComObject::QueryInterface(riid, ppv);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ComObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return ComObject::Release(); }
    HRESULT STDMETHODCALLTYPE GetPartName(IOpcPartUri** partUri) override
    {
        if (!partUri) return E_POINTER;
        m_uri->AddRef();
        *partUri = m_uri.Get();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPageDimensions(XPS_SIZE* size) override { return Copy(m_boxes.size, size); }
    HRESULT STDMETHODCALLTYPE GetContentBox(XPS_RECT* box) override { return Copy(m_boxes.content, box); }
    HRESULT STDMETHODCALLTYPE GetBleedBox(XPS_RECT* box) override { return Copy(m_boxes.bleed, box); }
    const PageContent& Content() const override { return m_content; }

private:
    template <class T>
    static HRESULT Copy(const T& from, T* to)
    {
        if (!to) return E_POINTER;
        *to = from;
        return S_OK;
    }
    Ref<IOpcPartUri> m_uri;
    PageContent m_content;
    PageBoxes m_boxes;
};

// Reads a resource's stream and name into a part record.
HRESULT MakePart(IStream* stream, IOpcPartUri* uri, ResourceKind kind, const char* contentType, ResourcePart& part)
{
    part.kind = kind;
    part.contentType = contentType;
    HRESULT hr = NameOf(uri, part.name);
    if (SUCCEEDED(hr)) hr = ReadWholeStream(stream, kMaxPartBytes, part.data);
    return hr;
}

// Null for a value outside the four cases, which CreateImageResource uses as its validity test.
const char* ImageContentType(XPS_IMAGE_TYPE type)
{
    switch (type) {
    case XPS_IMAGE_TYPE_JPEG: return "image/jpeg";
    case XPS_IMAGE_TYPE_PNG: return "image/png";
    case XPS_IMAGE_TYPE_TIFF: return "image/tiff";
    case XPS_IMAGE_TYPE_WDP: return "image/vnd.ms-photo";
    }
    return nullptr;
}

// Builds pages and resources from streams. A caller creates the resources, appends them to the
// collections of a PartResources, then passes that object to CreatePageFromStream. The methods
// read their stream to the end during the call and do not keep it.
class ObjectFactory : public ComObject<IXpsOMObjectFactory> {
public:
    HRESULT STDMETHODCALLTYPE CreatePartResources(IXpsOMPartResources** partResources) override
    {
        if (!partResources) return E_POINTER;
        return HandOut(new (std::nothrow) PartResources, partResources);
    }
    HRESULT STDMETHODCALLTYPE CreatePageFromStream(IStream* stream, IOpcPartUri* uri, IXpsOMPartResources* resources,
                                                   BOOL, IXpsOMPage** page) override
    {
        if (!page) return E_POINTER;
        *page = nullptr;
        // The cast gives null both for a null argument and for an object of another
        // implementation, so the check below covers both. Parts is available only on the concrete
        // class.
        PartResources* own = dynamic_cast<PartResources*>(resources);
        if (!stream || !uri || !own) return E_INVALIDARG;
        PageContent content;
        HRESULT hr = NameOf(uri, content.name);
        if (SUCCEEDED(hr)) hr = ReadWholeStream(stream, kMaxMarkupBytes, content.markup);
        PageBoxes boxes;
        // Runs only once the markup has been read; boxes holds no defined values until this
        // succeeds.
        if (SUCCEEDED(hr)) hr = ReadPageBoxes(content.markup, boxes);
        if (FAILED(hr)) return hr;
        // The resources are copied at this moment, so they must be in the collections by now;
        // later additions do not reach this page.
        content.resources = own->Parts();
        return HandOut(new (std::nothrow) Page(uri, std::move(content), boxes), page);
    }
    HRESULT STDMETHODCALLTYPE CreateFontResource(IStream* stream, XPS_FONT_EMBEDDING embedding, IOpcPartUri* uri,
                                                 BOOL, IXpsOMFontResource** font) override
    {
        if (!font) return E_POINTER;
        *font = nullptr;
        if (embedding < XPS_FONT_EMBEDDING_NORMAL || embedding > XPS_FONT_EMBEDDING_RESTRICTED_UNOBFUSCATED)
            return E_INVALIDARG;
        ResourcePart part;
        HRESULT hr = MakePart(stream, uri, ResourceKind::Font,
                              embedding == XPS_FONT_EMBEDDING_NORMAL ||
                                      embedding == XPS_FONT_EMBEDDING_RESTRICTED_UNOBFUSCATED
                                  ? "application/vnd.ms-opentype"
                                  : "application/vnd.ms-package.obfuscated-opentype",
                              part);
        if (FAILED(hr)) return hr;
        return HandOut(new (std::nothrow) FontResource(uri, std::move(part), embedding), font);
    }
    HRESULT STDMETHODCALLTYPE CreateImageResource(IStream* stream, XPS_IMAGE_TYPE type, IOpcPartUri* uri,
                                                  IXpsOMImageResource** image) override
    {
        if (!image) return E_POINTER;
        *image = nullptr;
        if (!ImageContentType(type)) return E_INVALIDARG;
        ResourcePart part;
        HRESULT hr = MakePart(stream, uri, ResourceKind::Image, ImageContentType(type), part);
        if (FAILED(hr)) return hr;
        return HandOut(new (std::nothrow) ImageResource(uri, std::move(part), type), image);
    }
    HRESULT STDMETHODCALLTYPE CreateColorProfileResource(IStream* stream, IOpcPartUri* uri,
                                                         IXpsOMColorProfileResource** profile) override
    {
        if (!profile) return E_POINTER;
        *profile = nullptr;
        ResourcePart part;
        HRESULT hr = MakePart(stream, uri, ResourceKind::ColorProfile, "application/vnd.ms-color.iccprofile", part);
        if (FAILED(hr)) return hr;
        return HandOut(new (std::nothrow) ColorProfileResource(uri, std::move(part)), profile);
    }
    HRESULT STDMETHODCALLTYPE CreateRemoteDictionaryResourceFromStream(
        IStream* stream, IOpcPartUri* uri, IXpsOMPartResources*, IXpsOMRemoteDictionaryResource** dictionary) override
    {
        if (!dictionary) return E_POINTER;
        *dictionary = nullptr;
        ResourcePart part;
        HRESULT hr = MakePart(stream, uri, ResourceKind::RemoteDictionary,
                              "application/vnd.ms-package.xps-resourcedictionary+xml", part);
        if (FAILED(hr)) return hr;
        return HandOut(new (std::nothrow) RemoteDictionaryResource(uri, std::move(part)), dictionary);
    }
};

class OpcFactory : public ComObject<IOpcFactory> {
public:
    HRESULT STDMETHODCALLTYPE CreatePartUri(LPCWSTR text, IOpcPartUri** partUri) override
    {
        if (!partUri) return E_POINTER;
        *partUri = nullptr;
        if (!text) return E_INVALIDARG;
        if (!IsValidPartName(text)) return OPC_E_NONCONFORMING_URI;
        return HandOut(new (std::nothrow) PartUri(text), partUri);
    }
};

// Class factory function for RegisterClass. QueryInterface adds the caller's reference, and the
// local Ref then drops the first one, so an unsupported riid also destroys the new object.
template <class Concrete>
HRESULT CreateObject(REFIID riid, void** ppv)
{
    Ref<Concrete> object(new (std::nothrow) Concrete);
    if (!object.Get()) return E_OUTOFMEMORY;
    return object->QueryInterface(riid, ppv);
}

// Its constructor runs during static initialisation through the object below, so both class ids
// are registered without a call from elsewhere.
struct Registration {
    Registration()
    {
        RegisterClass(CLSID_XpsOMObjectFactory, CreateObject<ObjectFactory>);
        RegisterClass(CLSID_OpcFactory, CreateObject<OpcFactory>);
    }
};
const Registration registration;

}  // namespace

// Recognises the platform's own pages by their private interface id; other objects fail the query.
// The whole content is copied, so it stays valid after the page is gone, and on false content is
// untouched.
bool GetPageContent(IXpsOMPage* page, PageContent& content)
{
    if (!page) return false;
    IPlatformPage* own = nullptr;
    if (FAILED(page->QueryInterface(__uuidof(IPlatformPage), reinterpret_cast<void**>(&own))) || !own) return false;
    content = own->Content();
    own->Release();
    return true;
}

}  // namespace xps
}  // namespace platform
