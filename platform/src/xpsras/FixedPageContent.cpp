/*
 * Copies a pipeline page into a PageContent: its name, its markup and the bytes of the resources
 * its part iterator yields. Each resource is recognised by the interface it answers to and
 * collected in a list for its kind, and the four lists are joined at the end. A failed read of a
 * part gives up the whole page. SameContent then compares two such copies field by field.
 */
#include "FixedPageContent.h"

#include <platform/ComObject.h>
#include <platform/Utf8.h>

#include <cwctype>
#include <string>

namespace platform {
namespace xps {

namespace {

// 256 MiB, applied to each part on its own and not to the page's total.
constexpr size_t kMaxPartBytes = size_t(256) << 20;

bool ReadName(IPartBase* part, std::string& name)
{
    BSTR uri = nullptr;
    // A call that succeeds without handing over a string counts as a failure too. Names must start
    // with a slash, since parts are matched by absolute name.
    if (FAILED(part->GetUri(&uri)) || !uri) return false;
    name = WideToUtf8(uri);
    SysFreeString(uri);
    return !name.empty() && name[0] == '/';
}

bool ReadData(IPartBase* part, std::vector<unsigned char>& data)
{
    Ref<IPrintReadStream> stream;
    if (FAILED(part->GetStream(stream.Out())) || !stream.Get()) return false;
    data.clear();
    unsigned char buffer[1 << 16];
    for (;;) {
        ULONG read = 0;
        BOOL end = FALSE;
        if (FAILED(stream->ReadBytes(buffer, sizeof(buffer), &read, &end))) return false;
        // data.size() never passes the limit, so the subtraction cannot wrap; adding the two sizes
        // instead would need an overflow check.
        if (read > kMaxPartBytes - data.size()) return false;
        data.insert(data.end(), buffer, buffer + read);
        // A read of no bytes ends the part even without the end flag; otherwise a stream that
        // never sets the flag would loop forever.
        if (end || read == 0) return true;
    }
}

bool ReadResource(IPartBase* part, ResourceKind kind, const char* contentType, ResourcePart& resource)
{
    resource.kind = kind;
    resource.contentType = contentType;
    return ReadName(part, resource.name) && ReadData(part, resource.data);
}

bool EqualNoCase(const wchar_t* a, const char* b)
{
    // Only the wide string is lowered, so b must already be lower case: "Image/PNG" matches
    // "image/png". Both must end together, which refuses a mere prefix.
    for (; *a && *b; ++a, ++b)
        if (std::towlower(*a) != wint_t(static_cast<unsigned char>(*b))) return false;
    return *a == 0 && *b == 0;
}

// The object model's name for an image's content type (null: refused).
const char* ImageContentType(IPartImage* image)
{
    BSTR type = nullptr;
    if (FAILED(image->GetImageProperties(&type)) || !type) return nullptr;
    const char* found = nullptr;
    for (const char* known : {"image/jpeg", "image/png", "image/tiff", "image/vnd.ms-photo"})
        if (EqualNoCase(type, known)) found = known;
    SysFreeString(type);
    return found;
}

// Only fonts without obfuscation stay plain OpenType in the object model.
const char* FontContentType(IPartFont* font)
{
    BSTR type = nullptr;
    EXpsFontOptions options = Font_Normal;
    // The type string is only freed, and SysFreeString accepts null; the options alone choose the
    // content type.
    if (FAILED(font->GetFontProperties(&type, &options))) return nullptr;
    SysFreeString(type);
    return options == Font_Normal ? "application/vnd.ms-opentype" : "application/vnd.ms-package.obfuscated-opentype";
}

template <class I>
Ref<I> Query(IUnknown* part)
{
    // A refused interface leaves the result empty, which ReadPart takes as a sign to try the next
    // kind.
    Ref<I> result;
    if (FAILED(part->QueryInterface(__uuidof(I), reinterpret_cast<void**>(result.Out())))) result.Reset();
    return result;
}

// One resource into the list of its kind; false for a part that cannot be read.
bool ReadPart(IUnknown* part, std::vector<ResourcePart> (&byKind)[4])
{
    // The first interface that answers decides the kind. A part with none of the four is passed
    // over and still returns true, so it does not stop the page.
    ResourcePart resource;
    if (Ref<IPartFont> font = Query<IPartFont>(part); font.Get()) {
        const char* type = FontContentType(font.Get());
        if (!type || !ReadResource(font.Get(), ResourceKind::Font, type, resource)) return false;
        byKind[0].push_back(std::move(resource));
    } else if (Ref<IPartImage> image = Query<IPartImage>(part); image.Get()) {
        const char* type = ImageContentType(image.Get());
        if (!type || !ReadResource(image.Get(), ResourceKind::Image, type, resource)) return false;
        byKind[1].push_back(std::move(resource));
    } else if (Ref<IPartColorProfile> profile = Query<IPartColorProfile>(part); profile.Get()) {
        if (!ReadResource(profile.Get(), ResourceKind::ColorProfile, "application/vnd.ms-color.iccprofile", resource))
            return false;
        byKind[2].push_back(std::move(resource));
    } else if (Ref<IPartResourceDictionary> dictionary = Query<IPartResourceDictionary>(part); dictionary.Get()) {
        if (!ReadResource(dictionary.Get(), ResourceKind::RemoteDictionary,
                          "application/vnd.ms-package.xps-resourcedictionary+xml", resource))
            return false;
        byKind[3].push_back(std::move(resource));
    }
    return true;
}

}  // namespace

// On failure content may already hold the new name and markup beside its old resources, so callers
// must not use it unless the result is true.
bool ReadFixedPageContent(IFixedPage* page, PageContent& content)
{
    if (!page) return false;
    if (!ReadName(page, content.name) || !ReadData(page, content.markup)) return false;
    Ref<IXpsPartIterator> iterator;
    if (FAILED(page->GetXpsPartIterator(iterator.Out())) || !iterator.Get()) return false;
    std::vector<ResourcePart> byKind[4];
    for (; !iterator->IsDone(); iterator->Next()) {
        BSTR uri = nullptr;
        Ref<IUnknown> part;
        const HRESULT hr = iterator->Current(&uri, part.Out());
        // Freed before the result is checked, so that the failing return does not leak it.
        SysFreeString(uri);
        if (FAILED(hr)) return false;
        if (part.Get() && !ReadPart(part.Get(), byKind)) return false;
    }
    // The old resources are replaced only once every part has been read.
    content.resources.clear();
    for (std::vector<ResourcePart>& kind : byKind)
        for (ResourcePart& resource : kind) content.resources.push_back(std::move(resource));
    return true;
}

// The resources are compared in order, so the same parts listed differently within a kind count as
// another page. Sizes are checked first, which keeps the indexing into b within its bounds.
bool SameContent(const PageContent& a, const PageContent& b)
{
    if (a.name != b.name || a.markup != b.markup || a.resources.size() != b.resources.size()) return false;
    for (size_t i = 0; i < a.resources.size(); ++i) {
        const ResourcePart& x = a.resources[i];
        const ResourcePart& y = b.resources[i];
        if (x.kind != y.kind || x.name != y.name || x.contentType != y.contentType || x.data != y.data) return false;
    }
    return true;
}

}  // namespace xps
}  // namespace platform
