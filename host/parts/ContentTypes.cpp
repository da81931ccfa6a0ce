#include "host/parts/ContentTypes.h"

#include <cstring>

namespace host {
namespace parts {

const char* MarkupNamespace(XpsFlavour flavour)
{
    return flavour == XpsFlavour::Open ? "http://schemas.openxps.org/oxps/v1.0"
                                       : "http://schemas.microsoft.com/xps/2005/06";
}

std::string RelationshipType(XpsFlavour flavour, const char* name)
{
    return std::string(MarkupNamespace(flavour)) + "/" + name;
}

std::string ContentTypeFromExtension(const std::string& extension)
{
    static const struct {
        const char* extension;
        const char* type;
    } kTypes[] = {
        {"png", "image/png"},          {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},        {"tif", "image/tiff"},
        {"tiff", "image/tiff"},        {"wdp", "image/vnd.ms-photo"},
        {"jxr", "image/vnd.ms-photo"}, {"odttf", contenttype::kObfuscatedFont},
        {"ttf", contenttype::kFont},   {"otf", contenttype::kFont},
        {"icc", contenttype::kColorProfile}, {"icm", contenttype::kColorProfile},
        {"dict", contenttype::kResourceDictionary}, {"fpage", contenttype::kFixedPage},
        {"xml", "application/xml"},
    };
    for (const auto& entry : kTypes)
        if (extension == entry.extension) return entry.type;
    return "application/octet-stream";
}

}  // namespace parts
}  // namespace host
