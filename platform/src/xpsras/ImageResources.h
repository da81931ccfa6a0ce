// The images of a page made ready for the renderer before it loads the page:
// JPEG XR images are decoded here and handed on in a form MuPDF reads, and
// every other image is decoded once to learn that it can be. An image that
// cannot be decoded stops the page instead of being left out of it.
#pragma once

#include "ObjectModel.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace platform {
namespace xps {

class ImageResources {
public:
    // Rewrites the page's images in place; on failure the HRESULT fails and
    // problem names the part and the reason. May be called from any thread.
    HRESULT Prepare(PageContent& page, std::string& problem);

private:
    struct Prepared {
        uint64_t digest = 0;
        size_t size = 0;
        std::string problem;                  // empty when the image can be drawn
        std::string contentType;              // of the converted data
        std::vector<unsigned char> converted; // empty when the data stays as it is
    };

    Prepared PrepareImage(const ResourcePart& image) const;

    std::mutex m_mutex;
    std::map<std::string, Prepared> m_done;  // by part name: a shared image is looked at once a job
};

}  // namespace xps
}  // namespace platform
