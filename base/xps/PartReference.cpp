#include "base/xps/PartReference.h"

#include <vector>

namespace base {
namespace xps {

bool IsPartReferenceAttribute(const std::wstring& localName)
{
    return localName == L"FontUri" || localName == L"ImageSource" || localName == L"Source";
}

std::wstring ResolvePartReference(const std::wstring& pageUri, const std::wstring& reference)
{
    if (reference.empty() || reference[0] == L'/' || reference[0] == L'{' || pageUri.empty()) return reference;
    const size_t colon = reference.find(L':');
    if (colon != std::wstring::npos && colon < reference.find(L'/')) return reference;
    const std::wstring path = pageUri.substr(0, pageUri.rfind(L'/') + 1) + reference;
    std::vector<std::wstring> segments;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(L'/', start);
        if (end == std::wstring::npos) end = path.size();
        const std::wstring segment = path.substr(start, end - start);
        if (segment == L"..") {
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != L".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::wstring resolved;
    for (const std::wstring& segment : segments) resolved += L"/" + segment;
    return resolved.empty() ? L"/" : resolved;
}

}  // namespace xps
}  // namespace base
