/*
 * Formats a source position and a message into one line, optionally logging it, so log entry and
 * exception carry the same string.
 */
#include "base/exception/ErrorText.h"

#include "base/logging/Log.h"

#include <boost/format.hpp>

namespace base {
namespace exception {

std::string MakeErrorText(const char* file, int line, const char* message)
{
    // Null pointers print as empty text.
    return (boost::format("%s(%d) : %s\n") % (file ? file : "") % line % (message ? message : "")).str();
}

std::string LogErrorText(const char* file, int line, const char* message)
{
    std::string text = MakeErrorText(file, line, message);
    logging::Log::WriteText(2, text);
    return text;
}

}  // namespace exception
}  // namespace base
