// The platform code a test may force on the plug-in bindings (0: the engine's own code is used).
#include "Managed/Game/Shell/Plugins/NativePlugins.h"

namespace game::shell::plugins
{
namespace
{
std::atomic<int32_t> s_ForcedPlatform{0};
}

void ForcePlatformForTests(int32_t platform) { s_ForcedPlatform.store(platform, std::memory_order_relaxed); }
int32_t ForcedPlatform() { return s_ForcedPlatform.load(std::memory_order_relaxed); }
} // namespace game::shell::plugins
