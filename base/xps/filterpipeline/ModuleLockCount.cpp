#include "base/xps/filterpipeline/ModuleLockCount.h"

namespace base {
namespace xps {
namespace filterpipeline {

LONG volatile& ModuleLockCount()
{
    static LONG volatile count = 0;
    return count;
}

}  // namespace filterpipeline
}  // namespace xps
}  // namespace base
