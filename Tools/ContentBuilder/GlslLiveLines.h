// Which lines of one GLSL stage text the preprocessor keeps, decided by the builder for one variant: the names the
// text itself #defines (the variant's keywords among them) are the only ones taken as known. A condition the
// builder cannot decide (a name the compiler or the device may define, a comparison) leaves its lines "maybe", so that
// whatever they hold is still checked.
#pragma once
#include <string>
#include <vector>

enum class GlslLineLive
{
    kNo,
    kMaybe,
    kYes,
};

// One entry per line (lines split at '\n'); directive lines count as live as the block around them.
std::vector<GlslLineLive> GlslLiveLines(const std::vector<std::string>& lines);
