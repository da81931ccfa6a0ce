#pragma once

#include "base/xps/FixedPageSaxConvertor.h"

namespace base {
namespace xps {

// Turns a fixed page in place by angle degrees: its markup is read and the
// turned markup written into the same page's write stream. Each Convert turns
// the page once more.
class FixedPageMatrixInserter : public FixedPageSaxConvertor {
public:
    FixedPageMatrixInserter(float angle, IFixedPage* page);

    IPrintReadStream* GetSourceStream() override;
    IPrintWriteStream* GetTargetStream() override;
    ISAXContentHandler* CreateContentHandler(std::ostream* output) override;

private:
    float m_angle;
    IFixedPage* m_pPage;
};

}  // namespace xps
}  // namespace base
