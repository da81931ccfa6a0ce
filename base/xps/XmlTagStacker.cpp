#include "base/xps/XmlTagStacker.h"

#include <boost/algorithm/string/trim.hpp>

namespace base {
namespace xml {

std::string XmlTagStacker::NormalizeTag(const std::string& text) const
{
    return boost::algorithm::trim_copy(text);
}

std::string XmlTagStacker::MakeStartTag(const std::string& text) const
{
    return "<" + text + ">";
}

std::string XmlTagStacker::MakeEndTag(const std::string& text) const
{
    return "</" + text.substr(0, text.find_first_of(" \t\r\n")) + ">";
}

}  // namespace xml
}  // namespace base
