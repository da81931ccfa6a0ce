#pragma once

namespace base {
namespace xps {
namespace printschema {

// The rectangle of a sheet that the printer can mark, in microns from the
// sheet's top left corner.
struct ImageableRect {
    int m_left = 0;
    int m_top = 0;
    int m_right = 0;
    int m_bottom = 0;

    int GetWidth() const { return m_right - m_left; }
    int GetHeight() const { return m_bottom - m_top; }
    bool operator==(const ImageableRect& other) const
    {
        return m_left == other.m_left && m_top == other.m_top && m_right == other.m_right &&
               m_bottom == other.m_bottom;
    }
    bool operator!=(const ImageableRect& other) const { return !(*this == other); }
};

// The imageable area of a media size as the PrintCapabilities describe it:
// the imageable width and height, then the imageable rectangle, in microns.
struct ImageableArea {
    int m_width = 0;
    int m_height = 0;
    ImageableRect m_rect;

    bool operator==(const ImageableArea& other) const
    {
        return m_width == other.m_width && m_height == other.m_height && m_rect == other.m_rect;
    }
    bool operator!=(const ImageableArea& other) const { return !(*this == other); }
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
