#pragma once

#include "foldwright/LayoutSaxHandler.h"
#include "foldwright/PosterLayoutManager.h"

namespace foldwright {

// Pastes one tile of a poster page: a clip canvas of the tile's area on the
// sheet holding the enlarged page, followed, with crop lines, by a dashed path
// of trim marks at that area's corners and edges, drawn over the content. The
// clip and the marks follow the tile, not the page's extent, so that every
// part of a page of any size is printed on exactly one tile.
class PosterSaxHandler : public LayoutSaxHandler {
public:
    PosterSaxHandler(std::ostream* output, PosterLayoutManager* manager, int tileIndex, bool cropLines,
                     float sheetLeft, float sheetTop, float sheetRight, float sheetBottom);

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
    PosterLayoutManager* m_pPosterManager;
    bool m_cropLines;
};

}  // namespace foldwright
