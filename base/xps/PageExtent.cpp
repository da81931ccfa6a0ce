#include "base/xps/PageExtent.h"

#include "base/exception/ErrorText.h"
#include "base/xps/printschema/OrientationData.h"

#include <stdexcept>
#include <utility>

namespace base {
namespace xps {

namespace {

float MicronsToPageUnits(int microns)
{
    return float(microns) / 25400.0f * 96.0f;
}

float Dimension(const AttributeMap& root, const wchar_t* name, float fromTicket)
{
    if (!root.count(name)) return fromTicket;
    const float value = FixedPageSaxHandlerBase::GetFloatAttribute(root, name);
    return value > 0.0f ? value : fromTicket;
}

}  // namespace

PageSize TicketPageSize(const printschema::MediaSize& media, int orientationOption)
{
    PageSize size{MicronsToPageUnits(media.m_width), MicronsToPageUnits(media.m_height)};
    if (orientationOption == printschema::OrientationSchema::Landscape ||
        orientationOption == printschema::OrientationSchema::ReverseLandscape)
        std::swap(size.width, size.height);
    return size;
}

PageSize ResolvePageSize(const AttributeMap& root, const PageSize& ticketSize)
{
    const PageSize size{Dimension(root, L"Width", ticketSize.width), Dimension(root, L"Height", ticketSize.height)};
    if (!(size.width > 0.0f) || !(size.height > 0.0f))
        BASE_THROW(std::runtime_error,
                   "The fixed page has no Width or Height and its PrintTicket gives no media size to place it by.");
    return size;
}

}  // namespace xps
}  // namespace base
