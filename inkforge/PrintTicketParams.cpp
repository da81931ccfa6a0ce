/*
 * Keeps the typed settings read from a merged PrintTicket and turns option ids into the printer's
 * numeric codes. The constructor gives the settings their starting values and registers them with
 * the param manager, through which Parse later reads a ticket into them. Parse remembers the last
 * ticket's text to avoid reading an unchanged one again, but refreshes the imageable area on every
 * call. The Convert functions throw on an option they do not list, so a new schema option needs a
 * case there.
 */
#include "inkforge/PrintTicketParams.h"

#include "base/exception/ErrorText.h"
#include "base/xml/XmlUtility.h"
#include "base/xps/printschema/ImageableAreaHandler.h"
#include "base/xps/printschema/MediaSizeSchema.h"

#include <stdexcept>

namespace inkforge {

using namespace base::xps::printschema;

// The starting media size is taken from the media size table, which therefore has to hold an ISOA4
// entry.
PrintTicketParams::PrintTicketParams()
    : m_outputColor(0, OutputColorSchema::Color),
      m_mediaSize(*FindMediaSizeById(MediaSizeSchema::ISOA4)),
      m_scaling(0, ScalingSchema::FitApplicationMediaSizeToPageMediaSize),
      m_resolution(0, ResolutionSchema::DPI600),
      m_duplex(0, DuplexSchema::OneSided),
      m_orientation(0, OrientationSchema::Portrait),
      m_inputBin(0, InputBinSchema::AutoSelect, InputBinSchema::ShortEdgeFirst),
      m_collate(0, CollateSchema::Collated),
      m_copies(0, -1, 1),
      m_brixType(0, BrixTypeSchema::Type1),
      m_brixVersion(0, BrixVersionSchema::Version1),
      m_icmMode(0, IcmModeSchema::None),
      m_dlutContentType(0, DlutContentTypeSchema::DlutIndex),
      m_compress(0, CompressSchema::Type1),
      m_dacsType(0, DacsTypeSchema::Debug),
      m_paperSizeMismatchSetting(0, PaperSizeMismatchSettingSchema::Error),
      m_mediaType(0, MediaTypeSchema::None),
      m_bitsPerPixel(0, BitsPerPixelSchema::Bits8)
{
    // Has to run after the initializer list, since the values present at registration become the
    // ones to fall back on.
    RegisterFeatures();
}

// The values the constructor gave are the initial values: a feature that a
// scope's merged ticket does not name takes its initial value, not the one an
// earlier document or page set.
void PrintTicketParams::RegisterFeatures()
{
    // The manager gets the members' addresses and ReadAll fills them in place. A feature left out
    // of this list would keep its constructor value whatever the ticket says.
    PrintSchemaParamManager& m = m_paramManager;
    m.RegisterWithInitialValues(&m_outputColor);
    m.RegisterWithInitialValues(&m_mediaSize);
    m.RegisterWithInitialValues(&m_scaling);
    m.RegisterWithInitialValues(&m_resolution);
    m.RegisterWithInitialValues(&m_duplex);
    m.RegisterWithInitialValues(&m_orientation);
    m.RegisterWithInitialValues(&m_inputBin);
    m.RegisterWithInitialValues(&m_collate);
    m.RegisterWithInitialValues(&m_copies);
    m.RegisterWithInitialValues(&m_brixType);
    m.RegisterWithInitialValues(&m_brixVersion);
    m.RegisterWithInitialValues(&m_icmMode);
    m.RegisterWithInitialValues(&m_dlutContentType);
    m.RegisterWithInitialValues(&m_optionalPjlJobAttributes);
    m.RegisterWithInitialValues(&m_compress);
    m.RegisterWithInitialValues(&m_dacsType);
    m.RegisterWithInitialValues(&m_paperSizeMismatchSetting);
    m.RegisterWithInitialValues(&m_mediaType);
    m.RegisterWithInitialValues(&m_bitsPerPixel);
    m.RegisterWithInitialValues(&m_feedOrientation);
}

void PrintTicketParams::Parse(IXMLDOMDocument2* pTicket, PrintTicketManager* pManager)
{
    if (!pTicket) BASE_THROW(std::invalid_argument, "pTicket is null.");
    if (!pManager) BASE_THROW(std::invalid_argument, "pManager is null.");
    std::string text = base::xml::XmlUtility::SaveToString(pTicket);
    if (text != m_lastTicket) {
        // Cleared before the reading: if ReadAll throws half way, the members may be mixed, and
        // the empty text makes the next call read again even for the same ticket.
        m_lastTicket.clear();
        m_paramManager.ReadAll(pTicket);
        m_lastTicket = std::move(text);
    }
    // Done for an unchanged ticket too, because the area is obtained through the manager passed to
    // this call.
    UpdateImageableArea(pManager);
}

bool PrintTicketParams::IsCollated() const
{
    return m_collate.GetOptionId() == CollateSchema::Collated;
}

int PrintTicketParams::GetCopies() const
{
    return m_copies.GetCopies();
}

// Both the count and the collation have to come from the job scope; either one set at another
// scope makes this false.
bool PrintTicketParams::AreCopiesJobWide() const
{
    using base::xps::printschema::Scope;
    return m_copies.GetScope() == Scope::Job && m_collate.GetScope() == Scope::Job;
}

std::wstring PrintTicketParams::GetPjlPaperType() const
{
    // Indexed by the media type's option id, so the order of the words must match the ids: id 5
    // gives RECYCLE. The 24 words cover ids 0 to 23, and an id outside them gives NORMAL.
    static const wchar_t* const words[] = {
        L"OFF",          L"HIGHQUALITY",     L"HIGHQUALITYREV", L"NORMAL",          L"NORMALREV",
        L"RECYCLE",      L"RECYCLEREV",      L"THICK",          L"THICKSIDE2",      L"THICK2",
        L"THICK2SIDE2",  L"COATEDPAPER2",    L"COATEDPAPER2REV", L"COATEDPAPER3",   L"COATEDPAPER3REV",
        L"LABEL",        L"PREPUNCHED",      L"LETTERHEAD",     L"PREPRINTED",      L"COLOR",
        L"ENVELOPE",     L"POSTCARD",        L"POSTCARDREV",    L"THICK3",
    };
    const int count = int(sizeof(words) / sizeof(words[0]));
    const int id = m_mediaType.GetOptionId();
    return id >= 0 && id < count ? words[id] : L"NORMAL";
}

void PrintTicketParams::UpdateImageableArea(PrintTicketManager* pManager)
{
    if (!pManager) BASE_THROW(std::invalid_argument, "pManager is null.");
    ImageableAreaHandler handler(pManager);
    // Uses the media size held now, so the ticket has to be read before this runs.
    handler.GetImageableArea(m_mediaSize.GetMediaSize(), &m_imageableArea);
}

// A code and its reverse add up to 3: Portrait 0 and ReversePortrait 3, Landscape 1 and
// ReverseLandscape 2.
int ConvertPageOrientation(int orientationOption)
{
    switch (orientationOption) {
    case OrientationSchema::Landscape: return 1;
    case OrientationSchema::Portrait: return 0;
    case OrientationSchema::ReverseLandscape: return 2;
    case OrientationSchema::ReversePortrait: return 3;
    default: BASE_THROW(std::logic_error, "Unexpected Page Orientation was specified.");
    }
}

// Takes the feed direction's id, not the bin's, although both are named in InputBinSchema.
int ConvertFeedDirection(int feedDirection)
{
    switch (feedDirection) {
    case InputBinSchema::LongEdgeFirst: return 0;
    case InputBinSchema::ShortEdgeFirst: return 1;
    default: BASE_THROW(std::logic_error, "Unexpected Feed Direction was specified.");
    }
}

int ConvertDuplexMode(int duplexOption)
{
    switch (duplexOption) {
    case DuplexSchema::OneSided: return 0;
    case DuplexSchema::TwoSidedShortEdge: return 1;
    case DuplexSchema::TwoSidedLongEdge: return 2;
    default: BASE_THROW(std::logic_error, "Unexpected duplex mode was specified.");
    }
}

// Sources without a code of their own share 1 with AutoSelect. A numbered tray gives its number
// plus one, so Tray3 becomes 4.
int ConvertInputBin(int inputBinOption)
{
    switch (inputBinOption) {
    case InputBinSchema::Manual: return 0;
    case InputBinSchema::AutoSelect:
    case InputBinSchema::Cassette:
    case InputBinSchema::Tractor:
    case InputBinSchema::AutoSheetFeeder: return 1;
    case InputBinSchema::Tray1: return 2;
    case InputBinSchema::Tray2: return 3;
    case InputBinSchema::Tray3: return 4;
    case InputBinSchema::Tray4: return 5;
    case InputBinSchema::Tray5: return 6;
    default: BASE_THROW(std::logic_error, "Unexpected input bin was specified.");
    }
}

bool IsColorOutput(const OutputColorData& outputColor)
{
    // Throws for scope None rather than answer from a setting that was not initialized.
    if (outputColor.GetScope() == Scope::None) BASE_THROW(std::logic_error, "object has not initialized yet.");
    return outputColor.GetOptionId() == OutputColorSchema::Color;
}

// The one place that decides between colour and grey: the PJL header and the colour stage both ask
// here, so they agree. Color with compress Type3 gives false, and both then use their code 2.
bool PrintsInColor(const PrintTicketParams& params)
{
    return IsColorOutput(params.GetOutputColorData()) &&
           params.GetCompressData().GetOptionId() != CompressSchema::Type3;
}

}  // namespace inkforge
