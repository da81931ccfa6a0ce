#pragma once

#include "base/xps/printschema/DuplexData.h"
#include "base/xps/printschema/FeedOrientationData.h"
#include "base/xps/printschema/InputBinData.h"
#include "base/xps/printschema/MediaSizeData.h"
#include "base/xps/printschema/OrientationData.h"

namespace foldwright {

// The settings of the current and the previous page that decide blank pages
// and back-side turns. The current media is the oriented one (width and
// height swapped for landscape pages).
class PageSequenceState {
public:
    PageSequenceState();

    void Update(const base::xps::printschema::MediaSizeData& media,
                const base::xps::printschema::FeedOrientationData& feedOrientation, int documentIndex, int pageIndex,
                const base::xps::printschema::InputBinData& inputBin, const base::xps::printschema::DuplexData& duplex,
                const base::xps::printschema::OrientationData& orientation);
    // True when the current page would land on a back side although a change
    // of tray or paper, or a new document under document duplex, must start
    // on a front side.
    bool NeedsBlankPage() const;
    // The turn the current page needs for the back side; std::logic_error for
    // an unknown duplex option.
    float BackSideAngle() const;

    const base::xps::printschema::MediaSizeData& GetCurrentMedia() const { return m_media; }
    int GetCurrentPageIndex() const { return m_pageIndex; }

private:
    int m_documentIndex = 0;
    int m_previousDocumentIndex = 0;
    int m_pageIndex = 0;
    int m_previousPageIndex = 0;
    base::xps::printschema::InputBinData m_inputBin;
    base::xps::printschema::InputBinData m_previousInputBin;
    base::xps::printschema::DuplexData m_duplex;
    base::xps::printschema::DuplexData m_previousDuplex;
    base::xps::printschema::FeedOrientationData m_feedOrientation;
    base::xps::printschema::FeedOrientationData m_previousFeedOrientation;
    base::xps::printschema::MediaSizeData m_media;
    base::xps::printschema::MediaSizeData m_previousMedia;
    base::xps::printschema::OrientationData m_orientation;
    base::xps::printschema::OrientationData m_previousOrientation;
    int m_updateCount = 0;
};

}  // namespace foldwright
