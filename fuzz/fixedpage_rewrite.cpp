// Fixed-page markup from a user's document through the SAX reader and the page
// turn rewrite: any input ends with a rewritten page or an error, never a
// crash, a leak or a hang.
#include "base/utility/SafeCoInit.h"
#include "base/utility/SafeGdiplus.h"
#include "base/xps/FixedPageMatrixInserter.h"
#include "host/parts/ContentTypes.h"
#include "host/parts/Parts.h"

#include <atlbase.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static base::utility::SafeCoInit coInit;
    static base::utility::SafeGdiplus gdiplus;
    CComPtr<IUnknown> part;
    part.Attach(host::parts::CreateContentPart(host::parts::PartKind::Page, L"/Documents/1/Pages/1.fpage",
                                               host::parts::contenttype::kFixedPage, host::parts::XpsFlavour::Microsoft,
                                               std::make_shared<const std::string>(reinterpret_cast<const char*>(data),
                                                                                   size)));
    CComPtr<IFixedPage> page;
    if (FAILED(part->QueryInterface(__uuidof(IFixedPage), reinterpret_cast<void**>(&page)))) return 0;
    try {
        base::xps::FixedPageMatrixInserter(90, page).Convert();
    } catch (const std::exception&) {
    }
    return 0;
}
