// The text form of a simulated screen, "WxH@S": width and height in points (1 to 16384) and the points-to-pixels
// scale (1 to 4), as the player's --screen option and the level tool's touch scripts take it.
#pragma once

#include <cstdio>
#include <string>

inline bool ParseScreenSizeText(const std::string& text, double& widthPoints, double& heightPoints, double& scale)
{
    int w = 0, h = 0;
    double s = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%dx%d@%lf%c", &w, &h, &s, &tail) != 3)
        return false;
    if (w < 1 || h < 1 || w > 16384 || h > 16384 || !(s >= 1 && s <= 4))
        return false;
    widthPoints = w;
    heightPoints = h;
    scale = s;
    return true;
}
