// Whether GDI+ is started in this process (any start-up not yet shut down).
#pragma once

namespace platform {
namespace gdiplus {

bool IsStarted();

}  // namespace gdiplus
}  // namespace platform
