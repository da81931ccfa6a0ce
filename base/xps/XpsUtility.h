#pragma once

#include <filterpipeline.h>

#include <string>

namespace base {
namespace xps {

class XpsUtility {
public:
    // A new empty fixed-page part named "%s_%u.xaml" from prefix and the
    // process-wide part counter (first part 1, shared by all prefixes), and
    // its write stream; one reference each for the caller. HresultError when
    // the consumer refuses.
    static void NewFixedPagePart(const std::wstring& prefix, IXpsDocumentConsumer* consumer, IFixedPage** page,
                                 IPrintWriteStream** writeStream);
    // The name the next NewFixedPagePart with this counter value gets.
    static std::wstring MakePartName(const std::wstring& prefix, unsigned int number);
    // Adds every part of source (fonts, images, ...) to target, in the
    // iterator's order: S_OK, E_POINTER for a null page, else the first
    // failing call's result.
    static HRESULT CopyPageParts(IFixedPage* source, IFixedPage* target);
};

// XpsUtility::CopyPageParts.
HRESULT CopyPageParts(IFixedPage* source, IFixedPage* target);

}  // namespace xps
}  // namespace base
