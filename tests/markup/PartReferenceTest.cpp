/*
 * Checks how part references in page markup are resolved to package paths, and which attribute
 * names count as holding one.
 */
#include "base/xps/PartReference.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace {

TEST(PartReference, RelativeNamesAreResolvedAgainstThePage)
{
    struct Case {
        const wchar_t* reference;
        const wchar_t* resolved;
    };
    // The page's folder is /Documents/1/Pages, so one ".." leads to /Documents/1. The fourth case
    // climbs four levels from three folders and stops at the root. Rooted names, markup
    // extensions, absolute URLs and empty text come back unchanged.
    const Case cases[] = {
        {L"../Resources/a.png", L"/Documents/1/Resources/a.png"},
        {L"a.odttf", L"/Documents/1/Pages/a.odttf"},
        {L"./x/../b.png", L"/Documents/1/Pages/b.png"},
        {L"../../../../c.png", L"/c.png"},
        {L"/Resources/a.png", L"/Resources/a.png"},
        {L"{StaticResource brush}", L"{StaticResource brush}"},
        {L"http://example.invalid/a.png", L"http://example.invalid/a.png"},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(base::xps::ResolvePartReference(L"/Documents/1/Pages/1.fpage", c.reference), c.resolved)
            << std::string(c.reference, c.reference + wcslen(c.reference));
}

TEST(PartReference, AttributesThatNameParts)
{
    for (const wchar_t* name : {L"FontUri", L"ImageSource", L"Source"})
        EXPECT_TRUE(base::xps::IsPartReferenceAttribute(name));
    // Matching is case-sensitive: Source counts, source does not.
    for (const wchar_t* name : {L"Fill", L"Data", L"source", L"RenderTransform"})
        EXPECT_FALSE(base::xps::IsPartReferenceAttribute(name));
}

}  // namespace
