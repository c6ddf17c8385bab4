#include "Runtime/VR/CardboardIntegration.h"
#include "Runtime/VR/VRSplashScreen.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include "Platform/GoogleVR/GvrFunctionTable.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/XxHash32.h"
#include "Runtime/Player/PlayerSettings.h"

namespace
{
constexpr float kDegreesToRadians = 3.1415927f / 360.0f * 2.0f;
// The search gives up on a point after this many steps (a distortion it cannot invert keeps its last guess).
constexpr int kMaxDistortionSteps = 100;

struct Cardboard
{
    GvrFunctionTable table;
    void* context = nullptr;
};
Cardboard* s_Cardboard = nullptr;

void* Entry(int index)
{
    return s_Cardboard != nullptr ? s_Cardboard->table.entries[index] : nullptr;
}

void Release()
{
    if (s_Cardboard == nullptr)
        return;
    if (s_Cardboard->context != nullptr)
        if (auto destroy = reinterpret_cast<void (*)(void*)>(Entry(kGvrDestroyContext)))
            destroy(s_Cardboard->context);
    VELMO_DELETE(s_Cardboard, kMemVR);
    s_Cardboard = nullptr;
}

void OnEvent(int code, uint32_t)
{
    if (code == kVREventShutdown)
        Release();
}

bool CardboardPresent()
{
    return true;
}
}  // namespace

VRDeviceDefinition CardboardDefinition()
{
    VRDeviceDefinition definition;
    std::memset(&definition, 0, sizeof(definition));
    std::snprintf(definition.name, sizeof(definition.name), "%s", "cardboard");
    std::snprintf(definition.familyName, sizeof(definition.familyName), "%s", "Cardboard");
    const char* const libraries[3] = {"gvr", "libprotobuf-java-nano", "velmogvr"};
    for (int k = 0; k < 3; ++k)
        std::snprintf(definition.libraries[k], sizeof(definition.libraries[k]), "%s", libraries[k]);
    definition.libraryCount = 3;
    definition.option0 = 1;
    definition.initialize = &CardboardInitialize;
    definition.isPresent = &CardboardPresent;
    return definition;
}

VRSplashParameters CardboardSplashParameters()
{
    VRSplashParameters parameters;
    parameters.mode = 0;
    parameters.distance = 2.0f;
    parameters.fadeDuration = 1.5f;
    parameters.escapeQuits = true;
    return parameters;
}

VRSplashScreen* CreateCardboardSplash(VRDevice& device)
{
    return VELMO_NEW(VRSplashScreen, kMemVR)(device, CardboardSplashParameters());
}

bool CardboardInitialize(VRDeviceConfiguration* configuration)
{
    const GvrLoadPlugin loader = FindPlatformVRLoader();
    if (loader == nullptr)
        return false;
    Release();
    s_Cardboard = VELMO_NEW(Cardboard, kMemVR)();
    std::memset(&s_Cardboard->table, 0, sizeof(s_Cardboard->table));
    auto create = [&]() -> void* {
        auto function = reinterpret_cast<void* (*)()>(Entry(kGvrCreateContext));
        return function != nullptr ? function() : nullptr;
    };
    if (!loader(&s_Cardboard->table, "gvr") || (s_Cardboard->context = create()) == nullptr)
    {
        Release();
        return false;
    }
    configuration->syncMode = 2;
    configuration->hasTrackedNodes = true;
    configuration->deviceFieldOfView = true;
    configuration->useDeviceAspect = true;
    configuration->deviceSeparation = true;
    configuration->renderScaleOffset = -0.3f;
    configuration->userData = s_Cardboard->context;
    configuration->layoutMask = kVRLayoutTwoTextures;
    configuration->setCount = 1;
    // The viewer's entry of the player settings' "vrSettings" gives the depth buffer; "use32BitDisplayBuffer" the
    // colour format.
    const PlayerSettings* settings = PlayerSettingsInstance();
    configuration->depthFormat = CardboardDepthCode(settings != nullptr ? settings->m_VrSettings.cardboard.depthFormat : 0);
    configuration->colorFormat = settings != nullptr && settings->m_Use32BitDisplayBuffer ? 0 : 4;
    configuration->onEvent = &OnEvent;
    auto model = reinterpret_cast<const char* (*)(void*)>(Entry(kGvrViewerModel));
    configuration->nodeId = CardboardNodeId(model != nullptr ? model(s_Cardboard->context) : nullptr);
    return true;
}

int CardboardDepthCode(int depthFormat)
{
    return depthFormat >= 0 && depthFormat <= 2 ? 2 - depthFormat : 3;
}

void CardboardModelName(const char* vendor, const char* model, char* out, size_t capacity)
{
    if (capacity == 0)
        return;
    std::snprintf(out, capacity, "%s - %s", vendor != nullptr ? vendor : "", model != nullptr ? model : "");
}

uint32_t CardboardNodeId(const char* model)
{
    return model != nullptr ? ComputeXxHash32(model, std::strlen(model), 0x8F37154Bu) : 9u;
}

void CardboardProjection(const float* fov, float zNear, float zFar, float* out)
{
    const float left = -std::tan(fov[0] * kDegreesToRadians) * zNear;
    const float right = std::tan(fov[1] * kDegreesToRadians) * zNear;
    const float bottom = -std::tan(fov[2] * kDegreesToRadians) * zNear;
    const float top = std::tan(fov[3] * kDegreesToRadians) * zNear;
    std::memset(out, 0, 16 * sizeof(float));
    // Column major: element (row, column) at column * 4 + row.
    out[0] = 2.0f * zNear / (right - left);
    out[8] = (right + left) / (right - left);
    out[5] = 2.0f * zNear / (top - bottom);
    out[9] = (top + bottom) / (top - bottom);
    out[10] = -(zFar + zNear) / (zFar - zNear);
    out[14] = -2.0f * zFar * zNear / (zFar - zNear);
    out[11] = -1.0f;
}

namespace
{
// The secant step's factor for one axis; its divisors are guarded (a point on the grid's edge has x = 0, and two
// guesses may distort to the same value).
float SecantFactor(float x, float previous, float distorted, float previousDistorted)
{
    const float moved = x - previous;
    if (x == 0.0f || std::fabs(moved) / std::fabs(x) < 1e-8f)
        return 0.01f;
    const float change = distorted - previousDistorted;
    if (change == 0.0f || !std::isfinite(change))
        return 0.01f;
    const float d = 0.7f * moved / change;
    return d < -1.0f ? -1.0f : (d > 1.0f ? 1.0f : d);
}
}  // namespace

bool BuildCardboardDistortionMesh(int columns, int rows, CardboardDistortion distort, void* user, float* positions, float* uvs,
                                  uint16_t* indices)
{
    if (columns < 2 || rows < 2 || distort == nullptr || static_cast<long>(columns) * rows > 65536)
        return false;
    for (int i = 0; i < rows; ++i)
    {
        for (int k = 0; k < columns; ++k)
        {
            const float target[2] = {float(k) / float(columns - 1), float(i) / float(rows - 1)};
            const float dx = target[0] - 0.5f, dy = target[1] - 0.5f;
            float previous[2] = {0.5f, 0.5f};
            if (dx * dx + dy * dy < 0.1f)
                previous[0] = previous[1] = 0.7f;
            float point[2] = {target[0], target[1]};
            float previousDistorted[2], distorted[2];
            distort(previous, previousDistorted, user);
            distort(point, distorted, user);
            for (int step = 0; step < kMaxDistortionSteps; ++step)
            {
                const float ex = distorted[0] - target[0], ey = distorted[1] - target[1];
                if (ex * ex + ey * ey <= 0.001f * 0.001f)
                    break;
                float next[2];
                for (int a = 0; a < 2; ++a)
                    next[a] = point[a] + SecantFactor(point[a], previous[a], distorted[a], previousDistorted[a]) * (target[a] - distorted[a]);
                previous[0] = point[0], previous[1] = point[1];
                previousDistorted[0] = distorted[0], previousDistorted[1] = distorted[1];
                point[0] = next[0], point[1] = next[1];
                distort(point, distorted, user);
            }
            const int v = i * columns + k;
            positions[2 * v] = point[0];
            positions[2 * v + 1] = point[1];
            uvs[2 * v] = target[0];
            uvs[2 * v + 1] = target[1];
        }
    }
    int n = 0;
    for (int i = 1; i < rows; ++i)
    {
        const int s = i * columns;
        for (int j = 1; j < columns; ++j)
        {
            const uint16_t cell[6] = {uint16_t(s + j), uint16_t(s + j - columns), uint16_t(s + j - columns - 1),
                                      uint16_t(s + j - columns - 1), uint16_t(s + j - 1), uint16_t(s + j)};
            std::memcpy(indices + n, cell, sizeof(cell));
            n += 6;
        }
    }
    return true;
}
