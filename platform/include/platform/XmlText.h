// Text written into XML attribute values or element content.
#pragma once

#include <string>

namespace platform {

// Replaces & < > " ' by their entity references.
std::string EscapeXml(const std::string& text);

}  // namespace platform
