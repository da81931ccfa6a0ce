// The object model's page as the rasterization service sees it: the page's
// markup and part name and every resource part with its data.
#pragma once

#include <xpsobjectmodel.h>

#include <string>
#include <vector>

namespace platform {
namespace xps {

enum class ResourceKind { Font, Image, ColorProfile, RemoteDictionary };

struct ResourcePart {
    ResourceKind kind;
    std::string name;  // part name, UTF-8, starting with "/"
    std::string contentType;
    std::vector<unsigned char> data;
};

struct PageContent {
    std::string name;
    std::vector<unsigned char> markup;
    std::vector<ResourcePart> resources;
};

// The content of a page made by this platform's object factory; false for
// any other object.
bool GetPageContent(IXpsOMPage* page, PageContent& content);

}  // namespace xps
}  // namespace platform
