/*
 * Holds the settings one print ticket gives the filter and derives the imageable area from them.
 * The manager fills the registered features in ReadAll; UpdateImageableArea then asks for the area
 * of the media just read, and MirrorMargins corrects it for some media. The steps depend on each
 * other in that order.
 */
#include "tilepress/PrintTicketParams.h"

#include "base/xps/printschema/ImageableAreaHandler.h"

#include <utility>

namespace tilepress {

namespace ps = base::xps::printschema;

PrintTicketParams::PrintTicketParams()
    : m_mediaSize(*ps::FindMediaSizeById(ps::MediaSizeSchema::ISOA4)),
      m_nup(0, -1, 1),
      m_direction(0, ps::NupDirectionSchema::RightBottom),
      m_orientation(0, ps::OrientationSchema::Portrait),
      m_border(0, ps::PrintNupBorderSchema::OFF)
{
    // The manager keeps the members' addresses, which is why the class cannot be copied.
    m_manager.RegisterWithInitialValues(&m_mediaSize);
    m_manager.RegisterWithInitialValues(&m_nup);
    m_manager.RegisterWithInitialValues(&m_direction);
    m_manager.RegisterWithInitialValues(&m_orientation);
    m_manager.RegisterWithInitialValues(&m_border);
}

void PrintTicketParams::Parse(IXMLDOMDocument2* pTicket, ps::PrintTicketManager* pManager)
{
    m_manager.ReadAll(pTicket);
    UpdateImageableArea(pManager);
}

void PrintTicketParams::UpdateImageableArea(ps::PrintTicketManager* pManager)
{
    ps::ImageableAreaHandler(pManager).GetImageableArea(m_mediaSize.GetMediaSize(), &m_area);
    MirrorMargins();
}

void PrintTicketParams::MirrorMargins()
{
    // Media not listed here keep the area as it was reported.
    switch (m_mediaSize.TryGetOptionId()) {
    case ps::MediaSizeSchema::ISOC5Envelope:
    case ps::MediaSizeSchema::NorthAmericaTabloid:
    case ps::MediaSizeSchema::OtherMetricFolio:
    case ps::MediaSizeSchema::NorthAmerica4x6:
    case ps::MediaSizeSchema::NorthAmerica5x7:
    case ps::MediaSizeSchema::P8kaiGco:
    case ps::MediaSizeSchema::P16kaiGco:
        break;
    default:
        return;
    }
    // The table's size: a merged ticket may carry another option's numbers.
    const ps::MediaSize media = m_mediaSize.GetMediaSize();
    // Only local copies are exchanged for landscape. Media of 1000 x 1500 with left 40 and top 30
    // gives right 960 and bottom 1470 in portrait, but right 1460 and bottom 970 in landscape.
    int width = media.m_width, height = media.m_height;
    int orientation = m_orientation.GetOptionId();
    if (orientation == ps::OrientationSchema::Landscape || orientation == ps::OrientationSchema::ReverseLandscape)
        std::swap(width, height);
    m_area.m_width = width;
    m_area.m_height = height;
    m_area.m_rect.m_right = width - m_area.m_rect.m_left;
    m_area.m_rect.m_bottom = height - m_area.m_rect.m_top;
}

base::xps::PageSize PrintTicketParams::GetTicketPageSize() const
{
    return base::xps::TicketPageSize(m_mediaSize.GetMediaSize(), m_orientation.GetOptionId());
}

}  // namespace tilepress
