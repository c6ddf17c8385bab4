#include "Platform/GoogleVR/GvrFunctionTable.h"

namespace
{
GvrLoadPlugin s_Loader = nullptr;
}

GvrLoadPlugin FindPlatformVRLoader()
{
    return s_Loader;
}

void InstallPlatformVRLoader(GvrLoadPlugin loader)
{
    s_Loader = loader;
}
