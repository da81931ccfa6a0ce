#pragma once

#include "base/xps/printschema/BitsPerPixelData.h"
#include "base/xps/printschema/BrixTypeData.h"
#include "base/xps/printschema/BrixVersionData.h"
#include "base/xps/printschema/CollateData.h"
#include "base/xps/printschema/CompressData.h"
#include "base/xps/printschema/CopiesData.h"
#include "base/xps/printschema/DacsTypeData.h"
#include "base/xps/printschema/DlutContentTypeData.h"
#include "base/xps/printschema/DuplexData.h"
#include "base/xps/printschema/FeedOrientationData.h"
#include "base/xps/printschema/IcmModeData.h"
#include "base/xps/printschema/ImageableArea.h"
#include "base/xps/printschema/InputBinData.h"
#include "base/xps/printschema/MediaSizeData.h"
#include "base/xps/printschema/MediaTypeData.h"
#include "base/xps/printschema/OptionalPjlJobAttributesData.h"
#include "base/xps/printschema/OrientationData.h"
#include "base/xps/printschema/OutputColorData.h"
#include "base/xps/printschema/PaperSizeMismatchSettingData.h"
#include "base/xps/printschema/PrintSchemaParamManager.h"
#include "base/xps/printschema/PrintTicketManager.h"
#include "base/xps/printschema/ResolutionData.h"
#include "base/xps/printschema/ScalingData.h"

#include <msxml6.h>

#include <string>

namespace inkforge {

// The settings of the merged PrintTicket of the current scope, one data object
// per feature that inkforge reads. Each ticket is read whole: a feature absent
// from it holds its initial value (a scope's merged ticket already carries
// what its parents set), never the value of an earlier document or page.
class PrintTicketParams {
public:
    PrintTicketParams();
    virtual ~PrintTicketParams() = default;
    PrintTicketParams(const PrintTicketParams&) = delete;
    PrintTicketParams& operator=(const PrintTicketParams&) = delete;

    // Reads every feature from the ticket, then the imageable area of the
    // media size from the manager's PrintCapabilities.
    virtual void Parse(IXMLDOMDocument2* pTicket, base::xps::printschema::PrintTicketManager* pManager);

    virtual const base::xps::printschema::OutputColorData& GetOutputColorData() const { return m_outputColor; }
    virtual const base::xps::printschema::MediaSizeData& GetMediaSizeData() const { return m_mediaSize; }
    virtual const base::xps::printschema::ScalingData& GetScalingData() const { return m_scaling; }
    virtual const base::xps::printschema::ResolutionData& GetResolutionData() const { return m_resolution; }
    virtual const base::xps::printschema::DuplexData& GetDuplexData() const { return m_duplex; }
    virtual const base::xps::printschema::OrientationData& GetOrientationData() const { return m_orientation; }
    virtual const base::xps::printschema::InputBinData& GetInputBinData() const { return m_inputBin; }
    virtual const base::xps::printschema::BrixTypeData& GetBrixTypeData() const { return m_brixType; }
    virtual const base::xps::printschema::BrixVersionData& GetBrixVersionData() const { return m_brixVersion; }
    virtual const base::xps::printschema::IcmModeData& GetIcmModeData() const { return m_icmMode; }
    virtual const base::xps::printschema::DlutContentTypeData& GetDlutContentTypeData() const
    {
        return m_dlutContentType;
    }
    virtual const base::xps::printschema::OptionalPjlJobAttributesData& GetOptionalPjlJobAttributesData() const
    {
        return m_optionalPjlJobAttributes;
    }
    virtual const base::xps::printschema::CompressData& GetCompressData() const { return m_compress; }
    virtual const base::xps::printschema::DacsTypeData& GetDacsTypeData() const { return m_dacsType; }
    virtual const base::xps::printschema::BitsPerPixelData& GetBitsPerPixelData() const { return m_bitsPerPixel; }
    virtual const base::xps::printschema::PaperSizeMismatchSettingData& GetPaperSizeMismatchSettingData() const
    {
        return m_paperSizeMismatchSetting;
    }
    virtual const base::xps::printschema::FeedOrientationData& GetFeedOrientationData() const
    {
        return m_feedOrientation;
    }

    // The Collate option is Collated.
    virtual bool IsCollated() const;
    virtual int GetCopies() const;
    // The copy count and the collation come from the job's keywords
    // (JobCopiesAllDocuments, JobCollateAllDocuments): the copies are copies
    // of the whole job, not of one document.
    virtual bool AreCopiesJobWide() const;
    // The imageable rectangle of the current media, in microns.
    virtual const base::xps::printschema::ImageableRect& GetImageableArea() const { return m_imageableArea.m_rect; }
    // The PJL word of the media type; "NORMAL" for a type without one.
    virtual std::wstring GetPjlPaperType() const;
    // Keeps the previous area when the PrintCapabilities do not describe it.
    virtual void UpdateImageableArea(base::xps::printschema::PrintTicketManager* pManager);

    virtual const base::xps::printschema::MediaTypeData& GetMediaTypeData() const { return m_mediaType; }
    virtual const base::xps::printschema::ImageableArea& GetImageableAreaRecord() const { return m_imageableArea; }

private:
    void RegisterFeatures();

    base::xps::printschema::PrintSchemaParamManager m_paramManager;
    base::xps::printschema::OutputColorData m_outputColor;
    base::xps::printschema::MediaSizeData m_mediaSize;
    base::xps::printschema::ScalingData m_scaling;
    base::xps::printschema::ResolutionData m_resolution;
    base::xps::printschema::DuplexData m_duplex;
    base::xps::printschema::OrientationData m_orientation;
    base::xps::printschema::InputBinData m_inputBin;
    base::xps::printschema::ImageableArea m_imageableArea;
    // The text of the ticket last read: pages of one job mostly carry the
    // same ticket, and reading it again changes nothing.
    std::string m_lastTicket;
    base::xps::printschema::CollateData m_collate;
    base::xps::printschema::CopiesData m_copies;
    base::xps::printschema::BrixTypeData m_brixType;
    base::xps::printschema::BrixVersionData m_brixVersion;
    base::xps::printschema::IcmModeData m_icmMode;
    base::xps::printschema::DlutContentTypeData m_dlutContentType;
    base::xps::printschema::OptionalPjlJobAttributesData m_optionalPjlJobAttributes;
    base::xps::printschema::CompressData m_compress;
    base::xps::printschema::DacsTypeData m_dacsType;
    base::xps::printschema::PaperSizeMismatchSettingData m_paperSizeMismatchSetting;
    base::xps::printschema::MediaTypeData m_mediaType;
    base::xps::printschema::BitsPerPixelData m_bitsPerPixel;
    base::xps::printschema::FeedOrientationData m_feedOrientation;
};

// Ticket option indexes to printer codes; anything else throws std::logic_error.
// PageOrientation option to the page record's orientation code.
int ConvertPageOrientation(int orientationOption);
// Feed direction index (0 long edge first, 1 short edge first) to the feed code.
int ConvertFeedDirection(int feedDirection);
// Duplex option to the duplex code.
int ConvertDuplexMode(int duplexOption);
// InputBin option to the printer's tray code; AutoTray has none.
int ConvertInputBin(int inputBinOption);
// True for Color; std::logic_error when the data object has no feature set.
bool IsColorOutput(const base::xps::printschema::OutputColorData& outputColor);
// True when the pages are printed in colour: a colour output under a
// compression that codes colour. JBIG codes one plane, so a colour page under
// it is converted to grey and screened like a monochrome one.
bool PrintsInColor(const PrintTicketParams& params);

}  // namespace inkforge
