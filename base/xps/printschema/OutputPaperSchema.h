#pragma once

#include "base/xps/printschema/SchemaBase.h"

#include <map>
#include <memory>
#include <string>

namespace base {
namespace xps {
namespace printschema {

// One output paper: its keyword (fixed private prefix) and size in microns.
class OutputPaper {
public:
    OutputPaper(int namespaceId, const std::wstring& name, int id, int width, int height);

    int m_namespace;
    std::wstring m_name;
    int m_id;
    int m_width;
    int m_height;
};

// The output-paper table: -1 OptionUnknown, 1 SameAsPaperSize (0 x 0) and 2
// to 191 the standard media sizes of the same ids. There is no entry 0.
struct OutputPaperSchema {
    static constexpr int OptionUnknown = -1;
    static constexpr int SameAsPaperSize = 1;
    static constexpr int FirstPaperId = 2;
    static constexpr int LastId = 191;
    static constexpr int Tolerance = 500;  // microns, each way

    typedef std::map<int, std::shared_ptr<OutputPaper>> Table;
    static const Table& GetTable();
    // 1 to 191.
    static bool IsTableId(int id) { return id >= SameAsPaperSize && id <= LastId; }
};

// The entry of the id, else OptionUnknown.
const std::shared_ptr<OutputPaper>& FindOutputPaperById(int id);
// The first entry in id order within the tolerance each way, else
// OptionUnknown (which, coming first, also answers sizes near -1 x -1).
const std::shared_ptr<OutputPaper>& FindOutputPaperBySize(int width, int height);

}  // namespace printschema
}  // namespace xps
}  // namespace base
