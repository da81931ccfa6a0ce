/*
 * Builds the process-wide table of output papers and searches it by id or by size. The entries
 * from id 2 on copy name and size from the media table of the same ids, after the two special
 * entries are added. Both searches return references into the static table and fall back to its
 * OptionUnknown entry, so their result can be dereferenced without a null test.
 */
#include "base/xps/printschema/OutputPaperSchema.h"

#include "base/xps/printschema/MediaSizeSchema.h"
#include "base/xps/printschema/PrintSchemaHandler.h"

#include <cstdlib>
#include <stdexcept>

namespace base {
namespace xps {
namespace printschema {

namespace {

const std::wstring TablePrefix = L"OutputPaperSchema::";

// The table's name for an entry, written with the table's prefix.
std::wstring StripPrefix(const std::wstring& qualifiedName)
{
    // Only names that begin with the table's prefix are accepted:
    // "OutputPaperSchema::SameAsPaperSize" becomes "SameAsPaperSize".
    if (qualifiedName.compare(0, TablePrefix.size(), TablePrefix) != 0)
        throw std::logic_error("Encounterd unexpect state.");
    return qualifiedName.substr(TablePrefix.size());
}

void Add(OutputPaperSchema::Table& table, const std::wstring& qualifiedName, int id, int width, int height)
{
    table[id] = std::make_shared<OutputPaper>(SchemaNamespace::FixedPrivate, StripPrefix(qualifiedName), id, width,
                                              height);
}

OutputPaperSchema::Table BuildTable()
{
    OutputPaperSchema::Table table;
    // This entry must exist, since FindOutputPaperById fetches it with at(), which throws for a
    // missing key.
    Add(table, TablePrefix + L"OptionUnknown", OutputPaperSchema::OptionUnknown, -1, -1);
    Add(table, TablePrefix + L"SameAsPaperSize", OutputPaperSchema::SameAsPaperSize, 0, 0);
    for (int id = OutputPaperSchema::FirstPaperId; id <= OutputPaperSchema::LastId; ++id) {
        const MediaSize& media = *FindMediaSizeById(id);
        Add(table, TablePrefix + media.m_name, id, media.m_width, media.m_height);
    }
    return table;
}

bool Near(const OutputPaper& paper, int width, int height)
{
    // Both sides must fit, and the limit is inclusive. For a paper of 210000 x 297000, a size of
    // 210500 x 296600 matches, while 210501 x 297000 does not.
    return std::abs(paper.m_width - width) <= OutputPaperSchema::Tolerance &&
           std::abs(paper.m_height - height) <= OutputPaperSchema::Tolerance;
}

// Built when the module loads.
const bool tableBuilt = (OutputPaperSchema::GetTable(), true);

}  // namespace

OutputPaper::OutputPaper(int namespaceId, const std::wstring& name, int id, int width, int height)
    : m_namespace(namespaceId), m_name(name), m_id(id), m_width(width), m_height(height)
{
}

const OutputPaperSchema::Table& OutputPaperSchema::GetTable()
{
    static const Table table = BuildTable();
    return table;
}

const std::shared_ptr<OutputPaper>& FindOutputPaperById(int id)
{
    const OutputPaperSchema::Table& table = OutputPaperSchema::GetTable();
    auto found = table.find(id);
    // Both branches name a shared_ptr stored in the table, so the returned reference is not bound
    // to a temporary.
    return found != table.end() ? found->second : table.at(OutputPaperSchema::OptionUnknown);
}

const std::shared_ptr<OutputPaper>& FindOutputPaperBySize(int width, int height)
{
    // The map iterates in ascending id order, so where several papers lie within tolerance the
    // lowest id wins, not the closest size.
    for (const auto& entry : OutputPaperSchema::GetTable())
        if (Near(*entry.second, width, height)) return entry.second;
    return FindOutputPaperById(OutputPaperSchema::OptionUnknown);
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
