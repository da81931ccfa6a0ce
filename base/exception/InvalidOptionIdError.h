/*
 * Differs from its base only in type, so handlers can select it.
 */
#pragma once

#include "base/exception/Error.h"

namespace base {
namespace exception {

class InvalidOptionIdError : public Error {
public:
    explicit InvalidOptionIdError(const std::string& text) : Error(text) {}
};

}  // namespace exception
}  // namespace base
