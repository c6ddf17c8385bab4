#include "Runtime/UI/CanvasElementChanges.h"

namespace UI
{
std::atomic<uint64_t> g_CanvasElementChanges{0};
}
