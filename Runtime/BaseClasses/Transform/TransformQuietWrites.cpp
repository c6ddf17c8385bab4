#include "Runtime/BaseClasses/Transform/TransformQuietWrites.h"

namespace TransformQuietWrites
{
std::atomic<uint64_t> g_Count{0};
}
