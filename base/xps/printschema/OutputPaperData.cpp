/*
 * Holds the output paper of a print ticket as an option id together with a width and height in
 * microns, and moves the two sizes in and out of the ticket. Setting an id pulls the size from the
 * paper table, and setting a size looks up the matching id, so the two setters share the same
 * three fields. Reading needs the option id to be in place beforehand, because the table size is
 * the fallback for missing size properties.
 */
#include "base/xps/printschema/OutputPaperData.h"

#include "base/exception/HresultError.h"
#include "base/xps/printschema/FeatureScopeFamily.h"

#include <stdexcept>

namespace base {
namespace xps {
namespace printschema {

namespace {

// Built when the module loads.
const bool tablesBuilt = (OutputPaperFeature::Instance(), OutputPaperOption::Instance(), true);

// One more than OutputPaperSchema::LastId (191), so that the indexes run from 0 to 191. The two
// have to change together.
const int OptionCount = 192;

void AppendScoredInteger(PrintSchemaHandler& handler, IXMLDOMElement* pOption, const wchar_t* name, int value)
{
    CComPtr<IXMLDOMElement> property;
    // The handler returns a detached node; it becomes part of the ticket only through the
    // appendChild below. Either failure leaves as an exception.
    BASE_THROW_IF_FAILED(handler.CreateIntegerValueNode(name, value, &property));
    CComPtr<IXMLDOMNode> appended;
    BASE_THROW_IF_FAILED(pOption->appendChild(property, &appended));
}

}  // namespace

OutputPaperFeature::OutputPaperFeature()
{
    AddQname(SchemaNamespace::FixedPrivate, L"JobOutputPaperSize");
}

const OutputPaperFeature& OutputPaperFeature::Instance()
{
    static const OutputPaperFeature instance;
    return instance;
}

OutputPaperOption::OutputPaperOption()
{
    for (int i = 0; i < OptionCount; ++i) {
        // The paper table has no id 0, so the lookup answers OptionUnknown there. That placeholder
        // keeps every later keyword at the index equal to its id, with SameAsPaperSize at 1.
        const OutputPaper& paper = *FindOutputPaperById(i);
        AddQname(paper.m_namespace, paper.m_name.c_str());
    }
}

const OutputPaperOption& OutputPaperOption::Instance()
{
    static const OutputPaperOption instance;
    return instance;
}

OutputPaperData::OutputPaperData(int featureId, int optionId) : PrintTicketFunctionOption(featureId, -1)
{
    // The base starts with -1 so that SetSize, reached from here, sees an unset option. Inside a
    // constructor the virtual call resolves to this class's own override.
    SetOptionId(optionId);
}

Scope OutputPaperData::GetScope() const
{
    return ScopeOfFeatureId(ScopeFamily::AnyScope, FeatureIdOrNone());
}

int OutputPaperData::GetFeatureIdOfScope(Scope scope) const
{
    return FeatureIdOfScopeIn(ScopeFamily::AnyScope, scope, __FILE__, __LINE__, false);
}

int OutputPaperData::TryGetOptionId() const
{
    try {
        return GetOptionId();
    } catch (const exception::InvalidOptionIdError&) {
        return -1;
    }
}

void OutputPaperData::SetOptionId(int id)
{
    if (OutputPaperSchema::IsTableId(id)) {
        const OutputPaper& paper = *FindOutputPaperById(id);
        SetSize(paper.m_width, paper.m_height);
    }
    // Written after SetSize because the size search stops at the first entry within tolerance,
    // which may be a lower id of nearly the same size. For id 1 the search for 0 x 0 even answers
    // OptionUnknown, as -1 x -1 lies within 500.
    m_optionId = id;
}

void OutputPaperData::SetSize(int width, int height)
{
    int found = FindOutputPaperBySize(width, height)->m_id;
    if (OutputPaperSchema::IsTableId(found)) {
        m_optionId = found;
    } else {
        int current = TryGetOptionId();
        // An unset option or a table paper that no longer fits becomes SameAsPaperSize. A current
        // id outside the table is kept.
        if (current == -1 || OutputPaperSchema::IsTableId(current)) m_optionId = OutputPaperSchema::SameAsPaperSize;
    }
    m_width = width;
    m_height = height;
}

void OutputPaperData::ReadParameters(PrintSchemaHandler& handler, const Qname& feature)
{
    int height = 0, width = 0;
    bool hasHeight = SUCCEEDED(
        handler.GetScoredPropertyInteger(feature.m_localName, L"OutputPaperHeight", &height, feature.m_namespace));
    bool hasWidth = SUCCEEDED(
        handler.GetScoredPropertyInteger(feature.m_localName, L"OutputPaperWidth", &width, feature.m_namespace));
    // One property alone is not used: with only a height in the ticket, both values come from the
    // option's table entry. An option outside 1 to 191 has no such entry, hence the exception.
    if (hasHeight && hasWidth) {
        m_height = height;
        m_width = width;
        return;
    }
    if (!OutputPaperSchema::IsTableId(m_optionId))
        throw std::runtime_error("Unexpected print ticket format. informations lack.");
    const OutputPaper& paper = *FindOutputPaperById(m_optionId);
    m_width = paper.m_width;
    m_height = paper.m_height;
}

void OutputPaperData::WriteParameters(PrintSchemaHandler& handler, IXMLDOMElement* pOption, Scope)
{
    int id = GetOptionId();
    if (OutputPaperSchema::IsTableId(id)) {
        const OutputPaper& paper = *FindOutputPaperById(id);
        if (paper.m_width != m_width || paper.m_height != m_height)
            throw std::runtime_error("unexpected paper size was specified.");
    }
    AppendScoredInteger(handler, pOption, L"OutputPaperHeight", m_height);
    AppendScoredInteger(handler, pOption, L"OutputPaperWidth", m_width);
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
