#pragma once

#include <string>

namespace base {
namespace net {

// The computer's name as the system gives it (GetComputerNameW).
std::wstring GetComputerNameText();

}  // namespace net
}  // namespace base
