// SubstanceSystem: the process's one procedural-material processor. A worker thread does every kit call (linking,
// computing, budgets); two command lists carry requests to it and results back, and the main thread's Update hands
// work over, runs the results, serves image requests, drives animated materials and uploads finished outputs
// (at most 40 materials a frame). Nothing in the product creates it, so SubstanceProcessorInstance answers null
// and every hook returns at once.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include "Runtime/Foundation/Threads/NativeThread.h"
#include "Runtime/Foundation/Threads/PlatformSemaphore.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Shaders/Procedural/ProceduralCache.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterialData.h"

class ProceduralMaterial;
struct SubstanceContext;
struct SubstanceHandle;

enum SubstanceCommandKind : uint32_t
{
    kCommandAddHandleMaterial = 0,
    kCommandAfterLink = 1,
    kCommandError = 2,
    kCommandLinkPending = 3,
    kCommandKitReady = 5,
    kCommandRender = 6,
    kCommandQueueAfterLink = 7,
    kCommandQueueForLinking = 8,
    kCommandLinkedThenRender = 9,
    kCommandReleaseHandle = 10,
    kCommandCopyBack = 11,
    kCommandOutput = 12,
    kCommandWaitFence = 13,
    kCommandNothingRendered = 14,
};

struct SubstanceCommand
{
    uint32_t kind = 0;
    ProceduralMaterialData* copy = nullptr;
    SubstanceHandle* handle = nullptr;
    int32_t materialId = 0;
    int32_t textureId = 0;
    uint32_t errorCode = 0;
    const char* message = nullptr;
    SubstanceOutputResult result;
    int32_t fence = 0;
};
typedef dynamic_array<SubstanceCommand> SubstanceCommandList;

struct SubstanceProgress
{
    float* out = nullptr;
    float scale = 1;
    float total = 0;
    float done = 0;
};

enum SubstanceRequest
{
    kSubstanceRenderRequest,
    kSubstanceAfterLinkRequest,
};

// What the system asks of the world around it; tests replace it.
struct SubstanceEnvironment
{
    bool (*isPlayerRunning)();
    float (*gameTime)();
};
void SetSubstanceEnvironment(const SubstanceEnvironment* environment);  // null restores the player's
bool SubstancePlayerIsRunning();

class SubstanceSystem
{
public:
    // Makes the one system with its kit context, its worker thread and the output cache (null: none). Not called
    // by the product.
    static SubstanceSystem* Create(ContentCache* cache, bool kitReady = true);
    static void Destroy();

    void Update(bool fromLoading);
    bool IsBusy() const;
    // An asynchronous load started its work (the loading tells the running system); counted.
    void NoteAsyncLoadStarted() { m_AsyncLoads.fetch_add(1, std::memory_order_relaxed); }
    int32_t AsyncLoadCount() const { return m_AsyncLoads.load(); }
    void WaitForQueue(SubstanceProgress* progress = nullptr);

    void QueueSubstance(ProceduralMaterial& material, SubstanceRequest request);
    // True when a link copy of the material was queued already.
    bool QueueForLinking(ProceduralMaterial& material);
    void ReleaseKitHandle(SubstanceHandle* handle);
    void ReleaseImageInputs(SubstanceHandle* handle);
    void ForgetMaterial(SubstanceHandle* handle, int32_t materialId);
    void ForgetLinkedData(SubstanceLinkedData* linked);
    void SetMemoryBudget(SubstanceLinkedData* linked, bool active, bool raiseLevel);
    void MakeBudgetCurrent(SubstanceLinkedData* linked);
    void AddAnimatedMaterial(int32_t materialId) { m_AnimatedMaterials.push_back(materialId); }

    // Worker side, public for the linking and rendering steps.
    void PostToMain(const SubstanceCommand& command, bool lock);
    void LockMainList();
    void UnlockMainList();
    void PostError(int32_t materialId, const char* message, uint32_t code);
    SubstanceContext* KitContext() const { return m_KitContext; }
    ProceduralCache& Cache() { return m_Cache; }
    std::map<uint32_t, ProceduralOutputInfo>& RequestedOutputs() { return m_RequestedOutputs; }
    SubstanceOutputMap& RenderOutputs() { return m_RenderOutputs; }
    ProceduralMaterialData* CurrentRender() const { return m_CurrentRender; }
    // The image request of a computation: blocks the worker until the main thread served it.
    bool RequestImage(int32_t materialId, int32_t textureId, SubstanceImageInput& image);
    void SetProcessorUsage(int32_t usage) { m_ProcessorUsage = usage; }

    // Exposed for tests: the lists and counters of the hand-over.
    static void PushCommand(SubstanceCommandList& list, const SubstanceCommand& command);
    void DispatchCommands(SubstanceCommandList& list);
    const SubstanceCommandList& WorkerBoundList() const { return m_WorkerBoundList; }
    int32_t PendingOutputs() const { return m_PendingOutputs.load(); }
    size_t FinishedMaterialCount() const { return m_FinishedOutputs.size(); }
    int32_t FencesInserted() const { return m_FencesInserted; }
    bool WorkerIdle() const { return m_WorkerBusy.load() == 0; }

private:
    SubstanceSystem();
    ~SubstanceSystem();
    static void* WorkerMain(void* system);
    void PushToWorker(const SubstanceCommand& command);
    void Execute(SubstanceCommand& command);
    void LinkPending();
    void RenderRequest(ProceduralMaterialData* copy);
    void ServeImageRequest();
    void UploadFinishedOutputs();
    static ProceduralMaterialData* NewCopyOf(ProceduralMaterial& material);

    SubstanceContext* m_KitContext = nullptr;
    ProceduralCache m_Cache{nullptr};
    std::map<uint32_t, ProceduralOutputInfo> m_RequestedOutputs;
    NativeThread m_WorkerThread;
    GcdSemaphore m_WorkerWake;
    GcdSemaphore m_MainWake;
    std::atomic<int32_t> m_PendingCommands{0};
    std::atomic<int32_t> m_AsyncLoads{0};
    std::atomic<int32_t> m_WorkerBusy{0};
    SubstanceCommandList m_WorkerBoundList;
    SubstanceCommandList m_WorkerList;
    SubstanceCommandList m_MainBoundList;
    std::atomic<int32_t> m_MainListLock{0};
    std::atomic<int32_t> m_MainListWaiter{0};
    std::atomic<int32_t> m_PendingLinkRequests{0};
    dynamic_array<ProceduralMaterialData*> m_LinkList;
    std::atomic<int32_t> m_LinkListSize{0};  // read by the main thread while the worker fills the list
    ProceduralMaterialData* m_CurrentRender = nullptr;
    SubstanceOutputMap m_RenderOutputs;
    std::map<int32_t, dynamic_array<std::pair<int32_t, SubstanceOutputResult>>> m_FinishedOutputs;
    std::atomic<int32_t> m_PendingOutputs{0};
    std::atomic<int32_t> m_PendingFences{0};
    std::atomic<int32_t> m_KitReady{0};
    int32_t m_RequestMaterialId = 0;
    int32_t m_RequestTextureId = 0;
    SubstanceImageInput* m_RequestImage = nullptr;
    std::atomic<int32_t> m_RequestFlag{0};
    GcdSemaphore m_RequestServed;
    dynamic_array<int32_t> m_AnimatedMaterials;
    std::atomic<SubstanceLinkedData*> m_BudgetCurrent{nullptr};
    int32_t m_ProcessorUsage = 0;
    bool m_Waiting = false;
    int32_t m_FencesInserted = 0;
    std::map<SubstanceHandle*, std::set<int32_t>> m_HandleMaterials;
};

SubstanceSystem* SubstanceProcessorInstance();

// Linking (the worker's command 3): links every copy of the list into one linked block and kit handle.
void PackSubstances(SubstanceSystem& system, dynamic_array<ProceduralMaterialData*>& list);
// Declares each output of the copy in the linker with its format and channel block; the kit's code.
int32_t ShuffleOutputs(SubstanceLinkerHandle* handle, dynamic_array<ProceduralOutputInfo>& outputs,
                       dynamic_array<SubstanceInput>& inputs);
// Rendering (the worker's command 6): true when outputs were produced or read from the cache.
bool RenderProceduralCopy(SubstanceSystem& system, ProceduralMaterialData& copy, SubstanceOutputMap& outputs);
