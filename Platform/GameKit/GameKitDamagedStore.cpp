#include "Platform/GameKit/GameKitDamagedStore.h"

#include "Runtime/Foundation/Logging/LogAssert.h"

#include <cstdio>

namespace game_kit
{
void SetDamagedStoreAside(const std::string& path, const char* what, std::string& reason)
{
    const std::string aside = path + ".damaged";
    reason = std::string("GameKit: the ") + what + " " + path + " is damaged (" + reason + "); set aside as " + aside;
    if (std::rename(path.c_str(), aside.c_str()) != 0)
        reason += " failed";
    VELMO_LOG_ERROR(reason.c_str());
}
} // namespace game_kit
