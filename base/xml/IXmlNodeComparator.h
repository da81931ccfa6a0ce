#pragma once

#include <msxml6.h>

#include <string>

namespace base {
namespace xml {

// Decides whether two nodes of two trees stand for the same thing.
class IXmlNodeComparator {
public:
    virtual ~IXmlNodeComparator() = default;
    virtual bool Compare(IXMLDOMNode* a, IXMLDOMNode* b) = 0;
    // A text that any two nodes which compare equal share, as a hash shares
    // equality: the merge looks a node's counterparts up by it.
    virtual std::wstring IndexKey(IXMLDOMNode* node) = 0;
    // True when an element holds at most one child of this node's index key:
    // such a source child that matches none of the receiver's children is
    // not added beside the one the receiver already has.
    virtual bool IsSingle(IXMLDOMNode* node) = 0;
};

}  // namespace xml
}  // namespace base
