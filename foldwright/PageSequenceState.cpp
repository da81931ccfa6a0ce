/*
 * Keeps the settings of the current page beside those of the page before and answers from them
 * whether a blank page must go in first and how far a back side is turned. Update has to run for a
 * page before either question is asked about it, since both only read what it stored.
 */
#include "foldwright/PageSequenceState.h"

#include "base/xps/printschema/MediaSizeSchema.h"

#include <stdexcept>

namespace foldwright {

namespace ps = base::xps::printschema;

PageSequenceState::PageSequenceState()
    : m_inputBin(0, 0, 1),
      m_previousInputBin(0, 0, 1),
      m_duplex(0, 0),
      m_previousDuplex(0, 0),
      m_media(*ps::FindMediaSizeById(ps::MediaSizeSchema::ISOA4)),
      m_previousMedia(*ps::FindMediaSizeById(ps::MediaSizeSchema::ISOA4)),
      m_orientation(0, ps::OrientationSchema::Portrait),
      m_previousOrientation(0, ps::OrientationSchema::Portrait)
{
}

void PageSequenceState::Update(const ps::MediaSizeData& media, const ps::FeedOrientationData& feedOrientation,
                               int documentIndex, int pageIndex, const ps::InputBinData& inputBin,
                               const ps::DuplexData& duplex, const ps::OrientationData& orientation)
{
    // The first page has no predecessor, so the previous values stay at the constructor's defaults
    // until the second call.
    if (m_updateCount != 0) {
        m_previousDocumentIndex = m_documentIndex;
        m_previousPageIndex = m_pageIndex;
        m_previousInputBin = m_inputBin;
        m_previousDuplex = m_duplex;
        m_previousFeedOrientation = m_feedOrientation;
        m_previousMedia = m_media;
        m_previousOrientation = m_orientation;
    }
    m_media = media;
    m_feedOrientation = feedOrientation;
    m_documentIndex = documentIndex;
    m_pageIndex = pageIndex;
    m_inputBin = inputBin;
    m_duplex = duplex;
    m_orientation = orientation;
    // The swap follows the shift above, so both stored media are oriented: paper of 2100 by 2970
    // becomes 2970 by 2100 for landscape, and a turn between two pages counts as a change of paper
    // in NeedsBlankPage.
    if (m_orientation.GetScope() != ps::Scope::None) {
        const int option = m_orientation.GetOptionId();
        if (option == ps::OrientationSchema::Landscape || option == ps::OrientationSchema::ReverseLandscape)
            m_media.SetSize(m_media.GetHeight(), m_media.GetWidth());
    }
    ++m_updateCount;
}

bool PageSequenceState::NeedsBlankPage() const
{
    // Page indexes start at 0, so an odd one is a back side: index 3 is the back of the second
    // sheet.
    if (m_pageIndex % 2 == 0 || m_updateCount < 2) return false;
    if (m_duplex.GetOptionId() == ps::DuplexSchema::OneSided) return false;
    if (m_inputBin.GetOptionId() != m_previousInputBin.GetOptionId()) return true;
    if (m_media.GetWidth() != m_previousMedia.GetWidth() || m_media.GetHeight() != m_previousMedia.GetHeight())
        return true;
    // With duplex at another scope, a new document alone may begin on a back side.
    return m_documentIndex != m_previousDocumentIndex && m_duplex.GetScope() == ps::Scope::Document;
}

float PageSequenceState::BackSideAngle() const
{
    const int option = m_duplex.GetOptionId();
    if (option == ps::DuplexSchema::OneSided) return 0.0f;
    // This comes before the parity test, so an unknown option throws for front sides too.
    if (option != ps::DuplexSchema::TwoSidedShortEdge && option != ps::DuplexSchema::TwoSidedLongEdge)
        throw std::logic_error("unknown duplex option was specified.");
    const bool listed = m_feedOrientation.IsListed(m_media.GetOptionId(), m_inputBin.GetOptionId());
    if (m_pageIndex % 2 == 0) return 0.0f;
    // A listed pair of media and tray reverses the rule for the edge: at page index 1, long edge
    // gives 180 when unlisted and 0 when listed.
    if (option == ps::DuplexSchema::TwoSidedShortEdge) return listed ? 180.0f : 0.0f;
    return listed ? 0.0f : 180.0f;
}

}  // namespace foldwright
