/*
 * Holds the print settings read from a ticket, together with the imageable area of the chosen
 * media. The constructor gives each setting its default and registers it with the parameter
 * manager; Parse then has that manager fill them all from a ticket and derives the area from the
 * result.
 */
#include "foldwright/PrintTicketParams.h"

#include "base/xps/printschema/ImageableAreaHandler.h"
#include "base/xps/printschema/MediaSizeSchema.h"

#include <utility>

namespace foldwright {

namespace ps = base::xps::printschema;

namespace {

const int kIsoC5Envelope = 41;
const int kOtherMetricFolio = 115;

// An orientation without a scope counts as portrait, whatever its option says.
bool IsLandscape(const ps::OrientationData& orientation)
{
    if (orientation.GetScope() == ps::Scope::None) return false;
    const int option = orientation.GetOptionId();
    return option == ps::OrientationSchema::Landscape || option == ps::OrientationSchema::ReverseLandscape;
}

}  // namespace

PrintTicketParams::PrintTicketParams()
    : m_duplex(0, ps::DuplexSchema::OneSided),
      m_inputBin(0, 0, 1),
      m_mediaSize(*ps::FindMediaSizeById(ps::MediaSizeSchema::ISOA4)),
      m_orientation(0, ps::OrientationSchema::Portrait),
      m_poster(0, ps::PosterSchema::OFF),
      m_posterSize(0, ps::PosterSizeSchema::_2X2),
      m_booklet(0, ps::BookletSchema::OFF),
      m_bindDirection(0, ps::BookletBindDirectionSchema::LEFTTOP),
      m_cropLines(0, ps::PrintCropLinesSchema::ON),
      m_outputPdlType(0, ps::OutputPDLTypeSchema::Brix),
      m_imageRotation(0, ps::ImageRotationSchema::Off),
      m_outputPaper(0, 1)
{
    m_mediaSize.SetFeatureId(0);
    m_posterSize.SetOptionId(ps::PosterSizeSchema::_2X2);
    m_outputPaper.SetOptionId(1);
    // Registration takes the values the members hold now as their initial ones, so defaults must
    // be set above this point. The manager works through these addresses, so the object has to
    // stay where it is.
    m_manager.RegisterWithInitialValues(&m_duplex);
    m_manager.RegisterWithInitialValues(&m_inputBin);
    m_manager.RegisterWithInitialValues(&m_mediaSize);
    m_manager.RegisterWithInitialValues(&m_orientation);
    m_manager.RegisterWithInitialValues(&m_poster);
    m_manager.RegisterWithInitialValues(&m_posterSize);
    m_manager.RegisterWithInitialValues(&m_booklet);
    m_manager.RegisterWithInitialValues(&m_bindDirection);
    m_manager.RegisterWithInitialValues(&m_cropLines);
    m_manager.RegisterWithInitialValues(&m_outputPdlType);
    m_manager.RegisterWithInitialValues(&m_feedOrientation);
    m_manager.RegisterWithInitialValues(&m_imageRotation);
    m_manager.RegisterWithInitialValues(&m_outputPaper);
}

void PrintTicketParams::Parse(IXMLDOMDocument2* ticket, ps::PrintTicketManager* manager)
{
    // The features come first, because the area is worked out from the media size and orientation
    // just read.
    m_manager.ReadAll(ticket);
    UpdateImageableArea(manager);
}

void PrintTicketParams::UpdateImageableArea(ps::PrintTicketManager* manager)
{
    const ps::MediaSize media = m_mediaSize.GetMediaSize();
    // Without a manager most media keep the area of the previous call, but the two sizes below
    // still get a new right and bottom from the stored left and top.
    if (manager) ps::ImageableAreaHandler(manager).GetImageableArea(media, &m_imageableArea);
    if (media.m_id != kIsoC5Envelope && media.m_id != kOtherMetricFolio) return;
    int width = media.m_width;
    int height = media.m_height;
    // Swaps local copies only; the media size setting keeps its own width and height.
    if (IsLandscape(m_orientation)) std::swap(width, height);
    ps::ImageableRect& rect = m_imageableArea.m_rect;
    m_imageableArea.m_width = width;
    m_imageableArea.m_height = height;
    // With width 1620, height 2290, left 40 and top 50, right becomes 1580 and bottom 2240; in
    // landscape, with the same left and top, they become 2250 and 1570.
    rect.m_right = width - rect.m_left;
    rect.m_bottom = height - rect.m_top;
}

}  // namespace foldwright
