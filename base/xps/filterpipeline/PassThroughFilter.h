#pragma once

#include "base/xps/filterpipeline/XpsFilterBase.h"

namespace base {
namespace xps {
namespace filterpipeline {

// A byte-stream filter that copies its input to its output unchanged.
class PassThroughFilter : public XpsFilterBase {
protected:
    void OnStartOperation() override;
    void OnEndOperation() override {}
    void OnShutdownOperation() override {}
};

}  // namespace filterpipeline
}  // namespace xps
}  // namespace base
