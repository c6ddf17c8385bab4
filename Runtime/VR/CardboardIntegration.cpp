/*
 * Drives a Cardboard viewer through a table of GVR library functions. CardboardInitialize loads
 * the table, creates the library's context and fills the device configuration with callbacks,
 * which then predict the head pose, place the eye nodes, supply projections and build the lens
 * distortion mesh. These callbacks share the one instance behind CardboardInstance and return
 * early or fall back while it is null, as it is before initialisation and after shutdown. The
 * arithmetic for matrices, nodes and meshes takes its input as arguments, so it runs without the
 * library.
 */
#include "Runtime/VR/CardboardIntegration.h"
#include "Runtime/VR/VRSplashScreen.h"
#include "Runtime/VR/CardboardState.h"
#include "Runtime/VR/VRDeviceHooks.h"
#include "Runtime/VR/VRDeviceRegistry.h"
#include "Runtime/VR/VREyeTextureManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include "Platform/GoogleVR/GvrFunctionTable.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Quaternion.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/XxHash32.h"
#include "Runtime/Player/PlayerSettings.h"

namespace
{
// Pi / 180, so 90 degrees become about 1.5708. The fields of view here are kept in degrees and
// converted just before a tangent is taken.
constexpr float kDegreesToRadians = 3.1415927f / 360.0f * 2.0f;
// The search gives up on a point after this many steps (a distortion it cannot invert keeps its last guess).
constexpr int kMaxDistortionSteps = 100;

// A reference, not a copy: assigning s_Cardboard changes the pointer that callers of
// CardboardInstance see.
Cardboard*& s_Cardboard = CardboardInstance();

// Null stands both for no instance and for a function the library did not supply, so callers test
// one pointer. The index is not checked and must lie within the table.
void* Entry(int index)
{
    return s_Cardboard != nullptr ? s_Cardboard->table.entries[index] : nullptr;
}

// Tears down in dependency order: the swap chain goes while the context and the table still exist,
// then the context, whose destroy function is read from the instance's own table, and the instance
// last. Calling it twice does nothing the second time, because the pointer is cleared.
void Release()
{
    if (s_Cardboard == nullptr)
        return;
    if (s_Cardboard->swap.swapChain != nullptr || s_Cardboard->swap.viewportList != nullptr)
        CardboardReleaseSwapChain();
    if (s_Cardboard->context != nullptr)
        if (auto destroy = reinterpret_cast<void (*)(void*)>(Entry(kGvrDestroyContext)))
            destroy(s_Cardboard->context);
    VELMO_DELETE(s_Cardboard, kMemVR);
    s_Cardboard = nullptr;
}

// The cast is unchecked: F must match the real signature of the entry at this index, or the call
// through it is undefined.
template<class F>
F EntryAs(int index)
{
    return reinterpret_cast<F>(Entry(index));
}

// The head pose the library predicts this far ahead, adjusted in place with factor 1; unchanged without the entries.
void PredictHeadPose(int64_t ahead)
{
    const auto now = EntryAs<GvrNowNanosecondsFunction>(kGvrNowNanoseconds);
    const auto poseAt = EntryAs<GvrHeadPoseAtFunction>(kGvrHeadPoseAt);
    if (now == nullptr || poseAt == nullptr)
        return;
    // The prediction counts from the library's own clock, read at this moment, so a later call
    // with the same distance gives a later pose. The result overwrites headPose, which UpdateNodes
    // and GpuSynced then use.
    poseAt(s_Cardboard->context, now(s_Cardboard->context) + ahead, s_Cardboard->headPose);
    if (const auto adjust = EntryAs<GvrAdjustPoseFunction>(kGvrAdjustPose))
        adjust(s_Cardboard->context, s_Cardboard->headPose, 1.0f);
}

// Per eye, the source field of view of the library's recommended viewport; zero when the entries are missing.
void ReadEyeFieldsOfView()
{
    const auto createList = EntryAs<GvrCreateViewportListFunction>(kGvrCreateViewportList);
    const auto recommended = EntryAs<GvrGetRecommendedViewportsFunction>(kGvrGetRecommendedViewports);
    const auto get = EntryAs<GvrViewportListGetFunction>(kGvrViewportListGet);
    const auto createViewport = EntryAs<GvrCreateViewportFunction>(kGvrCreateViewport);
    const auto fov = EntryAs<GvrViewportSourceFovFunction>(kGvrViewportSourceFov);
    // All five functions are needed to get an angle, so they are checked together before anything
    // is created that would have to be destroyed.
    if (createList == nullptr || recommended == nullptr || get == nullptr || createViewport == nullptr || fov == nullptr)
        return;
    void* list = createList(s_Cardboard->context);
    void* viewport = createViewport(s_Cardboard->context);
    if (list != nullptr && viewport != nullptr)
    {
        // One call fills the list for both eyes; the loop then copies entry 0 and entry 1 in turn
        // into the same viewport object and reads the four angles from it.
        recommended(s_Cardboard->context, list);
        for (int eye = 0; eye < 2; ++eye)
        {
            get(list, eye, viewport);
            fov(viewport, s_Cardboard->eyeFov[eye]);
        }
    }
    // The viewport and the list are destroyed independently, since one may exist when creating the
    // other failed.
    if (const auto destroyViewport = EntryAs<GvrDestroyViewportFunction>(kGvrDestroyViewport); viewport != nullptr && destroyViewport != nullptr)
        destroyViewport(&viewport);
    if (const auto destroyList = EntryAs<GvrDestroyViewportListFunction>(kGvrDestroyViewportList); list != nullptr && destroyList != nullptr)
        destroyList(&list);
}

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The library's eye-from-head transform of an eye, identity without the slot.
void EyeFromHead(int eye, float* matrix)
{
    // Identity is written first, so the matrix is complete even when no library function fills it.
    std::memcpy(matrix, kIdentity, sizeof(kIdentity));
    if (s_Cardboard->table.eyeFromHead != nullptr)
        s_Cardboard->table.eyeFromHead(s_Cardboard->context, eye, matrix);
}

// -1 means that no hook supplies the quality setting.
int QualityAntiAliasing()
{
    const VRDeviceHooks& hooks = GetVRDeviceHooks();
    return hooks.qualityAntiAliasing != nullptr ? hooks.qualityAntiAliasing() : -1;
}

// The render state goes to the render thread whole; the render thread's eye size and buffer index come back into the
// configuration, and a changed render target size has the eye textures made again.
void GpuSynced()
{
    // Read again at every sync, so a quality change at run time reaches the render thread with the
    // next published state.
    s_Cardboard->renderState.antiAliasing = QualityAntiAliasing();
    PredictHeadPose(33000000);
    s_Cardboard->publishedState = s_Cardboard->renderState;
    std::memcpy(s_Cardboard->publishedHeadPose, s_Cardboard->headPose, sizeof(s_Cardboard->headPose));
    // Cleared only after the copy above: the published state carries the change once, and the next
    // sync does not report it again. Clearing it earlier would lose the change.
    s_Cardboard->renderState.viewportScaleChanged = false;
    VRDeviceConfiguration* configuration = s_Cardboard->configuration;
    CardboardSwapChainState& swap = s_Cardboard->swap;
    if (configuration == nullptr)
        return;
    configuration->eyeWidth = static_cast<uint32_t>(swap.eyeWidth);
    configuration->eyeHeight = static_cast<uint32_t>(swap.eyeHeight);
    // A negative buffer index, meaning none is current, becomes 0; cast directly it would turn
    // into a huge unsigned number.
    configuration->frameIndex = static_cast<uint32_t>(swap.currentBuffer >= 0 ? swap.currentBuffer : 0);
    // The bits are added to what the configuration already holds and are not removed here when
    // multiview is off; CardboardInitialize sets both fields anew.
    if (swap.multiview)
    {
        configuration->layoutMask |= 4u;
        configuration->flags |= 4u;
    }
    if (swap.sizeChanged)
    {
        // Reset before the request, so one size change asks for new eye textures once and not at
        // every sync.
        swap.sizeChanged = false;
        VRDeviceRegistrationInterface& registration = VRDeviceRegistry::RegistrationInterface();
        if (registration.requestEyeTextureRecreation != nullptr)
            registration.requestEyeTextureRecreation();
    }
}

void OnEvent(int code, uint32_t data)
{
    if (s_Cardboard == nullptr)
        return;
    switch (code)
    {
        // Tracking updates look 50 ms ahead and GPU syncs 33 ms, both in nanoseconds; whichever
        // ran last decides headPose.
        case kVREventUpdateTracking: PredictHeadPose(50000000); break;
        case kVREventGpuSynced: GpuSynced(); break;
        case kVREventViewportScale:
            // The event's integer carries the bits of a float, so they are copied and not
            // converted: 0x3F800000 gives 1.0, where a cast would give 1065353216.
            std::memcpy(&s_Cardboard->renderState.viewportScale, &data, sizeof(float));
            s_Cardboard->renderState.viewportScaleChanged = true;
            break;
        case kVREventActivated:
        case kVREventDeactivated:
            // Both events share this branch; the listener gets true for activation and false for
            // deactivation, and is looked up each time because there may be none.
            if (const GvrEnableStatusListener listener = FindPlatformVREnableStatusListener())
                listener(code == kVREventActivated);
            break;
        case kVREventRecreateWindow:
            // Only sets the flag. DistortionChanged picks it up and clears it when it is next
            // asked.
            if (data == 0)
                s_Cardboard->distortionChanged = true;
            break;
        // After this the instance is gone, and later events return at the null test above.
        case kVREventShutdown: Release(); break;
        default: break;
    }
}

void UpdateNodes(VRNodeState* states, int count)
{
    // CardboardNodes writes four states, so a shorter array is refused and left untouched.
    if (s_Cardboard == nullptr || count < 4)
        return;
    float left[16], right[16];
    EyeFromHead(0, left);
    EyeFromHead(1, right);
    CardboardNodes(left, right, s_Cardboard->headPose, s_Cardboard->nodeId, states);
}

// False means that nothing was written to out, so the caller must bring its own projection.
bool OverrideProjection(int eye, float zNear, float zFar, float* out)
{
    if (s_Cardboard == nullptr)
        return false;
    CardboardEyeProjection(eye, s_Cardboard->eyeFov, zNear, zFar, out);
    return true;
}

void QueryModel(VRDeviceConfiguration* configuration)
{
    if (s_Cardboard == nullptr)
        return;
    const auto vendor = EntryAs<GvrViewerStringFunction>(kGvrViewerVendor);
    const auto model = EntryAs<GvrViewerStringFunction>(kGvrViewerModel);
    // Either string may be null here; CardboardModelName puts empty text in its place.
    CardboardModelName(vendor != nullptr ? vendor(s_Cardboard->context) : nullptr, model != nullptr ? model(s_Cardboard->context) : nullptr,
                       configuration->model, sizeof(configuration->model));
    // A fixed rate, not one asked of the library.
    configuration->refreshRate = 60.0f;
    CardboardModelView(s_Cardboard->eyeFov, configuration->fieldOfView, configuration->aspect);
}

// Carries the eye index through the untyped user pointer of the distortion callback.
struct EyeDistortion
{
    int eye;
};

void DistortThroughLibrary(const float* point, float* distorted, void* user)
{
    const int eye = static_cast<const EyeDistortion*>(user)->eye;
    if (s_Cardboard != nullptr && s_Cardboard->table.distort != nullptr)
        s_Cardboard->table.distort(s_Cardboard->context, eye, point, distorted);
    else
    {
        // Without the library the point maps to itself. The search in BuildCardboardDistortionMesh
        // then succeeds at its first guess, and the mesh becomes an even grid.
        distorted[0] = point[0];
        distorted[1] = point[1];
    }
}

void BuildDistortionMesh(int eye, int columns, int rows, float* positions, float* uvs, uint16_t* indices)
{
    // It can live on the stack because the mesh builder uses the pointer only until it returns. A
    // grid size the builder refuses leaves the three arrays unwritten.
    EyeDistortion user = {eye};
    BuildCardboardDistortionMesh(columns, rows, &DistortThroughLibrary, &user, positions, uvs, indices);
}

// True once after a pause recreated the window: the distortion is built again.
bool DistortionChanged(void*)
{
    if (s_Cardboard == nullptr || !s_Cardboard->distortionChanged)
        return false;
    s_Cardboard->distortionChanged = false;
    return true;
}

// A swap chain that gave no frame too often answers not present, which deactivates the device.
bool CardboardPresent()
{
    // Without an instance the answer is true, so the device counts as present before it is
    // initialised.
    return s_Cardboard == nullptr || !s_Cardboard->swap.lost;
}

bool IsMetal()
{
    // The existence test comes first, so the device is not fetched when there is none; the answer
    // is then false.
    return HasGfxDevice() && GetGfxDevice().GetRenderer() == 16;
}
}  // namespace

// The pointer is a static inside the function, so it exists whenever it is first asked for, even
// while another file's globals are being initialised.
Cardboard*& CardboardInstance()
{
    static Cardboard* s_Instance = nullptr;
    return s_Instance;
}

VRDeviceDefinition CardboardDefinition()
{
    VRDeviceDefinition definition;
    // Zeroed first, so every field not set below is null or 0.
    std::memset(&definition, 0, sizeof(definition));
    std::snprintf(definition.name, sizeof(definition.name), "%s", "cardboard");
    std::snprintf(definition.familyName, sizeof(definition.familyName), "%s", "Cardboard");
    const char* const libraries[3] = {"gvr", "libprotobuf-java-nano", "velmogvr"};
    for (int k = 0; k < 3; ++k)
        std::snprintf(definition.libraries[k], sizeof(definition.libraries[k]), "%s", libraries[k]);
    // Must equal the number of names copied above.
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

// The caller owns the result; nothing here keeps or frees it. It comes from the VR memory label
// and has to be deleted under the same one.
VRSplashScreen* CreateCardboardSplash(VRDevice& device)
{
    return VELMO_NEW(VRSplashScreen, kMemVR)(device, CardboardSplashParameters());
}

bool CardboardInitialize(VRDeviceConfiguration* configuration)
{
    const GvrLoadPlugin loader = FindPlatformVRLoader();
    if (loader == nullptr)
        return false;
    // Initialising again first drops the earlier instance, whose context would otherwise be
    // leaked.
    Release();
    s_Cardboard = VELMO_NEW(Cardboard, kMemVR)();
    std::memset(&s_Cardboard->table, 0, sizeof(s_Cardboard->table));
    // Entry reads the table through s_Cardboard, so this works only after the instance is stored
    // there.
    auto create = [&]() -> void* {
        auto function = reinterpret_cast<void* (*)()>(Entry(kGvrCreateContext));
        return function != nullptr ? function() : nullptr;
    };
    // The order matters: the context is created only once the loader has filled the table. On
    // failure the instance is removed again and the configuration has not been touched.
    if (!loader(&s_Cardboard->table, "gvr") || (s_Cardboard->context = create()) == nullptr)
    {
        Release();
        return false;
    }
    s_Cardboard->configuration = configuration;
    configuration->skipPresentWait = false;
    configuration->devicePresents = false;
    configuration->syncMode = 2;
    configuration->hasTrackedNodes = true;
    configuration->deviceFieldOfView = true;
    configuration->useDeviceAspect = true;
    configuration->deviceSeparation = true;
    configuration->renderScaleOffset = -0.3f;
    configuration->userData = s_Cardboard->context;
    configuration->mirrorMode = IsMetal() ? 4 : 0;
    configuration->layoutMask = kVRLayoutTwoTextures;
    configuration->setCount = 1;
    // The viewer's entry of the player settings' "vrSettings" gives the depth buffer; "use32BitDisplayBuffer" the
    // colour format.
    const PlayerSettings* settings = PlayerSettingsInstance();
    // Without player settings the depth format counts as 0, which CardboardDepthCode turns into 2.
    configuration->depthFormat = CardboardDepthCode(settings != nullptr ? settings->m_VrSettings.cardboard.depthFormat : 0);
    configuration->colorFormat = settings != nullptr && settings->m_Use32BitDisplayBuffer ? 0 : 4;
    configuration->flags = 0;
    configuration->onEvent = &OnEvent;
    configuration->onRenderThreadEvent = &CardboardRenderThreadEvent;
    configuration->createEyeSurface = &CardboardCreateEyeSurface;
    configuration->releaseEyeSurface = &CardboardReleaseEyeSurface;
    configuration->updateNodes = &UpdateNodes;
    configuration->overrideProjection = &OverrideProjection;
    configuration->queryModel = &QueryModel;
    configuration->buildDistortionMesh = &BuildDistortionMesh;
    configuration->distortionChanged = &DistortionChanged;
    const auto model = EntryAs<GvrViewerStringFunction>(kGvrViewerModel);
    configuration->nodeId = CardboardNodeId(model != nullptr ? model(s_Cardboard->context) : nullptr);
    // Kept in the instance as well, because UpdateNodes is not given the configuration.
    s_Cardboard->nodeId = configuration->nodeId;
    ReadEyeFieldsOfView();
    // What the render thread keeps of the player: the quality's anti-aliasing, the display buffer depth and
    // whether the stereo path is single pass.
    s_Cardboard->renderState = CardboardRenderState();
    s_Cardboard->renderState.antiAliasing = QualityAntiAliasing();
    s_Cardboard->renderState.use32BitDisplayBuffer = settings != nullptr && settings->m_Use32BitDisplayBuffer;
    s_Cardboard->renderState.singlePass = VREyeTextureManager::EffectiveStereoPath() != 0;
    s_Cardboard->renderState.metal = IsMetal();
    // Gives the published copy these settings at once, before the first GPU sync event copies the
    // state again.
    s_Cardboard->publishedState = s_Cardboard->renderState;
    return true;
}

// Reverses the order of the known settings: 0 gives 2, 1 gives 1 and 2 gives 0. Negative numbers
// and those above 2 give 3.
int CardboardDepthCode(int depthFormat)
{
    return depthFormat >= 0 && depthFormat <= 2 ? 2 - depthFormat : 3;
}

void CardboardModelName(const char* vendor, const char* model, char* out, size_t capacity)
{
    if (capacity == 0)
        return;
    // Long names are cut to fit and still end in a terminator; with both strings null the result
    // is " - ".
    std::snprintf(out, capacity, "%s - %s", vendor != nullptr ? vendor : "", model != nullptr ? model : "");
}

// The same model text gives the same id in every session. Without a model the id is 9.
uint32_t CardboardNodeId(const char* model)
{
    return model != nullptr ? ComputeXxHash32(model, std::strlen(model), 0x8F37154Bu) : 9u;
}

// Builds an off-centre perspective matrix from four half angles in degrees, in the order left,
// right, bottom, top. Depth maps to -1..1: with zNear 1 and zFar 3, out[10] is -2 and out[14] is
// -3, so z = -1 gives -1 / 1 = -1 and z = -3 gives 3 / 3 = 1. The width, the height and zFar -
// zNear are divisors and must not be zero.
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
    // The last move divided by the change it caused estimates the inverse slope; 0.7 damps it. A
    // move of 0.1 that changed the result by 0.14 gives 0.7 * 0.1 / 0.14 = 0.5. The clamp to -1..1
    // keeps one step from being larger than the remaining error.
    const float d = 0.7f * moved / change;
    return d < -1.0f ? -1.0f : (d > 1.0f ? 1.0f : d);
}
}  // namespace

// Inverts the distortion for each grid point: it searches for the position that distort maps onto
// the point's even grid coordinate. The caller provides 2 * columns * rows floats each for
// positions and uvs, and 6 * (columns - 1) * (rows - 1) indices.
bool BuildCardboardDistortionMesh(int columns, int rows, CardboardDistortion distort, void* user, float* positions, float* uvs,
                                  uint16_t* indices)
{
    // One column or row would make the grid divisor below zero. The upper limit keeps vertex
    // numbers within 16 bits: 256 x 256 gives 65536 vertices, the last of them number 65535.
    if (columns < 2 || rows < 2 || distort == nullptr || static_cast<long>(columns) * rows > 65536)
        return false;
    for (int i = 0; i < rows; ++i)
    {
        for (int k = 0; k < columns; ++k)
        {
            const float target[2] = {float(k) / float(columns - 1), float(i) / float(rows - 1)};
            const float dx = target[0] - 0.5f, dy = target[1] - 0.5f;
            float previous[2] = {0.5f, 0.5f};
            // A secant needs two different guesses. Within about 0.316 of the centre, (0.5, 0.5)
            // would lie on or close to the first guess, which is the target itself, so another
            // start is taken.
            if (dx * dx + dy * dy < 0.1f)
                previous[0] = previous[1] = 0.7f;
            float point[2] = {target[0], target[1]};
            float previousDistorted[2], distorted[2];
            distort(previous, previousDistorted, user);
            distort(point, distorted, user);
            for (int step = 0; step < kMaxDistortionSteps; ++step)
            {
                const float ex = distorted[0] - target[0], ey = distorted[1] - target[1];
                // Close enough at 0.001 of the unit square; comparing squares saves the root.
                if (ex * ex + ey * ey <= 0.001f * 0.001f)
                    break;
                float next[2];
                // Each axis is corrected with its own factor. If distort halves x and the target
                // is 1, the guesses 0.5 and 1 give 0.25 and 0.5; the factor 0.7 * 0.5 / 0.25 = 1.4
                // is clamped to 1, and the next x is 1 + 1 * (1 - 0.5) = 1.5, on the way to 2.
                for (int a = 0; a < 2; ++a)
                    next[a] = point[a] + SecantFactor(point[a], previous[a], distorted[a], previousDistorted[a]) * (target[a] - distorted[a]);
                // The current guess and its result move to previous before they are overwritten;
                // the next factor needs both pairs.
                previous[0] = point[0], previous[1] = point[1];
                previousDistorted[0] = distorted[0], previousDistorted[1] = distorted[1];
                point[0] = next[0], point[1] = next[1];
                distort(point, distorted, user);
            }
            const int v = i * columns + k;
            // The vertex is placed at the solved position and samples the texture at the even
            // coordinate, so the drawn image is bent against the lens.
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
            // Two triangles per cell, sharing the diagonal and wound the same way. With 3 columns,
            // the first cell (i = 1, j = 1, s = 3) gives 4, 1, 0 and 0, 3, 4.
            const uint16_t cell[6] = {uint16_t(s + j), uint16_t(s + j - columns), uint16_t(s + j - columns - 1),
                                      uint16_t(s + j - columns - 1), uint16_t(s + j - 1), uint16_t(s + j)};
            std::memcpy(indices + n, cell, sizeof(cell));
            n += 6;
        }
    }
    return true;
}

void CardboardEyeProjection(int eye, const float eyeFov[2][4], float zNear, float zFar, float* out)
{
    float fov[4];
    if (eye == 0 || eye == 1)
        std::memcpy(fov, eyeFov[eye], sizeof(fov));
    else
    {
        // Any other index asks for a view covering both eyes: the wider angle on each side, with
        // the vertical angles of the first eye. Left angles of 50 and 40 with right angles of 40
        // and 50 give 50 on both sides.
        fov[0] = std::max(eyeFov[0][0], eyeFov[1][0]);
        fov[1] = std::max(eyeFov[0][1], eyeFov[1][1]);
        fov[2] = eyeFov[0][2];
        fov[3] = eyeFov[0][3];
    }
    CardboardProjection(fov, zNear, zFar, out);
}

void CardboardModelView(const float eyeFov[2][4], float& fieldOfView, float& aspect)
{
    // Twice the largest vertical half angle of either eye, so the symmetric view covers both.
    fieldOfView = 2.0f * std::max(std::max(eyeFov[0][2], eyeFov[0][3]), std::max(eyeFov[1][2], eyeFov[1][3]));
    // The mean of the two outer half angles, the first eye's left and the second eye's right. At
    // 50 degrees, with a vertical field of 90, the aspect is tan 50 / tan 45, about 1.19.
    const float across = 0.5f * (eyeFov[0][0] + eyeFov[1][1]) * kDegreesToRadians;
    const float down = std::tan(0.5f * fieldOfView * kDegreesToRadians);
    aspect = down != 0.0f ? std::tan(across) / down : 1.0f;
}

namespace
{
// The column-major product a * b, which applies b first. The output must not overlap an input,
// since it is written while both are still being read.
void Multiply(const float* a, const float* b, float* out)
{
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[column * 4 + k];
            out[column * 4 + row] = sum;
        }
}

// The pose of an eye: eyeFromHead * headPose inverted as a rigid transform (transposed rotation, moved origin), then
// the third row and column negated for the engine's handedness (their shared element keeps its sign).
void EyePose(const float* eyeFromHead, const float* headPose, float position[3], float rotation[4])
{
    float view[16];
    Multiply(eyeFromHead, headPose, view);
    Matrix4x4f pose;
    for (int row = 0; row < 3; ++row)
    {
        // Reading the column-major array by rows yields the transpose, which is the inverse only
        // for a pure rotation; the product must therefore contain no scale.
        for (int column = 0; column < 3; ++column)
            pose.Get(row, column) = view[row * 4 + column];
        pose.Get(row, 3) = -(view[row * 4 + 0] * view[12] + view[row * 4 + 1] * view[13] + view[row * 4 + 2] * view[14]);
        pose.Get(3, row) = 0.0f;
    }
    pose.Get(3, 3) = 1.0f;
    for (int k = 0; k < 4; ++k)
    {
        // Negating both the row and the column keeps the determinant, so the result is still a
        // rotation that MatrixToQuaternion can take. For example, a view translation of (0, 0, -5)
        // without rotation inverts to z = 5 and ends as -5.
        pose.Get(2, k) = -pose.Get(2, k);
        pose.Get(k, 2) = -pose.Get(k, 2);
    }
    for (int k = 0; k < 3; ++k)
        position[k] = pose.Get(k, 3);
    const Quaternionf q = MatrixToQuaternion(pose);
    rotation[0] = q.x;
    rotation[1] = q.y;
    rotation[2] = q.z;
    rotation[3] = q.w;
}

// The index picks the name and is also the node type, so the order of the names must match the
// order in which CardboardNodes fills its states.
void NameNode(VRNodeState& node, int index, uint64_t uniqueId)
{
    static const char* const kNames[4] = {"Left Eye", "Right Eye", "Center Eye", "Head"};
    std::snprintf(node.name, sizeof(node.name), "%s", kNames[index]);
    node.nodeType = index;
    node.uniqueId = uniqueId;
    node.availability = 3;
    node.tracked = 1;
}
}  // namespace

void CardboardNodes(const float leftEyeFromHead[16], const float rightEyeFromHead[16], const float headPose[16], uint64_t uniqueId,
                    VRNodeState out[4])
{
    std::memset(out, 0, 4 * sizeof(VRNodeState));
    EyePose(leftEyeFromHead, headPose, out[0].position, out[0].rotation);
    EyePose(rightEyeFromHead, headPose, out[1].position, out[1].rotation);
    const float* a = out[0].rotation;
    float b[4] = {out[1].rotation[0], out[1].rotation[1], out[1].rotation[2], out[1].rotation[3]};
    // The shorter way between the two rotations.
    if (a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3] < 0.0f)
        for (float& c : b)
            c = -c;
    float mid[4], length = 0.0f;
    for (int k = 0; k < 4; ++k)
    {
        mid[k] = 0.5f * (a[k] + b[k]);
        length += mid[k] * mid[k];
    }
    length = std::sqrt(length);
    for (int k = 0; k < 4; ++k)
        out[2].rotation[k] = length > 0.0f ? mid[k] / length : (k == 3 ? 1.0f : 0.0f);
    for (int k = 0; k < 3; ++k)
        out[2].position[k] = 0.5f * (out[0].position[k] + out[1].position[k]);
    // The head gets the same pose as the centre eye, midway between the two eyes.
    std::memcpy(out[3].position, out[2].position, sizeof(out[3].position));
    std::memcpy(out[3].rotation, out[2].rotation, sizeof(out[3].rotation));
    for (int k = 0; k < 4; ++k)
        NameNode(out[k], k, uniqueId);
}
