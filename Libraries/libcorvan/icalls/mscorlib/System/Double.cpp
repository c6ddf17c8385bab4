/*
 * Takes a string through the process's number-parsing locale; text left over after a number still
 * stores the parsed value in `result` but makes the answer false.
 */
#include "Libraries/libcorvan/icalls/mscorlib/System/Double.h"

#include "Libraries/libcorvan/os/OsLocale.h"

namespace corvan::icalls::mscorlib::System
{
bool Double::ParseText(const char* text, double* result)
{
    double value = 0.0;
    bool consumedAll = false;
    if (text != nullptr && *text != '\0')
    {
        char* end = nullptr;
        value = os::OsLocale::ParseDouble(text, &end);
        consumedAll = end != nullptr && *end == '\0';
    }
    if (result != nullptr)
        *result = value;
    return consumedAll;
}
} // namespace corvan::icalls::mscorlib::System
