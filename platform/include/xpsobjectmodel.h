// The XPS document object model subset the driver calls to hand one fixed
// page, with the resources it uses, to the rasterization service: part names
// (the packaging factory), the object factory, part resources and their
// collections, and the page. CLSID_XpsOMObjectFactory and CLSID_OpcFactory
// are created through CoCreateInstance. A page keeps its markup as given;
// its size and boxes are read from the FixedPage element.
#pragma once

#include <oleauto.h>

typedef float FLOAT;

// Width and height are single-precision floats, so a fractional page size fits. At 1/96 inch per
// unit, a page of 8.5 by 11 inches is 816 by 1056.
typedef struct XPS_SIZE {
    FLOAT width;
    FLOAT height;
} XPS_SIZE;

// An origin plus an extent, not two corners: the right edge is x + width and the bottom edge y +
// height. With x = -10 and width = 836 the box ends at 826.
typedef struct XPS_RECT {
    FLOAT x;
    FLOAT y;
    FLOAT width;
    FLOAT height;
} XPS_RECT;

// The values start at 1, so a zero-initialised variable matches none of the types.
typedef enum XPS_IMAGE_TYPE {
    XPS_IMAGE_TYPE_JPEG = 1,
    XPS_IMAGE_TYPE_PNG = 2,
    XPS_IMAGE_TYPE_TIFF = 3,
    XPS_IMAGE_TYPE_WDP = 4,
} XPS_IMAGE_TYPE;

// As with the image types, 0 is not a member, so a zeroed variable does not pass for NORMAL.
typedef enum XPS_FONT_EMBEDDING {
    XPS_FONT_EMBEDDING_NORMAL = 1,
    XPS_FONT_EMBEDDING_OBFUSCATED = 2,
    XPS_FONT_EMBEDDING_RESTRICTED = 3,
    XPS_FONT_EMBEDDING_RESTRICTED_UNOBFUSCATED = 4,
} XPS_FONT_EMBEDDING;

#ifndef E_BOUNDS
#define E_BOUNDS ((HRESULT)0x8000000BL)
#endif
// All four codes below have the top bit set, so FAILED() is true for them. HRESULT_FACILITY gives
// 0x52 for the three XPS codes and 0x51 for the OPC one, which keeps them apart from
// FACILITY_WIN32 errors.
#define XPS_E_INVALID_PAGE_SIZE ((HRESULT)0x80520201L)
#define XPS_E_INVALID_MARKUP ((HRESULT)0x80520203L)
#define XPS_E_INVALID_NAME ((HRESULT)0x80520100L)
#define OPC_E_NONCONFORMING_URI ((HRESULT)0x80510001L)

// Being constexpr, the id is parsed from its text at compile time, and each source file that
// includes this header gets its own internal copy, so there is no duplicate definition at link
// time.
constexpr CLSID CLSID_OpcFactory = platform::GuidFromString("6b2d6ba0-9f3e-4f27-920b-313cc426a39e");
constexpr CLSID CLSID_XpsOMObjectFactory = platform::GuidFromString("e974d26d-3d9b-4d47-88cc-3872f2dc3585");

// ---- packaging ---------------------------------------------------------------------
// An absolute part name ("/Documents/1/Pages/1.fpage"); no "." or ".."
// segments, no query or fragment, not ending in a slash.
struct IOpcPartUri : IUnknown {
    // By the COM rule for BSTR results, the caller owns the string and frees it with
    // SysFreeString.
    virtual HRESULT STDMETHODCALLTYPE GetRawUri(BSTR* uri) = 0;

protected:
    // Protected and non-virtual: delete through an interface pointer does not compile, so an
    // object's life ends through Release, and the destructor takes no slot in the virtual table.
    ~IOpcPartUri() = default;
};
// QueryInterface tells interfaces apart by this id alone, so it must differ from that of every
// other interface.
PLATFORM_INTERFACE_ID(IOpcPartUri, "7d3babe7-88b2-46ba-85cb-4203cb016c87");

struct IOpcFactory : IUnknown {
    // Usually the first step for a part: the page and resource creation methods of
    // IXpsOMObjectFactory take an IOpcPartUri, not text. The caller releases the reference it
    // gets.
    virtual HRESULT STDMETHODCALLTYPE CreatePartUri(LPCWSTR pwzUri, IOpcPartUri** partUri) = 0;

protected:
    ~IOpcFactory() = default;
};
PLATFORM_INTERFACE_ID(IOpcFactory, "6d0b4446-cd73-4ab3-94f4-8ccdf6116154");

// ---- parts and resources -------------------------------------------------------------
struct IXpsOMPart : IUnknown {
    // The name comes back as an object; its text takes a further GetRawUri call, and both the
    // object and the string must then be freed.
    virtual HRESULT STDMETHODCALLTYPE GetPartName(IOpcPartUri** partUri) = 0;

protected:
    ~IXpsOMPart() = default;
};
PLATFORM_INTERFACE_ID(IXpsOMPart, "74eb2f0b-a91e-4486-afac-0fabeca3dfc6");

// Adds no method to IXpsOMPart, but has its own id, so QueryInterface can tell a resource from a
// page, which derives from IXpsOMPart directly.
struct IXpsOMResource : IXpsOMPart {
protected:
    ~IXpsOMResource() = default;
};
PLATFORM_INTERFACE_ID(IXpsOMResource, "da2ac0a2-73a2-4975-ad14-74097c3ff3a5");

// GetStream answers a new stream over the resource's data, at its start.
struct IXpsOMFontResource : IXpsOMResource {
    // Each reader has its own stream and so its own position; each stream needs its own Release.
    // GetStream is declared in every concrete resource type, not in IXpsOMResource, so a caller
    // holding only the base must query for the concrete type first.
    virtual HRESULT STDMETHODCALLTYPE GetStream(IStream** readerStream) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetEmbeddingOption(XPS_FONT_EMBEDDING* embeddingOption) = 0;

protected:
    ~IXpsOMFontResource() = default;
};
PLATFORM_INTERFACE_ID(IXpsOMFontResource, "a8c45708-47d9-4af4-8d20-33b48c9b8485");

struct IXpsOMImageResource : IXpsOMResource {
    virtual HRESULT STDMETHODCALLTYPE GetStream(IStream** readerStream) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetImageType(XPS_IMAGE_TYPE* imageType) = 0;

protected:
    ~IXpsOMImageResource() = default;
};
PLATFORM_INTERFACE_ID(IXpsOMImageResource, "3db8417d-ae50-485e-9a44-d7758f78a23f");

struct IXpsOMColorProfileResource : IXpsOMResource {
    virtual HRESULT STDMETHODCALLTYPE GetStream(IStream** stream) = 0;

protected:
    ~IXpsOMColorProfileResource() = default;
};
PLATFORM_INTERFACE_ID(IXpsOMColorProfileResource, "67bd7d69-1eef-4bb1-b5e7-6f4f87be8abe");

// The dictionary's markup is kept as given (a stand-in extension: GetStream).
struct IXpsOMRemoteDictionaryResource : IXpsOMResource {
    virtual HRESULT STDMETHODCALLTYPE GetStream(IStream** stream) = 0;

protected:
    ~IXpsOMRemoteDictionaryResource() = default;
};
PLATFORM_INTERFACE_ID(IXpsOMRemoteDictionaryResource, "c9bd7cd4-e16a-4bf8-8c84-c950af7a3061");

// Defines one collection interface per item type, so a font cannot be appended to the image
// collection. Indexes are zero-based: with a count of 3, GetAt takes 0 to 2, and the caller
// releases the item it gets. The expansion ends without a semicolon, which each use supplies.
#define PLATFORM_XPS_COLLECTION(Collection, Item, id)                                     \
    struct Collection : IUnknown {                                                       \
        virtual HRESULT STDMETHODCALLTYPE GetCount(UINT* count) = 0;                     \
        virtual HRESULT STDMETHODCALLTYPE GetAt(UINT index, Item** object) = 0;          \
        virtual HRESULT STDMETHODCALLTYPE Append(Item* object) = 0;                      \
                                                                                         \
    protected:                                                                           \
        ~Collection() = default;                                                         \
    };                                                                                   \
    PLATFORM_INTERFACE_ID(Collection, id)

PLATFORM_XPS_COLLECTION(IXpsOMFontResourceCollection, IXpsOMFontResource, "70b4a6bb-88d4-4fa8-aaf9-6d9c596fdbad");
PLATFORM_XPS_COLLECTION(IXpsOMImageResourceCollection, IXpsOMImageResource, "7a4a1a71-9cde-4b71-b33f-62de843eabfe");
PLATFORM_XPS_COLLECTION(IXpsOMColorProfileResourceCollection, IXpsOMColorProfileResource,
                        "12759630-5fba-4283-8f7d-cca849809edb");
PLATFORM_XPS_COLLECTION(IXpsOMRemoteDictionaryResourceCollection, IXpsOMRemoteDictionaryResource,
                        "5c38db61-7fec-464a-87bd-41e3bef018be");
#undef PLATFORM_XPS_COLLECTION

// Groups the four kinds of resource for one page or dictionary. The item types and collections
// must be declared before it.
struct IXpsOMPartResources : IUnknown {
    // The interface has no setter: a font is added by getting this collection and calling Append
    // on it, then releasing the collection pointer.
    virtual HRESULT STDMETHODCALLTYPE GetFontResources(IXpsOMFontResourceCollection** fontResources) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetImageResources(IXpsOMImageResourceCollection** imageResources) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetColorProfileResources(
        IXpsOMColorProfileResourceCollection** colorProfileResources) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRemoteDictionaryResources(
        IXpsOMRemoteDictionaryResourceCollection** dictionaryResources) = 0;

protected:
    ~IXpsOMPartResources() = default;
};
PLATFORM_INTERFACE_ID(IXpsOMPartResources, "f4cf7729-4864-4275-99b3-a8717163ecaf");

// ---- the page ----------------------------------------------------------------------------
// Sizes in 1/96 inch. Without BleedBox or ContentBox attributes the box is
// the page (0, 0, width, height).
struct IXpsOMPage : IXpsOMPart {
    virtual HRESULT STDMETHODCALLTYPE GetPageDimensions(XPS_SIZE* pageDimensions) = 0;
    // For a page of 816 by 1056 whose markup has no ContentBox, this gives x = 0, y = 0, width =
    // 816, height = 1056.
    virtual HRESULT STDMETHODCALLTYPE GetContentBox(XPS_RECT* contentBox) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBleedBox(XPS_RECT* bleedBox) = 0;

protected:
    ~IXpsOMPage() = default;
};
PLATFORM_INTERFACE_ID(IXpsOMPage, "d3e18888-f120-4fee-8c68-35296eae91d4");

// Control runs from here: create the part resources, create each resource from a stream and a part
// name, append it to its collection, then create the page with that container.
struct IXpsOMObjectFactory : IUnknown {
    // Takes no part name, because the container is not itself a part of the package.
    virtual HRESULT STDMETHODCALLTYPE CreatePartResources(IXpsOMPartResources** partResources) = 0;
    // Reads the whole markup (at most 64 MiB) from the stream's position.
    virtual HRESULT STDMETHODCALLTYPE CreatePageFromStream(IStream* pageMarkupStream, IOpcPartUri* partUri,
                                                           IXpsOMPartResources* resources, BOOL reuseObjects,
                                                           IXpsOMPage** page) = 0;
    // The embedding option and isObfSourceStream are separate inputs: one describes how the font
    // is embedded, the other the state of the bytes in the stream.
    virtual HRESULT STDMETHODCALLTYPE CreateFontResource(IStream* acquiredStream, XPS_FONT_EMBEDDING fontEmbedding,
                                                         IOpcPartUri* partUri, BOOL isObfSourceStream,
                                                         IXpsOMFontResource** fontResource) = 0;
    // The caller states the image type, so it has to agree with the data in the stream.
    virtual HRESULT STDMETHODCALLTYPE CreateImageResource(IStream* acquiredStream, XPS_IMAGE_TYPE contentType,
                                                          IOpcPartUri* partUri,
                                                          IXpsOMImageResource** imageResource) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateColorProfileResource(IStream* acquiredStream, IOpcPartUri* partUri,
                                                                 IXpsOMColorProfileResource** colorProfileResource) = 0;
    // Takes its own resources argument because a dictionary's markup can refer to fonts and images
    // just as a page's can.
    virtual HRESULT STDMETHODCALLTYPE CreateRemoteDictionaryResourceFromStream(
        IStream* dictionaryMarkupStream, IOpcPartUri* dictionaryPartUri, IXpsOMPartResources* resources,
        IXpsOMRemoteDictionaryResource** dictionaryResource) = 0;

protected:
    ~IXpsOMObjectFactory() = default;
};
PLATFORM_INTERFACE_ID(IXpsOMObjectFactory, "f9b2a685-a50d-4fc2-b764-b56e093ea0ca");
