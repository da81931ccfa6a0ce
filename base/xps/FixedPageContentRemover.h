#pragma once

#include "base/xps/FixedPageSaxConvertor.h"

namespace base {
namespace xps {

// Writes the blank form of the source page (its root only) into the target.
class FixedPageContentRemover : public FixedPageSaxConvertor {
public:
    // Neither stream is owned.
    FixedPageContentRemover(IPrintReadStream* source, IPrintWriteStream* target);

    IPrintReadStream* GetSourceStream() override;
    IPrintWriteStream* GetTargetStream() override;
    ISAXContentHandler* CreateContentHandler(std::ostream* output) override;

private:
    IPrintReadStream* m_pSource;
    IPrintWriteStream* m_pTarget;
};

}  // namespace xps
}  // namespace base
