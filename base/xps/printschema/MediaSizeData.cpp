/*
 * Keeps the media option id and the size in microns in step while either one is set, read from a
 * ticket or written to one. A standard id brings its table size with it, and a size looks up its
 * id, while custom ids carry whatever size they are given. Reading sets the option first and the
 * size second, and writing refuses a standard id whose size differs from the table.
 */
#include "base/xps/printschema/MediaSizeData.h"

#include "base/exception/HresultError.h"
#include "base/exception/NotSupportedException.h"

#include <stdexcept>

namespace base {
namespace xps {
namespace printschema {

// Feature id 0 is PageMediaSize. The entry's own width and height are set last, so they are the
// size the object ends up with.
MediaSizeData::MediaSizeData(const MediaSize& entry)
    : PrintTicketFunctionOption(0, entry.m_id), m_width(0), m_height(0)
{
    if (MediaSizeSchema::IsStandardId(entry.m_id)) {
        const MediaSize& standard = *FindMediaSizeById(entry.m_id);
        SetSize(standard.m_width, standard.m_height);
        m_optionId = entry.m_id;
    }
    SetSize(entry.m_width, entry.m_height);
}

void MediaSizeData::ReadFrom(IXMLDOMDocument2* pTicket)
{
    PrintTicketHandler handler(pTicket);
    Qname feature, option;
    // A ticket without a matching feature and option leaves the object unchanged.
    if (!FindFeatureOption(GetOptionTable().GetNamespaces(), &feature, handler, GetFeatureTable().GetQnames(),
                           &option))
        return;
    int optionId = GetOptionTable().IndexOf(option);
    // An option keyword outside the table is treated as a custom size, which makes both size
    // properties mandatory in ReadParameters.
    if (optionId < 0) optionId = MediaSizeSchema::CustomMediaSize;
    SetFeatureId(GetFeatureTable().IndexOf(feature));
    // Must come before ReadParameters, which falls back on the option id when the ticket gives no
    // full size.
    SetOptionId(optionId);
    ReadParameters(handler, feature);
}

void MediaSizeData::SetOptionId(int id)
{
    if (MediaSizeSchema::IsStandardId(id)) {
        const MediaSize& standard = *FindMediaSizeById(id);
        SetSize(standard.m_width, standard.m_height);
    }
    // Assigned after SetSize, which may pick another id of equal size. For 99 (NorthAmericaNote)
    // it finds 94 (NorthAmericaLetter) first, and this line puts 99 back.
    m_optionId = id;
}

Scope MediaSizeData::GetScope() const
{
    return FeatureIdOrNone() == MediaSizeSchema::PageMediaSize ? Scope::Page : Scope::None;
}

int MediaSizeData::GetFeatureIdOfScope(Scope scope) const
{
    if (scope == Scope::Job || scope == Scope::Document || scope == Scope::Page) return MediaSizeSchema::PageMediaSize;
    throw exception::NotSupportedException("this scope is not supported in this feature.");
}

int MediaSizeData::TryGetOptionId() const
{
    try {
        // Only an invalid option id becomes -1; other exceptions pass through.
        return GetOptionId();
    } catch (const exception::InvalidOptionIdError&) {
        return -1;
    }
}

int MediaSizeData::TryGetFeatureId() const
{
    try {
        return GetFeatureId();
    } catch (const exception::InvalidFeatureIdError&) {
        return -1;
    }
}

MediaSize MediaSizeData::GetMediaSize() const
{
    int id = GetOptionId();
    if (MediaSizeSchema::IsStandardId(id)) return *FindMediaSizeById(id);
    const MediaSizeSchema::Table& table = MediaSizeSchema::GetTable();
    auto found = table.find(id);
    // Works on a copy, so filling in the size below does not alter the shared table entry.
    MediaSize size = found != table.end() ? *found->second : *table.at(MediaSizeSchema::CustomMediaSize);
    size.m_width = m_width;
    size.m_height = m_height;
    return size;
}

void MediaSizeData::SetSize(int width, int height)
{
    int found = FindMediaSizeBySize(width, height)->m_id;
    if (MediaSizeSchema::IsStandardId(found)) {
        m_optionId = found;
    } else if (found == MediaSizeSchema::OptionUnknown) {
        // A custom id already chosen survives an unmatched size: id 1 stays 1, while 9 or -1
        // becomes CustomMediaSize.
        int current = TryGetOptionId();
        if (current == -1 || MediaSizeSchema::IsStandardId(current)) m_optionId = MediaSizeSchema::CustomMediaSize;
    }
    // The size is stored as given, not rounded to the matched entry.
    m_width = width;
    m_height = height;
}

void MediaSizeData::ReadParameters(PrintSchemaHandler& handler, const Qname& feature)
{
    int height = 0, width = 0;
    bool hasHeight = SUCCEEDED(
        handler.GetScoredPropertyInteger(feature.m_localName, L"MediaSizeHeight", &height, feature.m_namespace));
    bool hasWidth = SUCCEEDED(
        handler.GetScoredPropertyInteger(feature.m_localName, L"MediaSizeWidth", &width, feature.m_namespace));
    // The pair is taken together or not at all. For ISOA4 with only a width in the ticket, that
    // width is dropped and 210000 x 297000 is used.
    if (hasHeight && hasWidth) {
        m_height = height;
        m_width = width;
        return;
    }
    if (!MediaSizeSchema::IsStandardId(m_optionId))
        throw std::runtime_error("Unexpected print ticket format. informations lack.");
    const MediaSize& standard = *FindMediaSizeById(m_optionId);
    m_width = standard.m_width;
    m_height = standard.m_height;
}

void MediaSizeData::AppendScoredInteger(PrintSchemaHandler& handler, IXMLDOMElement* pOption, const wchar_t* name,
                                        int value)
{
    CComPtr<IXMLDOMElement> property;
    BASE_THROW_IF_FAILED(handler.CreateIntegerValueNode(name, value, &property));
    CComPtr<IXMLDOMNode> appended;
    BASE_THROW_IF_FAILED(pOption->appendChild(property, &appended));
}

// A standard option must carry its own size.
void MediaSizeData::CheckSizeOfOption() const
{
    int id = GetOptionId();
    if (MediaSizeSchema::IsStandardId(id)) {
        const MediaSize& standard = *FindMediaSizeById(id);
        // The comparison is exact; the search tolerance plays no part here.
        if (standard.m_width != m_width || standard.m_height != m_height)
            throw std::runtime_error("unexpected paper size was specified.");
    }
}

// Refuses before the ticket's PageMediaSize is removed, so that a failed
// write leaves the ticket as it was.
void MediaSizeData::WriteTo(IXMLDOMDocument2* pTicket, Scope scope)
{
    CheckSizeOfOption();
    PrintTicketFunctionOption::WriteTo(pTicket, scope);
}

void MediaSizeData::WriteParameters(PrintSchemaHandler& handler, IXMLDOMElement* pOption, Scope)
{
    // Runs before the first append, so a mismatch adds neither property to the option.
    CheckSizeOfOption();
    AppendScoredInteger(handler, pOption, L"MediaSizeHeight", m_height);
    AppendScoredInteger(handler, pOption, L"MediaSizeWidth", m_width);
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
