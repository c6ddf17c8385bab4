// What the GI debug view shows after each camera: a selected renderer's system in one view mode, with
// the debug texture built for it. Nothing in this build selects a renderer, so it draws nothing.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/Hash128.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class EnlightenRuntimeManager;
class Object;
class Texture2D;

struct GIDebugViewState
{
    int32_t renderer = 0;
    int32_t viewMode = 3;
    Hash128 systemId;
    Hash128 textureKey;
    Texture2D* texture = nullptr;
    int32_t filterMode = 0;
    uint8_t cycling[2] = {0, 0};
    int32_t currentIndex = 0;
    float cycleInterval = 2.0f;
    double nextCycleTime = 0.0;
};

struct GIDebugRendererEntry
{
    Object* renderer = nullptr;
    Hash128 systemId;
};

bool IsGIDebugViewAvailable();
GIDebugViewState* GetGIDebugViewState();
void InitializeGIDebugViewState();
void CleanupGIDebugViewState();
void DrawGIDebugView(GIDebugViewState& state);
// The same for a given manager, past the playing test.
void DrawGIDebugView(GIDebugViewState& state, EnlightenRuntimeManager& manager);
void SelectDebugRenderer(GIDebugViewState& state, int32_t step);
void RefreshDebugTexture(GIDebugViewState& state, EnlightenRuntimeManager& manager);
void BuildDebugRendererList(dynamic_array<GIDebugRendererEntry>& list);
// The index a step moves a selection to in a list of n entries.
int32_t StepDebugIndex(int32_t current, int32_t step, int32_t n);
