// A rectangle of GUI code: position and size in GUI points, y down.
#pragma once

struct GuiRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    // Half-open on the far edges, so rects that touch never both contain a point.
    bool Contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    bool operator==(const GuiRect& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};
