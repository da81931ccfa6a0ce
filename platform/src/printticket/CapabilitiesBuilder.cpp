/*
 * Turns a driver description into the capabilities answer for one ticket by copying it and
 * settling which imageable size applies. The small lookups at the top return null or false when
 * something is absent, so they chain without checks in between. ImageableSizeFor works from the
 * untouched description while Build edits its own copy. The margin arithmetic dereferences the
 * default option's ImageableArea unchecked, so a description has to pass CheckDescription before
 * it gets here.
 */
#include "CapabilitiesBuilder.h"

#include "TicketValidator.h"

#include <algorithm>

namespace platform {
namespace printschema {
namespace {

QName Keyword(const char* local)
{
    QName name;
    name.uri = kKeywordsUri;
    name.local = local;
    return name;
}

bool IsMediaSizeFeature(const Element& element)
{
    return element.kind == ElementKind::Feature && element.name.Is(kKeywordsUri, "PageMediaSize");
}

bool IsImageableSize(const Element& element)
{
    return element.kind == ElementKind::Property && element.name.Is(kKeywordsUri, "PageImageableSize");
}

// Takes the first match only. The pointer refers into the given vector and is lost once that
// vector is changed or destroyed.
const Element* FindMediaFeature(const std::vector<Element>& children)
{
    auto found = std::find_if(children.begin(), children.end(), IsMediaSizeFeature);
    return found == children.end() ? nullptr : &*found;
}

// The first Option counts as the default in a description and as the selected one in a ticket.
// Children of other kinds may precede it and are skipped.
const Element* FirstOption(const Element& feature)
{
    for (const Element& child : feature.children)
        if (child.kind == ElementKind::Option) return &child;
    return nullptr;
}

const Element* ImageableSizeOf(const Element* option)
{
    if (!option) return nullptr;
    auto found = std::find_if(option->children.begin(), option->children.end(), IsImageableSize);
    return found == option->children.end() ? nullptr : &*found;
}

bool IntegerOf(const Element* property, long long& value)
{
    const std::string* text = property ? property->ValueText() : nullptr;
    return text && ParseInteger(*text, value);
}

// An absent property counts as 0, so a missing origin means no margin on that side.
long long Child(const Element& property, const char* keyword)
{
    long long value = 0;
    IntegerOf(property.FindChild(ElementKind::Property, kKeywordsUri, keyword), value);
    return value;
}

// A media dimension of a ticket option: its ScoredProperty's Value, or the
// ParameterInit its ParameterRef names.
bool MediaDimension(const Document& ticket, const Element& option, const char* keyword, long long& value)
{
    const Element* scored = option.FindChild(ElementKind::ScoredProperty, kKeywordsUri, keyword);
    if (!scored) return false;
    // A literal Value wins; the ParameterRef is followed only when there is no integer to read
    // here.
    if (IntegerOf(scored, value)) return true;
    for (const Element& child : scored->children) {
        if (child.kind != ElementKind::ParameterRef) continue;
        // ParameterInit elements are looked up among the root's children, not inside the option.
        // The first one with the referenced name decides, even if its value is not an integer.
        for (const Element& init : ticket.children)
            if (init.IsNamed(ElementKind::ParameterInit, child.name)) return IntegerOf(&init, value);
    }
    return false;
}

Element IntegerProperty(const char* keyword, long long value)
{
    Element property;
    property.kind = ElementKind::Property;
    property.hasName = true;
    property.name = Keyword(keyword);
    property.children.push_back(MakeIntegerValue(value));
    return property;
}

Element ImageableSize(long long width, long long height, long long left, long long top)
{
    Element area;
    area.kind = ElementKind::Property;
    area.hasName = true;
    area.name = Keyword("ImageableArea");
    area.children = {IntegerProperty("OriginWidth", left), IntegerProperty("OriginHeight", top),
                     IntegerProperty("ExtentWidth", width), IntegerProperty("ExtentHeight", height)};
    Element size;
    size.kind = ElementKind::Property;
    size.hasName = true;
    size.name = Keyword("PageImageableSize");
    size.children = {IntegerProperty("ImageableSizeWidth", width), IntegerProperty("ImageableSizeHeight", height),
                     area};
    return size;
}

}  // namespace

// Only a reference is kept, so the description must outlive the builder.
CapabilitiesBuilder::CapabilitiesBuilder(const Document& description) : m_description(description) {}

const Element* CapabilitiesBuilder::DefaultImageableSize() const
{
    const Element* feature = FindMediaFeature(m_description.children);
    return feature ? ImageableSizeOf(FirstOption(*feature)) : nullptr;
}

// Tries three sources in order: the listed option's own size, a size computed from the default
// margins, then the default size itself. The result is a copy, so the caller may move it into
// another document.
Element CapabilitiesBuilder::ImageableSizeFor(const Document* ticket) const
{
    const Element* described = FindMediaFeature(m_description.children);
    const Element* chosen = ticket ? FindMediaFeature(ticket->children) : nullptr;
    const Element* ticketOption = chosen ? FirstOption(*chosen) : nullptr;
    if (described && ticketOption) {
        const Element* listed = TicketValidator::FindOption(*described, *ticketOption);
        // A listed option can lack its own size when its width is not a literal Value; it then
        // goes on to the margin calculation like an unlisted one.
        if (const Element* own = ImageableSizeOf(listed)) return *own;
        long long width = 0, height = 0;
        const Element* fallback = DefaultImageableSize();
        const Element* defaultOption = FirstOption(*described);
        long long defaultWidth = 0, defaultHeight = 0;
        // All four dimensions are needed. If one cannot be read, the default size is returned
        // instead of a partly computed one.
        if (fallback && defaultOption && MediaDimension(*ticket, *ticketOption, "MediaSizeWidth", width) &&
            MediaDimension(*ticket, *ticketOption, "MediaSizeHeight", height) &&
            MediaDimension(m_description, *defaultOption, "MediaSizeWidth", defaultWidth) &&
            MediaDimension(m_description, *defaultOption, "MediaSizeHeight", defaultHeight)) {
            const Element& area = *fallback->FindChild(ElementKind::Property, kKeywordsUri, "ImageableArea");
            long long left = Child(area, "OriginWidth"), top = Child(area, "OriginHeight");
            // The far margins are what the default media leaves beyond its area. With a default of
            // 210000 x 297000, origin 5000, 5000 and extent 200000 x 287000, right and bottom are
            // both 5000.
            long long right = defaultWidth - left - Child(area, "ExtentWidth");
            long long bottom = defaultHeight - top - Child(area, "ExtentHeight");
            // The margins carry over unchanged: a 100000 x 150000 ticket size gives an extent of
            // 90000 x 140000. Media narrower than its margins, such as a width of 8000, is clamped
            // to 0 instead of going negative.
            return ImageableSize(std::max(0LL, width - left - right), std::max(0LL, height - top - bottom), left,
                                 top);
        }
    }
    if (const Element* fallback = DefaultImageableSize()) return *fallback;
    // Reached when the description has no media size feature or its first option has no size; the
    // root property is then still present, with zeros.
    return ImageableSize(0, 0, 0, 0);
}

Document CapabilitiesBuilder::Build(const Document* ticket) const
{
    Document result = m_description;
    // A root size already in the description is dropped first, so that the one added below is the
    // only one.
    result.children.erase(std::remove_if(result.children.begin(), result.children.end(), IsImageableSize),
                          result.children.end());
    for (Element& feature : result.children) {
        if (!IsMediaSizeFeature(feature)) continue;
        for (Element& option : feature.children)
            option.children.erase(std::remove_if(option.children.begin(), option.children.end(), IsImageableSize),
                                  option.children.end());
    }
    // Appending comes after the loop because growing the vector may invalidate references into it.
    // Stripping the copy loses nothing, since the size is looked up in m_description.
    result.children.push_back(ImageableSizeFor(ticket));
    return result;
}

}  // namespace printschema
}  // namespace platform
