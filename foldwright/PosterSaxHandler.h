#pragma once

#include "foldwright/LayoutSaxHandler.h"

namespace foldwright {

// Pastes one tile of a poster page: a clip canvas of the sheet's imageable
// extent holding the enlarged page, followed, with crop lines, by a dashed
// path of trim marks drawn over the content.
class PosterSaxHandler : public LayoutSaxHandler {
public:
    PosterSaxHandler(std::ostream* output, ILayoutManager* manager, int tileIndex, bool cropLines, float sheetLeft,
                     float sheetTop, float sheetRight, float sheetBottom);

    // "Path Data=\"F1 M ...\"": two ticks at each corner, one on each edge's
    // middle.
    static std::wstring FormatCropLinesPath(float x0, float y0, float x1, float y1);
    static std::wstring FormatCropLinesStroke();
    // "Canvas Clip=\"M x0,y0 L x1,y0 x1,y1 x0,y1 x0,y0\"".
    static std::wstring FormatClipCanvas(float x0, float y0, float x1, float y1);

protected:
    ~PosterSaxHandler() override = default;

    void WriteRoot(base::xps::AttributeMap& root, float width, float height) override;

private:
    bool m_cropLines;
};

}  // namespace foldwright
