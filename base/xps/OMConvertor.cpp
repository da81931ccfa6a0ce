#include "base/xps/OMConvertor.h"

#include "base/exception/ErrorText.h"
#include "base/utility/SafeHGlobal.h"

#include <atlbase.h>

#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

namespace base {
namespace xps {
namespace OMConvertor {

namespace {

constexpr ULONGLONG kMaxPartBytes = 0xFFFFFFFFull;  // below 4 GiB

bool EqualNoCase(const wchar_t* a, const wchar_t* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::towlower(*a) != std::towlower(*b)) return false;
    return *a == *b;
}

ULONGLONG SizeOf(IPrintReadStream* pStream)
{
    ULONGLONG size = 0;
    BASE_THROW_IF_FAILED(pStream->Seek(0, STREAM_SEEK_END, &size));
    if (size > kMaxPartBytes) BASE_THROW_HR(HRESULT_FROM_WIN32(ERROR_ARITHMETIC_OVERFLOW));
    BASE_THROW_IF_FAILED(pStream->Seek(0, STREAM_SEEK_SET, nullptr));
    return size;
}

// Reads until the stream ends or a read gives no bytes; the count read.
size_t ReadInto(IPrintReadStream* pStream, unsigned char* pData, size_t size)
{
    size_t done = 0;
    while (done < size) {
        ULONG read = 0;
        BOOL endOfFile = FALSE;
        BASE_THROW_IF_FAILED(pStream->ReadBytes(pData + done, ULONG(size - done), &read, &endOfFile));
        done += read;
        if (endOfFile || read == 0) break;
    }
    return done;
}

template <class Collection, class Item>
void AppendTo(IXpsOMPartResources* pResources, HRESULT (STDMETHODCALLTYPE IXpsOMPartResources::*get)(Collection**),
              Item* pItem)
{
    CComPtr<Collection> collection;
    BASE_THROW_IF_FAILED((pResources->*get)(&collection.p));
    BASE_THROW_IF_FAILED(collection->Append(pItem));
}

// The part behind the iterator's current entry.
CComPtr<IUnknown> CurrentPart(IXpsPartIterator* pIterator)
{
    CComPtr<IUnknown> part;
    BSTR uri = nullptr;
    HRESULT hr = pIterator->Current(&uri, &part.p);
    SysFreeString(uri);
    BASE_THROW_IF_FAILED(hr);
    return part;
}

template <class I>
CComPtr<I> QueryPart(IUnknown* pPart)
{
    CComPtr<I> result;
    if (FAILED(pPart->QueryInterface(__uuidof(I), reinterpret_cast<void**>(&result.p)))) result.p = nullptr;
    return result;
}

}  // namespace

IStream* GetPartStream(IPartBase* pPart)
{
    CComPtr<IPrintReadStream> stream;
    BASE_THROW_IF_FAILED(pPart->GetStream(&stream.p));
    const size_t size = size_t(SizeOf(stream));
    base::utility::SafeHGlobal memory(size);
    {
        base::utility::HGlobalLock lock(memory.Get());
        size_t read = ReadInto(stream, static_cast<unsigned char*>(lock.Get()), size);
        if (read < size) {
            // A stream shorter than it said: keep only what it gave.
            base::utility::SafeHGlobal shorter(read);
            base::utility::HGlobalLock shorterLock(shorter.Get());
            if (read) std::memcpy(shorterLock.Get(), lock.Get(), read);
            return shorter.DetachToStream();
        }
    }
    return memory.DetachToStream();
}

IOpcPartUri* GetPartUri(IPartBase* pPart, IOpcFactory* pOpcFactory)
{
    CComBSTR uri;
    BASE_THROW_IF_FAILED(pPart->GetUri(&uri.m_str));
    IOpcPartUri* pUri = nullptr;
    BASE_THROW_IF_FAILED(pOpcFactory->CreatePartUri(uri.m_str ? uri.m_str : L"", &pUri));
    return pUri;
}

XPS_IMAGE_TYPE ImageTypeOf(const wchar_t* contentType)
{
    static const struct {
        const wchar_t* name;
        XPS_IMAGE_TYPE type;
    } kTypes[] = {{L"image/jpeg", XPS_IMAGE_TYPE_JPEG},
                  {L"image/png", XPS_IMAGE_TYPE_PNG},
                  {L"image/tiff", XPS_IMAGE_TYPE_TIFF},
                  {L"image/vnd.ms-photo", XPS_IMAGE_TYPE_WDP}};
    for (const auto& entry : kTypes)
        if (contentType && EqualNoCase(contentType, entry.name)) return entry.type;
    BASE_THROW_HR(E_INVALIDARG);
}

XPS_FONT_EMBEDDING FontEmbeddingOf(EXpsFontOptions options, EXpsFontRestriction restriction)
{
    if (options == Font_Normal) return XPS_FONT_EMBEDDING_NORMAL;
    const int restrictedBits = Xps_Restricted_Font_NoEmbedding | Xps_Restricted_Font_PreviewPrint;
    if (options == Font_Obfusticate && (int(restriction) & restrictedBits) != 0) return XPS_FONT_EMBEDDING_RESTRICTED;
    return XPS_FONT_EMBEDDING_OBFUSCATED;
}

IXpsOMImageResource* ConvertImage(IPartImage* pImage, IXpsOMObjectFactory* pFactory, IOpcFactory* pOpcFactory)
{
    CComBSTR contentType;
    BASE_THROW_IF_FAILED(pImage->GetImageProperties(&contentType.m_str));
    const XPS_IMAGE_TYPE type = ImageTypeOf(contentType.m_str);
    CComPtr<IOpcPartUri> uri;
    uri.p = GetPartUri(pImage, pOpcFactory);
    CComPtr<IStream> stream;
    stream.p = GetPartStream(pImage);
    IXpsOMImageResource* pResource = nullptr;
    BASE_THROW_IF_FAILED(pFactory->CreateImageResource(stream, type, uri, &pResource));
    return pResource;
}

IXpsOMFontResource* ConvertFont(IPartFont* pFont, IXpsOMObjectFactory* pFactory, IOpcFactory* pOpcFactory)
{
    EXpsFontRestriction restriction = Xps_Restricted_Font_Installable;
    CComPtr<IPartFont2> font2 = QueryPart<IPartFont2>(pFont);
    if (font2) BASE_THROW_IF_FAILED(font2->GetFontRestriction(&restriction));
    CComBSTR contentType;
    EXpsFontOptions options = Font_Normal;
    BASE_THROW_IF_FAILED(pFont->GetFontProperties(&contentType.m_str, &options));
    CComPtr<IOpcPartUri> uri;
    uri.p = GetPartUri(pFont, pOpcFactory);
    CComPtr<IStream> stream;
    stream.p = GetPartStream(pFont);
    IXpsOMFontResource* pResource = nullptr;
    BASE_THROW_IF_FAILED(
        pFactory->CreateFontResource(stream, FontEmbeddingOf(options, restriction), uri, FALSE, &pResource));
    return pResource;
}

IXpsOMColorProfileResource* ConvertColorProfile(IPartColorProfile* pProfile, IXpsOMObjectFactory* pFactory,
                                                IOpcFactory* pOpcFactory)
{
    CComPtr<IOpcPartUri> uri;
    uri.p = GetPartUri(pProfile, pOpcFactory);
    CComPtr<IStream> stream;
    stream.p = GetPartStream(pProfile);
    IXpsOMColorProfileResource* pResource = nullptr;
    BASE_THROW_IF_FAILED(pFactory->CreateColorProfileResource(stream, uri, &pResource));
    return pResource;
}

IXpsOMRemoteDictionaryResource* ConvertDictionary(IPartResourceDictionary* pDictionary,
                                                  IXpsOMPartResources* pResources, IXpsOMObjectFactory* pFactory,
                                                  IOpcFactory* pOpcFactory)
{
    CComPtr<IOpcPartUri> uri;
    uri.p = GetPartUri(pDictionary, pOpcFactory);
    CComPtr<IStream> stream;
    stream.p = GetPartStream(pDictionary);
    IXpsOMRemoteDictionaryResource* pResource = nullptr;
    BASE_THROW_IF_FAILED(pFactory->CreateRemoteDictionaryResourceFromStream(stream, uri, pResources, &pResource));
    return pResource;
}

IXpsOMPartResources* BuildResources(IFixedPage* pPage, IXpsOMObjectFactory* pFactory, IOpcFactory* pOpcFactory)
{
    CComPtr<IXpsOMPartResources> resources;
    BASE_THROW_IF_FAILED(pFactory->CreatePartResources(&resources.p));
    CComPtr<IXpsPartIterator> iterator;
    BASE_THROW_IF_FAILED(pPage->GetXpsPartIterator(&iterator.p));
    std::vector<CComPtr<IPartResourceDictionary>> dictionaries;
    for (; !iterator->IsDone(); iterator->Next()) {
        CComPtr<IUnknown> part = CurrentPart(iterator);
        if (!part) continue;
        if (CComPtr<IPartFont> font = QueryPart<IPartFont>(part)) {
            CComPtr<IXpsOMFontResource> resource;
            resource.p = ConvertFont(font, pFactory, pOpcFactory);
            AppendTo(resources.p, &IXpsOMPartResources::GetFontResources, resource.p);
        } else if (CComPtr<IPartImage> image = QueryPart<IPartImage>(part)) {
            CComPtr<IXpsOMImageResource> resource;
            resource.p = ConvertImage(image, pFactory, pOpcFactory);
            AppendTo(resources.p, &IXpsOMPartResources::GetImageResources, resource.p);
        } else if (CComPtr<IPartColorProfile> profile = QueryPart<IPartColorProfile>(part)) {
            CComPtr<IXpsOMColorProfileResource> resource;
            resource.p = ConvertColorProfile(profile, pFactory, pOpcFactory);
            AppendTo(resources.p, &IXpsOMPartResources::GetColorProfileResources, resource.p);
        } else if (CComPtr<IPartResourceDictionary> dictionary = QueryPart<IPartResourceDictionary>(part)) {
            dictionaries.push_back(dictionary);
        }
    }
    // Dictionaries last: they may refer to the other resources of the page.
    for (const CComPtr<IPartResourceDictionary>& dictionary : dictionaries) {
        CComPtr<IXpsOMRemoteDictionaryResource> resource;
        resource.p = ConvertDictionary(dictionary, resources, pFactory, pOpcFactory);
        AppendTo(resources.p, &IXpsOMPartResources::GetRemoteDictionaryResources, resource.p);
    }
    return resources.Detach();
}

IXpsOMPage* ConvertPage(IFixedPage* pPage, IXpsOMObjectFactory* pFactory, IOpcFactory* pOpcFactory)
{
    CComPtr<IStream> markup;
    markup.p = GetPartStream(pPage);
    CComPtr<IOpcPartUri> name;
    name.p = GetPartUri(pPage, pOpcFactory);
    CComPtr<IXpsOMPartResources> resources;
    resources.p = BuildResources(pPage, pFactory, pOpcFactory);
    IXpsOMPage* pOMPage = nullptr;
    BASE_THROW_IF_FAILED(pFactory->CreatePageFromStream(markup, name, resources, FALSE, &pOMPage));
    return pOMPage;
}

}  // namespace OMConvertor
}  // namespace xps
}  // namespace base
