// The drawable form of a loaded shader: subshaders (best first) of passes; each normal pass has its
// render state, its state objects per state key and up to five programs of keyword variants.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/ShaderData/RegistrySpinLock.h"
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTagMap.h"

class GfxDevice;
class Shader;
class ShaderPropertySheet;
class ShaderProgram;
struct PassShaderState;
struct PreparedPass;
struct SubProgram;
class GrabPassCache;

// Light modes, numbered as the light-mode tag ids.
enum LightMode
{
    kLightModeAlways = 0,
    kLightModeVertex = 1,
    kLightModeVertexLM = 2,
    kLightModeVertexLMRGBM = 3,
    kLightModeForwardBase = 4,
    kLightModeForwardAdd = 5,
    kLightModePrepassBase = 6,
    kLightModePrepassFinal = 7,
    kLightModeShadowCaster = 8,
    kLightModeShadowCollector = 9,
    kLightModeDeferred = 10,
    kLightModeMeta = 11,
    kLightModeMotionVectors = 12,
    kLightModeNeverExecuted = 13,
};
enum { kRenderPathCount = 6, kRenderPathNone = 6 };
enum ShaderPassKind { kShaderPassNormal = 0, kShaderPassUse = 1, kShaderPassGrab = 2 };
// The render path a light mode serves (kRenderPathNone for those that serve none).
int RenderPathOfLightMode(int lightMode);
// "GEOMETRY+1" 2001, "Transparent-100" 2900 (case-insensitive); false leaves queue unchanged.
bool ParseRenderQueue(const char* text, int32_t& queue);

struct StateValue
{
    float value = 0.0f;
    int32_t property = -1;
};

// A state value's float: the fixed value, or the property's from the material sheet, then the pass sheet.
float ResolveStencilReference(const StateValue& value, const ShaderPropertySheet* material, const ShaderPropertySheet* passSheet);

struct DeviceStateSet
{
    int32_t key = 0;
    DeviceBlendState* blend = nullptr;
    DeviceDepthState* depth = nullptr;
    DeviceRasterState* raster = nullptr;
    DeviceStencilState* stencil = nullptr;
};

enum { kBlendValueCount = 7 };
enum BlendValue { kSrcBlend, kDestBlend, kSrcBlendAlpha, kDestBlendAlpha, kBlendOp, kBlendOpAlpha, kColMask };
enum StencilValue { kStencilComp, kStencilPass, kStencilFail, kStencilZFail };

struct ShaderState
{
    ShaderState();
    ~ShaderState();
    ShaderState(const ShaderState&) = delete;
    ShaderState& operator=(const ShaderState&) = delete;

    // The state sets as an immutable list: an added set publishes a longer copy, so applies on job
    // threads search without a lock; replaced lists stay until the state goes (sets are few).
    struct StateSetList
    {
        size_t count;
        DeviceStateSet sets[1];
    };
    std::atomic<StateSetList*> stateSets{nullptr};
    dynamic_array<StateSetList*> retiredStateSets;
    // Serialises the writers of stateSets.
    mutable RegistrySpinLock stateSetsLock;
    size_t StateSetCount() const;
    StateValue stencilRef;
    ShaderProgram* programs[kShaderStageCount] = {};
    bool unsupported = false;
    dynamic_array<int32_t> stateProperties;
    bool perDrawState = false;
    StateValue rtBlend[8][kBlendValueCount];
    StateValue alphaToMask;
    bool rtSeparateBlend = false;
    StateValue zWrite, zTest, culling, offsetUnits, offsetFactor;
    StateValue stencilReadMask, stencilWriteMask;
    StateValue stencilOp[4], stencilOpFront[4], stencilOpBack[4];
    int32_t lightMode = kLightModeAlways;
    dynamic_array<ShaderKeywordSet> unsupportedKeywordSets;
    mutable RegistrySpinLock unsupportedLock;
    // The last clean choice of the six variants and the keywords it was made for; dropped whenever
    // variants are attached, removed or found unsupported.
    // Read without a lock: a version that is odd while written and changes with every write.
    struct Selection
    {
        std::atomic<uint32_t> version{0};
        std::atomic<bool> valid{false};
        std::atomic<uint64_t> keywords[4] = {};
        std::atomic<SubProgram*> programs[kShaderStageCount] = {};
    };
    Selection lastSelection;
    mutable RegistrySpinLock selectionLock;
    bool ReadSelection(const ShaderKeywordSet& requested, SubProgram* out[kShaderStageCount]) const;
    void StoreSelection(const ShaderKeywordSet& requested, SubProgram* const programs[kShaderStageCount]);
    void ForgetSelection();

    // Render states (ShaderStateResolve.cpp).
    void CollectStateProperties(const ShaderPropertySheet* defaults, dynamic_array<int32_t>& shaderStateProperties);
    bool PrepareStateSet(int32_t key, const ShaderPropertySheet* material, const ShaderPropertySheet* passSheet);
    void CreateDeviceStates(GfxDevice& device, const ShaderPropertySheet* material, const ShaderPropertySheet* passSheet, DeviceStateSet& out) const;
    // The set of key, else the one made at load (key 0); null when the pass has none. Sets stay where
    // they are while the state lives.
    const DeviceStateSet* FindStateSet(int32_t key) const;
    bool IsBlendSupported() const;

    // Programs and variants (ShaderProgram.cpp).
    void SetProgram(int stage, ShaderProgram* program);
    void SelectSubPrograms(Shader* owner, SubProgram* out[kShaderStageCount], PassShaderState& passState);
    // The same for a keyword set other than the pass state's; true when the choice is clean (kept as the
    // last selection), false when it changed variants or fell back to the error shader.
    bool SelectSubPrograms(Shader* owner, SubProgram* out[kShaderStageCount], PassShaderState& passState, const ShaderKeywordSet& requested);
    void RemoveUnsupportedVariants();
    uint32_t ComputeParameterHash(const void* passIdentity, const ShaderKeywordSet& keywords, const ShaderPropertySheet* material,
                                  const PassShaderState& passState);
};

enum PassOptions
{
    kPassOptionSoftVegetation = 1,
    kPassOptionOnlyDirectional = 2,
};

struct ShaderPass
{
    explicit ShaderPass(int32_t passKind);
    ~ShaderPass();
    ShaderPass(const ShaderPass&) = delete;
    ShaderPass& operator=(const ShaderPass&) = delete;

    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // The last release destroys the pass.
    void Release();

    void ComputeLightModeAndOptions();
    bool IsSupported(const char* shaderName) const;
    // The vertex channel mask of the bound vertex variant; 0xFFFFFFFF for a grab pass or without one.
    // keywords, when given, replaces the pass state's enabled set (a material's own keywords combined
    // with it, without writing the shared state).
    uint32_t Apply(int32_t stateKey, const ShaderPropertySheet* material, PassShaderState& passState, Shader* owner, GrabPassCache* grabCache,
                   SubProgram* outPrograms[kShaderStageCount], const ShaderKeywordSet* keywords = nullptr);
    // A normal pass on a device: the variants for keywords and the state set of stateKey into out (and
    // the chosen variants into outPrograms when given). True when out may be kept and bound again while
    // ShaderPassEpoch() keeps the value read before this call: the choice was clean and every chosen
    // variant has its device program.
    bool Resolve(int32_t stateKey, PassShaderState& passState, Shader* owner, const ShaderKeywordSet& keywords, PreparedPass& out,
                 SubProgram* outPrograms[kShaderStageCount] = nullptr);
    // Binds a pass resolved on device: its programs with the values of material and the pass state's
    // sheet, then its state objects. The vertex channel mask.
    uint32_t Bind(GfxDevice& device, const PreparedPass& prepared, const ShaderPropertySheet* material, const PassShaderState& passState) const;

    ShaderState state;
    core::string name;
    bool hasInstancingVariant = false;
    int32_t kind;
    std::atomic<int32_t> refCount{1};
    int32_t options = 0;
    ShaderTagMap tags;
    int32_t grabTextureName = -1;
    // Sorted, unique material property ids the pass's stencil reference and programs read.
    dynamic_array<int32_t> programProperties;
};

// Inserts id into a sorted, unique list.
void InsertSortedUnique(dynamic_array<int32_t>& list, int32_t id);

struct RuntimeSubShader
{
    RuntimeSubShader();
    ~RuntimeSubShader();
    RuntimeSubShader(const RuntimeSubShader&) = delete;
    RuntimeSubShader& operator=(const RuntimeSubShader&) = delete;

    // A fallback copy: the same passes (shared), tags, lod and shadow data.
    void CopyFrom(const RuntimeSubShader& source);
    void CollectPassesNamed(const char* passName, dynamic_array<ShaderPass*>& out) const;
    int32_t FindShadowCasterPass() const;
    void PostLoadSetup(const Shader* owner);
    bool RemoveUnsupportedPasses(const char* shaderName);

    dynamic_array<ShaderPass*> passes;
    int32_t passCount = 0;
    ShaderTagMap tags;
    int32_t lod = 0;
    int32_t renderPathMask = 0;
    bool hasForwardAddPass = false;
    bool forwardBaseOnlyDirectional = false;
    bool forwardAddShadows = false;
    bool hasLightingPass = false;
    bool castsShadows = true;
    int32_t shadowCasterPass = -1;
    int32_t queue = -1;
};

struct ShaderDependencyName
{
    core::string from;
    core::string to;
};

struct RuntimeShader
{
    RuntimeShader();
    ~RuntimeShader();
    RuntimeShader(const RuntimeShader&) = delete;
    RuntimeShader& operator=(const RuntimeShader&) = delete;

    void PostLoadSetup(const Shader* owner);
    int32_t FindTagValue(int32_t tagId, bool activeOnly) const;
    int32_t QueueOfSubShader(int index) const;

    // Fallback and dependencies (ShaderSupport.cpp).
    void AddFallbackSubShaders(Shader* owner, dynamic_array<PPtr<Shader>>& dependencyShaders, bool baked);
    void ResolveDependencies(Shader* owner, dynamic_array<PPtr<Shader>>& dependencyShaders, bool baked);
    void RemoveUnsupportedSubShaders();
    void DiscardRemovedSubShaders();

    // State keys (ShaderStateResolve.cpp).
    static int32_t ComputeStateKey(const dynamic_array<int32_t>& stateProperties, const ShaderPropertySheet* material,
                                   const ShaderPropertySheet* passSheet);
    void PrepareStateSets(int32_t key, const ShaderPropertySheet* material, const ShaderPropertySheet* passSheet);

    RuntimeSubShader& GetSubShader(int index) { return *subShaders[size_t(index)]; }
    int SubShaderCount() const { return int(subShaders.size()); }

    dynamic_array<RuntimeSubShader*> subShaders;
    dynamic_array<RuntimeSubShader*> removedSubShaders;
    int32_t subShaderForPath[kRenderPathCount];
    int32_t activeSubShader = 0;
    int32_t queue = 2000;
    int32_t maximumLOD = -1;
    bool ignoreProjector = false;
    int32_t batchingMode = 0;
    bool needsLighting = false;
    dynamic_array<int32_t> stateProperties;
    ShaderPropertySheet* defaultProperties = nullptr;
    core::string name;
    core::string fallbackName;
    dynamic_array<ShaderDependencyName> dependencies;
};

// The global maximum LOD of subshaders and the render-pipeline name subshaders must match.
void InitializeGlobalMaximumLOD();
void ResetGlobalMaximumLODFlag();
int32_t GetGlobalMaximumLOD();
void SetGlobalMaximumLOD(int32_t lod);
const core::string& GetGlobalRenderPipelineName();
