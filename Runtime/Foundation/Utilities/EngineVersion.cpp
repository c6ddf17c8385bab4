/*
 * Builds the engine's version record from a macro and its display text from a static array.
 */
#include "Runtime/Foundation/Utilities/EngineVersion.h"

const VersionRecord gEngineVersion(VELMO_ENGINE_VERSION);

core::string EngineVersionText()
{
    static const char kText[] = VELMO_ENGINE_VERSION " (" VELMO_ENGINE_REVISION ")";
    core::string text;
    // The array's size includes the terminator, which the length must leave out.
    text.assign_external(kText, sizeof(kText) - 1);
    return text;
}
