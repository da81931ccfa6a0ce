#pragma once

#include "base/xps/printschema/ImageableArea.h"
#include "base/xps/printschema/MediaSizeSchema.h"
#include "base/xps/printschema/PrintTicketManager.h"

#include <msxml6.h>

#include <optional>

namespace base {
namespace xps {
namespace printschema {

// Asks the PrintCapabilities for the imageable area of a media size: the
// current page ticket, with the media size put into a copy of it, is handed
// to the PrintTicket API and the root PageImageableSize of the answer is read.
// The area read for a ticket is kept by the manager for the job, so a ticket
// asked about again costs no request and no reading.
class ImageableAreaHandler {
public:
    // The manager stays the caller's.
    explicit ImageableAreaHandler(PrintTicketManager* pManager);

    // Fills the area for the media size, or leaves it as it was when the
    // capabilities do not describe it completely. Throws HresultError when the
    // page ticket or the capabilities cannot be had.
    void GetImageableArea(const MediaSize& mediaSize, ImageableArea* pArea) const;

    // The read step alone: all six values are taken, or none.
    static void ReadImageableArea(IXMLDOMDocument2* pCapabilities, ImageableArea* pArea);

private:
    static std::optional<ImageableArea> ReadArea(IXMLDOMDocument2* pCapabilities);

    PrintTicketManager* m_pManager;
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
