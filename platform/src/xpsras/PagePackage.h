#pragma once

#include "ObjectModel.h"

namespace platform {
namespace xps {

// A whole XPS package in memory holding one fixed document with this one
// page and its resources, each under its own part name; empty on failure.
std::vector<unsigned char> BuildPagePackage(const PageContent& page);

}  // namespace xps
}  // namespace platform
