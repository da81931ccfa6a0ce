#pragma once

#include "base/xps/printschema/Qname.h"

#include <msxml6.h>

namespace base {
namespace xps {
namespace printschema {

class PrintSchemaHandler;

// The scope of a feature keyword.
enum class Scope { None = 0, Job = 1, Document = 2, Page = 3 };

// A print-schema feature read from, written into and removed from tickets.
// Data objects are members of their owners, never deleted through this interface.
class IPrintSchemaOperation {
public:
    virtual bool HasFeature(IXMLDOMDocument2* pTicket) = 0;
    virtual void ReadFrom(IXMLDOMDocument2* pTicket) = 0;
    virtual void WriteTo(IXMLDOMDocument2* pTicket, Scope scope) = 0;
    virtual void RemoveFrom(IXMLDOMDocument2* pTicket) = 0;
    virtual void WriteToDefaultScope(IXMLDOMDocument2* pTicket) = 0;
    virtual Qname GetFeatureQname() const = 0;
    virtual Qname GetFeatureQnameOfScope(Scope scope) const = 0;
    virtual Qname GetOptionQname() const = 0;
    virtual int GetFeatureId() const = 0;
    virtual int GetOptionId() const = 0;
    virtual void SetFeatureId(int id) = 0;
    virtual void SetOptionId(int id) = 0;
    virtual Scope GetScope() const = 0;
    virtual int GetFeatureIdOfScope(Scope scope) const = 0;
    // GetFeatureTable and GetOptionTable are typed by the feature's
    // enumerations and live on PrintTicketFunctionOption.
    virtual void ReadParameters(PrintSchemaHandler& handler, const Qname& feature) = 0;
    virtual void WriteParameters(PrintSchemaHandler& handler, IXMLDOMElement* pOption, Scope scope) = 0;

protected:
    ~IPrintSchemaOperation() = default;
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
