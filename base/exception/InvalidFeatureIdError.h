/*
 * Adds no state to Error; the distinct type lets handlers catch it alone.
 */
#pragma once

#include "base/exception/Error.h"

namespace base {
namespace exception {

class InvalidFeatureIdError : public Error {
public:
    explicit InvalidFeatureIdError(const std::string& text) : Error(text) {}
};

}  // namespace exception
}  // namespace base
