#pragma once

#include "base/xps/PageExtent.h"
#include "base/xps/printschema/ImageableArea.h"
#include "base/xps/printschema/MediaSizeData.h"
#include "base/xps/printschema/NupData.h"
#include "base/xps/printschema/NupDirectionData.h"
#include "base/xps/printschema/OrientationData.h"
#include "base/xps/printschema/PrintNupBorderData.h"
#include "base/xps/printschema/PrintSchemaParamManager.h"
#include "base/xps/printschema/PrintTicketManager.h"

#include <msxml6.h>

namespace tilepress {

// The ticket settings of the N-up filter. Each ticket is read whole: a
// feature it does not name holds its initial value, never an earlier
// document's or page's.
class PrintTicketParams {
public:
    PrintTicketParams();
    virtual ~PrintTicketParams() = default;
    PrintTicketParams(const PrintTicketParams&) = delete;
    PrintTicketParams& operator=(const PrintTicketParams&) = delete;

    // Reads the features, then asks the capabilities for the imageable area.
    virtual void Parse(IXMLDOMDocument2* pTicket, base::xps::printschema::PrintTicketManager* pManager);
    virtual const base::xps::printschema::MediaSizeData& GetMediaSizeData() const { return m_mediaSize; }
    virtual const base::xps::printschema::NupData& GetNupData() const { return m_nup; }
    virtual const base::xps::printschema::NupDirectionData& GetNupDirectionData() const { return m_direction; }
    virtual const base::xps::printschema::PrintNupBorderData& GetPrintNupBorderData() const { return m_border; }
    virtual const base::xps::printschema::ImageableRect* GetImageableArea() const { return &m_area.m_rect; }
    // The page size the media and orientation give (1/96 inch).
    base::xps::PageSize GetTicketPageSize() const;
    virtual const base::xps::printschema::ImageableArea& GetImageableAreaRecord() const { return m_area; }
    virtual void UpdateImageableArea(base::xps::printschema::PrintTicketManager* pManager);

private:
    // The imageable area of the media for which the margins on the right and
    // bottom are those on the left and top.
    void MirrorMargins();

    base::xps::printschema::PrintSchemaParamManager m_manager;
    // Declared in reading order: the manager reads them by address.
    base::xps::printschema::MediaSizeData m_mediaSize;
    base::xps::printschema::NupData m_nup;
    base::xps::printschema::NupDirectionData m_direction;
    base::xps::printschema::OrientationData m_orientation;
    base::xps::printschema::PrintNupBorderData m_border;
    base::xps::printschema::ImageableArea m_area;
};

}  // namespace tilepress
