#pragma once

#include <msxml6.h>

namespace base {
namespace xml {

// Decides whether two nodes of two trees stand for the same thing.
class IXmlNodeComparator {
public:
    virtual ~IXmlNodeComparator() = default;
    virtual bool Compare(IXMLDOMNode* a, IXMLDOMNode* b) = 0;
};

}  // namespace xml
}  // namespace base
