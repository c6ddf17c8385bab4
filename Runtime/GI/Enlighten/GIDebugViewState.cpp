/*
 * Holds the one state of the debug view and draws from it. The runtime's initialise and clean-up
 * hooks create and destroy that state, so the getter gives null outside that span. A draw first
 * steps the selection when cycling is due, then lets RefreshDebugTexture rebuild the texture if
 * its key changed, and last hands the texture and the selected renderer to DrawGIDebugTexture.
 */
#include "Runtime/GI/Enlighten/GIDebugViewState.h"
#include "Runtime/GI/Enlighten/GIDebugDrawing.h"
#include <algorithm>
#include <new>
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIDebugTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Player/RealtimeClock.h"

namespace
{
GIDebugViewState* s_State = nullptr;
RegisterRuntimeInitializeAndCleanup s_Register([](void*) { InitializeGIDebugViewState(); }, [](void*) { CleanupGIDebugViewState(); });
} // namespace

bool IsGIDebugViewAvailable() { return s_State != nullptr; }
GIDebugViewState* GetGIDebugViewState() { return s_State; }

void InitializeGIDebugViewState()
{
    // Placement new on labelled memory, which is why the clean-up calls the destructor itself and
    // frees with the same label. A second call keeps the existing state.
    if (s_State == nullptr)
        s_State = new (AllocateWithLabel(sizeof(GIDebugViewState), 16, kMemGI, kAllocateOptionNone, __FILE__, __LINE__)) GIDebugViewState();
}

void CleanupGIDebugViewState()
{
    if (s_State == nullptr)
        return;
    s_State->~GIDebugViewState();
    FreeWithLabel(s_State, kMemGI);
    s_State = nullptr;
}

// With 5 entries, 4 stepped by 1 wraps to 0, 0 stepped by -1 wraps to 4, and a step of 7 counts as
// 2. n must be at least 1, which SelectDebugRenderer checks.
int32_t StepDebugIndex(int32_t current, int32_t step, int32_t n)
{
    int32_t i = current + step % n;
    if (i >= n)
        i -= n;
    if (i < 0)
        i += n;
    // Matters when the list has shrunk since current was stored: 9 stepped by 1 in 5 entries gives
    // 10, then 5, and is held at 4.
    return std::clamp(i, 0, n - 1);
}

void BuildDebugRendererList(dynamic_array<GIDebugRendererEntry>& list)
{
    LightmapSettings* settings = LightmapSettings::Instance();
    if (settings == nullptr)
        return;
    EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    list.reserve(mapping.Renderers().size());
    for (const EnlightenRendererInformation& renderer : mapping.Renderers())
    {
        // A renderer without a valid system index still gets an entry, with a default hash, so the
        // list keeps the mapping's order and length.
        const bool mapped = renderer.systemId >= 0 && size_t(renderer.systemId) < mapping.Systems().size();
        list.push_back(GIDebugRendererEntry{PPtrBase::Resolve(renderer.renderer.GetInstanceID()),
                                            mapped ? Hash128(mapping.Systems()[size_t(renderer.systemId)].inputSystemHash) : Hash128()});
    }
}

void SelectDebugRenderer(GIDebugViewState& state, int32_t step)
{
    dynamic_array<GIDebugRendererEntry> list(kMemTempAlloc);
    BuildDebugRendererList(list);
    const int32_t n = int32_t(list.size());
    if (n < 1)
        return;
    // Stored even when the entry's object is gone, so the next step moves on past it while the old
    // renderer and system stay selected.
    state.currentIndex = StepDebugIndex(state.currentIndex, step, n);
    const GIDebugRendererEntry& entry = list[size_t(state.currentIndex)];
    if (entry.renderer == nullptr)
        return;
    state.renderer = entry.renderer->GetInstanceID();
    state.systemId = entry.systemId;
}

void RefreshDebugTexture(GIDebugViewState& state, EnlightenRuntimeManager& manager)
{
    const Hash128 key = GetSystemDebugTextureKey(manager, state.systemId, state.viewMode);
    if (key == state.textureKey)
        return;
    // Reset while the texture is being replaced; the new key is stored only when the replacement
    // is done.
    state.textureKey = Hash128();
    if (state.texture != nullptr)
        DeleteObjectNow(state.texture);
    state.texture = GetSystemDebugTexture(manager, state.systemId, state.viewMode);
    // Stored also when the build gave null, so a failed build is not tried again on every draw but
    // only once the key changes.
    state.textureKey = key;
}

namespace
{
// The overlay takes at most half the screen's height or width, in the corner.
constexpr float kGIDebugViewScale = 0.5f;
} // namespace

void DrawGIDebugView(GIDebugViewState& state)
{
    if (IsPlayingFlag() && GetEnlightenRuntimeManager() != nullptr)
        DrawGIDebugView(state, *GetEnlightenRuntimeManager());
}

void DrawGIDebugView(GIDebugViewState& state, EnlightenRuntimeManager& manager)
{
    // The first flag turns cycling on and the second holds it.
    if (state.cycling[0] != 0 && state.cycling[1] == 0)
    {
        const double now = RealtimeSinceFirstQuery();
        if (now > state.nextCycleTime)
        {
            // Counted from now and not from the time that was due, so a long gap between draws
            // leads to one step and not to several in a row.
            state.nextCycleTime = now + state.cycleInterval;
            SelectDebugRenderer(state, 1);
        }
    }
    if (state.renderer == 0 || PPtrBase::Resolve(state.renderer) == nullptr)
        return;
    RefreshDebugTexture(state, manager);
    if (state.texture == nullptr)
        return;
    // The view's filter mode applies to this draw alone; the texture gets its own back afterwards.
    const int32_t previous = state.texture->GetSettings().m_FilterMode;
    state.texture->AssignFilterMode(state.filterMode);
    // The overlay over the selected mesh renderer's realtime lightmap layout (no terrain module in this build).
    if (Object* renderer = PPtrBase::Resolve(state.renderer))
        DrawGIDebugTexture(*state.texture, 1, renderer, state.viewMode, kGIDebugViewScale);
    state.texture->AssignFilterMode(previous);
}
