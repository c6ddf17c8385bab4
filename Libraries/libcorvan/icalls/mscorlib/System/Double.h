// Parsing of a double from text for the class library's System.Double, in the number-parsing locale of the process.
#pragma once

namespace corvan::icalls::mscorlib::System
{
class Double
{
public:
    // Sets `result` to 0, then to the text's value; true when the text is not empty and was consumed whole. A null
    // text counts as empty.
    static bool ParseText(const char* text, double* result);
};
} // namespace corvan::icalls::mscorlib::System
