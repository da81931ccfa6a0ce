/*
 * Replaces the page's root by nested canvases, so that the enlarged page shows only inside its
 * tile's area on the sheet. WriteRoot gets that area from the layout manager and uses the same
 * rectangle for the clip and the crop marks, which keeps the two aligned.
 */
#include "foldwright/PosterSaxHandler.h"

namespace foldwright {

namespace {

std::wstring Point(float x, float y)
{
    return LayoutSaxHandler::FormatNumber(x) + L"," + LayoutSaxHandler::FormatNumber(y);
}

// The leading space separates the segment from the text it is appended to.
std::wstring Segment(float xa, float ya, float xb, float yb)
{
    return L" M " + Point(xa, ya) + L" L " + Point(xb, yb);
}

}  // namespace

PosterSaxHandler::PosterSaxHandler(std::ostream* output, PosterLayoutManager* manager, int tileIndex,
                                   bool cropLines, float sheetLeft, float sheetTop, float sheetRight, float sheetBottom)
    : LayoutSaxHandler(output, manager, tileIndex, sheetLeft, sheetTop, sheetRight, sheetBottom),
      m_pPosterManager(manager),
      m_cropLines(cropLines)
{
}

void PosterSaxHandler::WriteRoot(base::xps::AttributeMap& root, float width, float height)
{
    // The area depends on the page's size, which is known only here, not in the constructor.
    const base::xps::FloatRect tile = m_pPosterManager->GetTileArea(GetSlotIndex(), GetSheet(), width, height);
    const float x0 = tile.m_left;
    const float y0 = tile.m_top;
    const float x1 = tile.m_right;
    const float y1 = tile.m_bottom;
    base::xml::XmlTagStacker* stacker = OpenElement();
    if (m_cropLines) stacker->PushDeferred(ConvertToUtf8(FormatCropLinesPath(x0, y0, x1, y1) + FormatCropLinesStroke()));
    // The clip has to be the outer canvas: its corners are in sheet units and would be scaled
    // along with the page inside the transform canvas.
    stacker->Push(ConvertToUtf8(FormatClipCanvas(x0, y0, x1, y1)));
    stacker->Push(ConvertToUtf8(MakeTransformCanvas(root, width, height)));
}

std::wstring PosterSaxHandler::FormatCropLinesPath(float x0, float y0, float x1, float y1)
{
    const float cx = (x0 + x1) / 2;
    const float cy = (y0 + y1) / 2;
    std::wstring data = L"F1";
    // Corner ticks are 39 long and middle ticks 38. For x0 = 0 and x1 = 800 the top edge is marked
    // at 0 to 39, 381 to 419 and 761 to 800; on an edge shorter than 116 the marks overlap.
    data += Segment(x0, y0, x0 + 39, y0);
    data += Segment(cx - 19, y0, cx + 19, y0);
    data += Segment(x1, y0, x1 - 39, y0);
    data += Segment(x1, y0, x1, y0 + 39);
    data += Segment(x1, cy - 19, x1, cy + 19);
    data += Segment(x1, y1, x1, y1 - 39);
    data += Segment(x1, y1, x1 - 39, y1);
    data += Segment(cx + 19, y1, cx - 19, y1);
    data += Segment(x0, y1, x0 + 39, y1);
    data += Segment(x0, y1, x0, y1 - 39);
    data += Segment(x0, cy + 19, x0, cy - 19);
    data += Segment(x0, y0, x0, y0 + 39);
    return L"Path Data=\"" + data + L"\"";
}

std::wstring PosterSaxHandler::FormatCropLinesStroke()
{
    // The slash at the end makes the Path element close itself, so it needs no end tag.
    return L" Stroke=\"#ff000000\" StrokeDashArray=\"10 3\" StrokeThickness=\"0.5\"/";
}

std::wstring PosterSaxHandler::FormatClipCanvas(float x0, float y0, float x1, float y1)
{
    return L"Canvas Clip=\"M " + Point(x0, y0) + L" L " + Point(x1, y0) + L" " + Point(x1, y1) + L" " +
           Point(x0, y1) + L" " + Point(x0, y0) + L"\"";
}

}  // namespace foldwright
