#pragma once

#include "base/xps/printschema/BookletBindDirectionData.h"
#include "base/xps/printschema/BookletData.h"
#include "base/xps/printschema/DuplexData.h"
#include "base/xps/printschema/FeedOrientationData.h"
#include "base/xps/printschema/ImageRotationData.h"
#include "base/xps/printschema/ImageableArea.h"
#include "base/xps/printschema/InputBinData.h"
#include "base/xps/printschema/MediaSizeData.h"
#include "base/xps/printschema/OrientationData.h"
#include "base/xps/printschema/OutputPDLTypeData.h"
#include "base/xps/printschema/OutputPaperData.h"
#include "base/xps/printschema/PosterData.h"
#include "base/xps/printschema/PosterSizeData.h"
#include "base/xps/printschema/PrintCropLinesData.h"
#include "base/xps/printschema/PrintSchemaParamManager.h"
#include "base/xps/printschema/PrintTicketManager.h"

namespace foldwright {

// The layout filter's settings. Each ticket is read whole: a feature it does
// not name holds its initial value, never an earlier document's or page's.
class PrintTicketParams {
public:
    PrintTicketParams();
    virtual ~PrintTicketParams() = default;
    PrintTicketParams(const PrintTicketParams&) = delete;
    PrintTicketParams& operator=(const PrintTicketParams&) = delete;

    // Reads every feature, then the imageable area of the media (manager may
    // be null: the area then stays).
    virtual void Parse(IXMLDOMDocument2* ticket, base::xps::printschema::PrintTicketManager* manager);

    virtual base::xps::printschema::DuplexData* GetDuplexData() { return &m_duplex; }
    virtual base::xps::printschema::InputBinData* GetInputBinData() { return &m_inputBin; }
    virtual base::xps::printschema::MediaSizeData* GetMediaSizeData() { return &m_mediaSize; }
    virtual base::xps::printschema::OrientationData* GetOrientationData() { return &m_orientation; }
    virtual base::xps::printschema::PosterData* GetPosterData() { return &m_poster; }
    virtual base::xps::printschema::PosterSizeData* GetPosterSizeData() { return &m_posterSize; }
    virtual base::xps::printschema::BookletData* GetBookletData() { return &m_booklet; }
    virtual base::xps::printschema::BookletBindDirectionData* GetBookletBindDirectionData() { return &m_bindDirection; }
    virtual base::xps::printschema::PrintCropLinesData* GetPrintCropLinesData() { return &m_cropLines; }
    virtual base::xps::printschema::OutputPDLTypeData* GetOutputPDLTypeData() { return &m_outputPdlType; }
    virtual base::xps::printschema::ImageableRect* GetImageableArea() { return &m_imageableArea.m_rect; }
    virtual base::xps::printschema::FeedOrientationData* GetFeedOrientationData() { return &m_feedOrientation; }
    virtual base::xps::printschema::ImageRotationData* GetImageRotationData() { return &m_imageRotation; }
    virtual base::xps::printschema::OutputPaperData* GetOutputPaperData() { return &m_outputPaper; }
    // The area of the current media from the capabilities; envelope C5 and
    // metric folio get margins on the right and bottom equal to the left and top.
    virtual void UpdateImageableArea(base::xps::printschema::PrintTicketManager* manager);

private:
    base::xps::printschema::PrintSchemaParamManager m_manager;
    base::xps::printschema::DuplexData m_duplex;
    base::xps::printschema::InputBinData m_inputBin;
    base::xps::printschema::MediaSizeData m_mediaSize;
    base::xps::printschema::OrientationData m_orientation;
    base::xps::printschema::PosterData m_poster;
    base::xps::printschema::PosterSizeData m_posterSize;
    base::xps::printschema::BookletData m_booklet;
    base::xps::printschema::BookletBindDirectionData m_bindDirection;
    base::xps::printschema::ImageableArea m_imageableArea;
    base::xps::printschema::PrintCropLinesData m_cropLines;
    base::xps::printschema::OutputPDLTypeData m_outputPdlType;
    base::xps::printschema::FeedOrientationData m_feedOrientation;
    base::xps::printschema::ImageRotationData m_imageRotation;
    base::xps::printschema::OutputPaperData m_outputPaper;
};

}  // namespace foldwright
