// A store file of the kit that cannot be read back is moved beside itself as "<file>.damaged" (".damaged.1", … when an
// earlier copy is there: never deleted or written over, so nothing is lost) and logged; the kit then reads it as empty.
#pragma once

#include <string>

namespace game_kit
{
// `reason` becomes the whole logged message.
void SetDamagedStoreAside(const std::string& path, const char* what, std::string& reason);
} // namespace game_kit
