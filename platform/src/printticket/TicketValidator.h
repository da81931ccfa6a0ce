// Validates a merged PrintTicket against the driver's PrintCapabilities.
//
// What validation does, element by element of the ticket's root:
//
// | ticket holds                                        | result                              | conflict |
// |-----------------------------------------------------|-------------------------------------|----------|
// | Feature the capabilities describe, option listed     | kept as written                     | no       |
// |   (an unnamed option is listed when a capabilities   |                                     |          |
// |   option has the same ScoredProperty values)         |                                     |          |
// | Feature described, some options listed, some not     | the unlisted options removed        | yes      |
// | Feature described, no listed option (or none)        | options replaced by the default:    | yes      |
// |                                                      | the capabilities' first option,     |          |
// |                                                      | with its ScoredProperties only      |          |
// | Feature the capabilities do not describe (unknown    | kept as written, not validated      | no       |
// |   name, private namespace the driver does not        |                                     |          |
// |   describe)                                          |                                     |          |
// | Feature under an undeclared prefix                   | removed                             | no       |
// | ParameterInit with a ParameterDef, value valid       | kept                                | no       |
// | integer/decimal outside MinValue..MaxValue           | clamped to the nearer bound         | yes      |
// | value not of the DataType, string outside            | the ParameterDef's DefaultValue     | yes      |
// |   MinLength..MaxLength                               |                                     |          |
// | ParameterInit without ParameterDef                   | removed                             | no       |
// | root Property                                        | kept as written                     | no       |
// | listed option whose capabilities option refers to a  | the ScoredProperty added; a         | yes      |
// |   parameter (ParameterRef) the ticket lacks          |   ParameterInit the ticket lacks    |          |
// |                                                      |   added with the DefaultValue       |          |
//
// Sub-features and Properties of a kept Feature, and the ScoredProperties of a
// listed option, stay as the ticket wrote them. Settings the driver does not
// describe (private features of the base ticket, such as the output paper)
// survive every merge. Features the ticket lacks are not added.
#pragma once

#include "PrintSchemaDocument.h"

#include <map>
#include <string>

namespace platform {
namespace printschema {

class TicketValidator {
public:
    explicit TicketValidator(const Document& capabilities);
    // Changes the ticket in place; true when a setting had to be changed.
    bool Validate(Document& ticket) const;

    const Element* FindFeature(const QName& name) const;
    const Element* FindParameterDef(const QName& name) const;
    // The capabilities option that a ticket option stands for, or null.
    static const Element* FindOption(const Element& capabilitiesFeature, const Element& ticketOption);
    static Element DefaultOption(const Element& capabilitiesFeature);

private:
    bool ValidateFeature(Element& feature, const Element& described) const;
    bool ValidateParameter(Element& init, const Element& definition) const;
    bool CompleteParameters(Document& ticket) const;

    const Document& m_capabilities;
};

}  // namespace printschema
}  // namespace platform
