/*
 * Turns a parse failure into one logged message that gives the store, the cause and where the file
 * went, or why it could not be moved, and hands that message back.
 */
#include "Platform/GameKit/GameKitDamagedStore.h"

#include "Platform/Host/HostKeepAside.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace game_kit
{
void SetDamagedStoreAside(const std::string& path, const char* what, std::string& reason)
{
    std::string aside, problem;
    reason = std::string("GameKit: the ") + what + " " + path + " is damaged (" + reason + "); ";
    if (host_files::KeepFileAside(path, ".damaged", aside, problem))
        reason += "set aside as " + aside;
    else
        reason += "setting it aside failed (" + problem + ")";
    VELMO_LOG_ERROR(reason.c_str());
}
} // namespace game_kit
