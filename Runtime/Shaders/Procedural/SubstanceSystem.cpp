/*
 * Moves procedural materials through linking, computing and upload by handing owned copies of
 * their data between the main thread and a worker. Requests gather in the worker-bound list until
 * Update swaps it over to an idle worker; Execute runs the commands on either side, and results
 * return through the main-bound list under its lock. Finished pixels wait per material until
 * UploadFinishedOutputs passes them to the textures and queues a fence. Commands that answer a
 * material find it again by id, as it may be gone by then. Counters of commands, outputs and
 * fences tell WaitForQueue when all work has drained, which Destroy relies on before it stops the
 * worker.
 */
#include "Runtime/Shaders/Procedural/SubstanceSystem.h"
#include <algorithm>
#include <cstring>
#include "Platform/SubstanceKit/SubstanceKit.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/CpuCoreCount.h"
#include "Runtime/Foundation/Threads/ThreadSleep.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/SceneManager/AsyncProcessingHooks.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"

namespace
{
// Set by Create once the kit context exists and cleared by Destroy after the worker has exited.
// The loading hooks and the kit callbacks reach the system through it, so each of them has to cope
// with null.
SubstanceSystem* s_Instance = nullptr;

// The loading's view of the system while it runs: loads wait for its work, Resources.Load for its queue.
void ProcessingLoadStarted()
{
    if (s_Instance != nullptr)
        s_Instance->NoteAsyncLoadStarted();
}
bool ProcessingIsBusy()
{
    return s_Instance != nullptr && s_Instance->IsBusy();
}
void ProcessingUpdate(bool fromLoading)
{
    if (s_Instance != nullptr)
        s_Instance->Update(fromLoading);
}
void ProcessingWaitForQueue()
{
    if (s_Instance != nullptr)
        s_Instance->WaitForQueue();
}
const AsyncProcessingHooks kProcessingHooks{&ProcessingLoadStarted, &ProcessingIsBusy, &ProcessingUpdate, &ProcessingWaitForQueue};

bool PlayerRunning() { return IsWorldPlayingThisFrame(); }
float GameTime()
{
    TimeManager* time = TimeManagerInstance();
    return time != nullptr ? static_cast<float>(time->GetActiveTime().curFrameTime) : 0.0f;
}
const SubstanceEnvironment kPlayerEnvironment = {&PlayerRunning, &GameTime};
const SubstanceEnvironment* s_Environment = &kPlayerEnvironment;

// With a system, the texture subsystem's reload reaches the procedural materials after the textures.
const TextureReloadHooks kProceduralReloadHooks = {&ProceduralMaterial::ReloadAll, nullptr};

constexpr size_t kKeptListCapacity = 32;
constexpr size_t kUploadsPerUpdate = 40;
// Read as bytes these are 64, 128 and 256 MiB, then 0. SetMemoryBudget indexes the table with a
// linked data's active or idle level, and checks the range 0 to 3 first.
const uint64_t kBudgetLevels[4] = {67108864ull, 134217728ull, 268435456ull, 0};

// Gives null for id 0, for an id that no longer resolves and for an object of another type.
// Callers test the result each time, because a material can be destroyed while its work is still
// with the worker.
ProceduralMaterial* ResolveMaterial(int32_t id)
{
    return id != 0 ? dynamic_cast<ProceduralMaterial*>(ResolveInstanceID(id, false)) : nullptr;
}

// Counterpart of NewCopyOf: the copy was built in memory from the kMemSubstance label, so it is
// destroyed by hand and its memory returned under the same label. Null is accepted, since many
// commands carry no copy.
void FreeCopy(ProceduralMaterialData* copy)
{
    if (copy != nullptr)
    {
        copy->~ProceduralMaterialData();
        VELMO_FREE(kMemSubstance, copy);
    }
}

// Called by the kit with pixels that this side must free. They are filed under the texture id that
// was requested for the output's uid; RenderRequest later turns the collected map into output
// commands.
void OnOutputCompleted(SubstanceHandle*, uint32_t uid, void*, void* pixels, const SubstanceOutputDescriptor& descriptor)
{
    SubstanceSystem* system = SubstanceProcessorInstance();
    auto requested = system != nullptr ? system->RequestedOutputs().find(uid) : std::map<uint32_t, ProceduralOutputInfo>::iterator();
    // The null test comes first, so the empty iterator made for a missing system is never
    // compared. Pixels of an output nobody requested are freed here, as nothing else would hold
    // them.
    if (system == nullptr || requested == system->RequestedOutputs().end())
    {
        SubstanceFree(pixels);
        return;
    }
    SubstanceOutputResult& result = system->RenderOutputs()[requested->second.textureId];
    // A second result for the same texture replaces the first, whose pixels would leak without
    // this.
    SubstanceFreeResult(result);
    result.pixels = pixels;
    result.descriptor = descriptor;
}

// Answers the kit's request for an input image during a computation, using the copy that
// RenderRequest set as current. The record handed back points into the copy's own pixel array, so
// the copy has to outlive the computation.
void OnImageInputNeeded(SubstanceHandle*, uint32_t inputIndex, SubstanceImageRecord& record)
{
    SubstanceSystem* system = SubstanceProcessorInstance();
    ProceduralMaterialData* copy = system != nullptr ? system->CurrentRender() : nullptr;
    if (copy == nullptr)
        return;
    // The kit counts the handle's inputs; the copy's image inputs are its type-5 inputs in order.
    uint32_t imageIndex = 0;
    // Walks all inputs but counts just the type-5 ones, because imageInputs has one entry for each
    // of those. With input types 0, 5, 0, 5, a match on the last input finds imageIndex 1 and so
    // uses imageInputs[1].
    for (const SubstanceInput& input : copy->inputs)
    {
        if (input.kitType != 5)
            continue;
        if (input.kitIndex == static_cast<int32_t>(inputIndex) && imageIndex < copy->imageInputs.size())
        {
            // Pixels are fetched from the main thread only while the array is empty, so a repeated
            // request within the render reuses them. Without a texture, or when the fetch was
            // given up, the record carries null pixels.
            SubstanceImageInput& image = copy->imageInputs[imageIndex];
            if (image.pixels.empty() && image.textureId != 0)
                system->RequestImage(copy->materialId, image.textureId, image);
            image.record.pixels = image.pixels.empty() ? nullptr : image.pixels.data();
            record = image.record;
            return;
        }
        ++imageIndex;
    }
}
}

void SetSubstanceEnvironment(const SubstanceEnvironment* environment)
{
    s_Environment = environment != nullptr ? environment : &kPlayerEnvironment;
}

bool SubstancePlayerIsRunning()
{
    return s_Environment->isPlayerRunning();
}

SubstanceSystem* SubstanceProcessorInstance()
{
    return s_Instance;
}

SubstanceSystem::SubstanceSystem()
    : m_WorkerBoundList(kMemSubstance), m_WorkerList(kMemSubstance), m_MainBoundList(kMemSubstance), m_LinkList(kMemSubstance)
{
    PlatformSemaphore::Create(m_WorkerWake);
    PlatformSemaphore::Create(m_MainWake);
    PlatformSemaphore::Create(m_RequestServed);
}

// Returns the existing system, ignoring both arguments, when there is one. Null means the kit
// context could not be initialized; at that point no hook is set and no thread runs, so destroying
// the object is enough.
SubstanceSystem* SubstanceSystem::Create(ContentCache* cache, bool kitReady)
{
    if (s_Instance != nullptr)
        return s_Instance;
    SubstanceSystem* system = VELMO_NEW(SubstanceSystem, kMemSubstance)();
    system->m_Cache = ProceduralCache(cache);
    if (substanceContextInit(&system->m_KitContext, &SubstanceOnMalloc, &SubstanceFree) != 0)
    {
        VELMO_LOG_ERROR("Failed to initialize substance context");
        system->~SubstanceSystem();
        VELMO_FREE(kMemSubstance, system);
        return nullptr;
    }
    substanceContextSetOutputCallback(system->m_KitContext, &OnOutputCompleted);
    substanceContextSetImageCallback(system->m_KitContext, &OnImageInputNeeded);
    // Published before the hooks are set and the worker starts, since both look the system up
    // through this pointer.
    s_Instance = system;
    SetTextureReloadHooks(&kProceduralReloadHooks);
    SetAsyncProcessingHooks(&kProcessingHooks);
    system->m_WorkerThread.SetName("SubstanceWorker");
    system->m_WorkerThread.Start(&SubstanceSystem::WorkerMain, system);
    // The ready mark travels as the first command, so it is executed ahead of any render queued
    // later. Without it RenderRequest answers each render with "nothing rendered".
    if (kitReady)
    {
        SubstanceCommand ready;
        ready.kind = kCommandKitReady;
        system->PushToWorker(ready);
    }
    return system;
}

// Drains the queue while the worker still runs, then asks it to quit. The signal is needed because
// the worker sleeps on its semaphore and looks at the quit flag only after waking. The lists are
// touched without a lock from here on, which is possible because WaitForExit has returned.
void SubstanceSystem::Destroy()
{
    SubstanceSystem* system = s_Instance;
    if (system == nullptr)
        return;
    system->WaitForQueue();
    system->m_WorkerThread.RequestQuit();
    PlatformSemaphore::Signal(system->m_WorkerWake);
    system->m_WorkerThread.WaitForExit();
    // Whatever is still queued is dropped with its copies and pixels.
    for (SubstanceCommandList* list : {&system->m_WorkerBoundList, &system->m_WorkerList, &system->m_MainBoundList})
    {
        for (SubstanceCommand& command : *list)
        {
            FreeCopy(command.copy);
            SubstanceFreeResult(command.result);
        }
        list->clear();
    }
    for (ProceduralMaterialData* copy : system->m_LinkList)
        FreeCopy(copy);
    system->m_LinkList.clear();
    for (auto& finished : system->m_FinishedOutputs)
        for (auto& output : finished.second)
            SubstanceFreeResult(output.second);
    system->m_FinishedOutputs.clear();
    for (auto& output : system->m_RenderOutputs)
        SubstanceFreeResult(output.second);
    system->m_RenderOutputs.clear();
    system->m_HandleMaterials.clear();
    SetTextureReloadHooks(nullptr);
    SetAsyncProcessingHooks(nullptr);
    s_Instance = nullptr;
    substanceContextRelease(system->m_KitContext);
    system->~SubstanceSystem();
    VELMO_FREE(kMemSubstance, system);
}

SubstanceSystem::~SubstanceSystem() = default;

// Each wake stands for one batch that Update has swapped into m_WorkerList. While m_WorkerBusy is
// 1 the list belongs to this thread; the release store of 0 gives it back, emptied, and makes the
// batch's effects visible to the main thread's next exchange.
void* SubstanceSystem::WorkerMain(void* argument)
{
    SubstanceSystem& system = *static_cast<SubstanceSystem*>(argument);
    for (;;)
    {
        PlatformSemaphore::Wait(system.m_WorkerWake);
        if (system.m_WorkerThread.IsQuitSignaled())
            break;
        system.DispatchCommands(system.m_WorkerList);
        system.m_WorkerBusy.store(0, std::memory_order_release);
    }
    return nullptr;
}

// A list that does not own its memory is first rebuilt as an owning one with the same label and
// room for one more command, so the append never writes into borrowed storage.
void SubstanceSystem::PushCommand(SubstanceCommandList& list, const SubstanceCommand& command)
{
    if (!list.owns_data())
    {
        SubstanceCommandList copy(list.get_memory_label());
        copy.reserve(list.size() + 1);
        for (const SubstanceCommand& c : list)
            copy.push_back(c);
        list.swap(copy);
    }
    list.push_back(command);
}

// Takes no lock: the worker-bound list belongs to the main thread, and the worker sees its
// contents only after Update has swapped it over. The command counts as pending until it has been
// executed.
void SubstanceSystem::PushToWorker(const SubstanceCommand& command)
{
    PushCommand(m_WorkerBoundList, command);
    m_PendingCommands.fetch_add(1);
}

// Spins on a 0-to-1 exchange with a short timed wait between tries. UnlockMainList signals nobody;
// Update does, when it finds the waiter mark. The mark may be set just after Update looked for it,
// so the timeout is what guarantees another try. The lock is not recursive: a thread that holds it
// and calls this again never returns.
void SubstanceSystem::LockMainList()
{
    for (;;)
    {
        int32_t expected = 0;
        if (m_MainListLock.compare_exchange_strong(expected, 1))
            return;
        m_MainListWaiter.store(1);
        PlatformSemaphore::WaitFor(m_MainWake, 1);
    }
}

void SubstanceSystem::UnlockMainList()
{
    m_MainListLock.store(0);
}

// Pass lock as false only while already holding the main list's lock, as RenderRequest does to
// post several commands as one group.
void SubstanceSystem::PostToMain(const SubstanceCommand& command, bool lock)
{
    if (lock)
        LockMainList();
    PushCommand(m_MainBoundList, command);
    m_PendingCommands.fetch_add(1);
    if (lock)
        UnlockMainList();
}

void SubstanceSystem::PostError(int32_t materialId, const char* message, uint32_t code)
{
    SubstanceCommand error;
    error.kind = kCommandError;
    error.materialId = materialId;
    error.message = message;
    error.errorCode = code;
    PostToMain(error, true);
}

// The pending count falls only after a command has run. Anything the command queued in turn is
// already counted by then, so IsBusy cannot read idle between two stages of the same work.
void SubstanceSystem::DispatchCommands(SubstanceCommandList& list)
{
    for (SubstanceCommand& command : list)
    {
        Execute(command);
        m_PendingCommands.fetch_sub(1);
    }
    // A batch of 32 commands is emptied through clear_elements, one of 33 through clear.
    if (list.size() <= kKeptListCapacity)
        list.clear_elements();
    else
        list.clear();
}

// Shared by both threads: the list a command was put in decides where it runs. Linking, rendering
// and fence waits arrive through the worker's list, applied copies and outputs through the main
// one. A case that receives a copy either frees it or passes it on.
void SubstanceSystem::Execute(SubstanceCommand& command)
{
    switch (command.kind)
    {
    case kCommandAddHandleMaterial:
        m_HandleMaterials[command.handle].insert(command.materialId);
        break;
    case kCommandAfterLink:
        if (command.copy->linkedData != nullptr)
            SetMemoryBudget(command.copy->linkedData, false, false);
        FreeCopy(command.copy);
        break;
    case kCommandError:
    {
        ProceduralMaterial* material = ResolveMaterial(command.materialId);
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "%s Material(%s) Error Code (%u)",
                               command.message != nullptr ? command.message : "",
                               material != nullptr ? material->GetName().c_str() : "INVALID", command.errorCode);
        break;
    }
    case kCommandLinkPending:
        LinkPending();
        break;
    case kCommandKitReady:
        for (int32_t expected = m_KitReady.load(); !m_KitReady.compare_exchange_weak(expected, 1);)
        {
        }
        break;
    case kCommandRender:
        RenderRequest(command.copy);
        break;
    case kCommandQueueAfterLink:
        if (ProceduralMaterial* material = ResolveMaterial(command.materialId))
            QueueSubstance(*material, kSubstanceAfterLinkRequest);
        break;
    case kCommandQueueForLinking:
        // The copy now belongs to m_LinkList until LinkPending sends it back. The size is mirrored
        // in an atomic so that WaitForQueue can show progress without reading the list itself.
        m_LinkList.push_back(command.copy);
        m_LinkListSize.store(int32_t(m_LinkList.size()));
        break;
    case kCommandLinkedThenRender:
    {
        // The id is read before the copy is freed. The copy must be applied before QueueSubstance,
        // because that is what makes the material linked; otherwise the render request would queue
        // it for linking again.
        const int32_t id = command.copy->materialId;
        ProceduralMaterial* material = ResolveMaterial(id);
        if (material != nullptr)
            material->ApplyWorkerCopy(*command.copy);
        FreeCopy(command.copy);
        if (material != nullptr)
            QueueSubstance(*material, kSubstanceRenderRequest);
        break;
    }
    case kCommandReleaseHandle:
        substanceHandleRelease(command.handle);
        break;
    case kCommandCopyBack:
        if (ProceduralMaterial* material = ResolveMaterial(command.copy->materialId))
            material->ApplyWorkerCopy(*command.copy);
        FreeCopy(command.copy);
        break;
    case kCommandOutput:
        // The pixels pass to m_FinishedOutputs, and the command's result is reset so that it no
        // longer refers to them. The output is counted before the command's own count falls, which
        // keeps IsBusy true in between.
        m_FinishedOutputs[command.materialId].push_back({command.textureId, command.result});
        command.result = SubstanceOutputResult();
        m_PendingOutputs.fetch_add(1);
        break;
    case kCommandWaitFence:
        // The worker does the waiting, so the main thread does not stall here. m_PendingFences was
        // raised when the fence was inserted and keeps the system busy until this wait ends.
        GetGfxDevice().WaitOnCPUFence(command.fence);
        m_PendingFences.fetch_sub(1);
        break;
    case kCommandNothingRendered:
        // Stands in for the decrement that UploadFinishedOutputs makes when a render has outputs.
        if (ProceduralMaterial* material = ResolveMaterial(command.materialId))
            --material->pendingGenerations;
        break;
    default:
        break;
    }
}

ProceduralMaterialData* SubstanceSystem::NewCopyOf(ProceduralMaterial& material)
{
    ProceduralMaterialData* copy = VELMO_NEW(ProceduralMaterialData, kMemSubstance)();
    copy->Assign(material.data);
    material.RefreshContentFlags(*copy);
    return copy;
}

// Sends a linked material to render or to its after-link step, and an unlinked one to linking
// first. Broken materials are ignored. Where a request merges into one already waiting,
// pendingGenerations is lowered, because a single result will answer both.
void SubstanceSystem::QueueSubstance(ProceduralMaterial& material, SubstanceRequest request)
{
    if (material.data.Has(kBroken) || !material.CheckNotFrozen("QueueSubstance"))
        return;
    const bool playing = SubstancePlayerIsRunning();
    if (!material.data.IsLinked())
    {
        // The two no-render modes come back from linking without a render while the player runs.
        // This flag records that one was asked for, and LinkPending reads it from the copy.
        if (playing && (material.data.loadMode == kLoadNoRenderAfterLink || material.data.loadMode == kLoadNoRenderCached))
            material.data.flags |= kGenerateRequested;
        if (QueueForLinking(material) && !(playing && material.data.loadMode == kLoadBakeAndDiscard))
            --material.pendingGenerations;
        return;
    }
    const int32_t id = material.GetInstanceID();
    if (request == kSubstanceRenderRequest)
    {
        // A render still waiting in this list is refreshed with the newest data instead of queued
        // twice: two requests before the next Update give one render and one decrement. Once a
        // batch is handed over it is no longer searched, so a later request adds a new command.
        for (SubstanceCommand& command : m_WorkerBoundList)
            if (command.kind == kCommandRender && command.copy->materialId == id)
            {
                command.copy->Assign(material.data);
                material.RefreshContentFlags(*command.copy);
                --material.pendingGenerations;
                return;
            }
        SubstanceCommand render;
        render.kind = kCommandRender;
        render.copy = NewCopyOf(material);
        PushToWorker(render);
        return;
    }
    // Linked materials can share one handle, so the pixels of all its users are dropped, and one
    // after-link command per linked data is enough.
    ReleaseImageInputs(material.data.linkedData->kitHandle);
    for (const SubstanceCommand& command : m_WorkerBoundList)
        if (command.kind == kCommandAfterLink && command.copy->linkedData == material.data.linkedData)
            return;
    SubstanceCommand afterLink;
    afterLink.kind = kCommandAfterLink;
    afterLink.copy = NewCopyOf(material);
    PushToWorker(afterLink);
}

// The search covers only commands not yet handed to the worker. False means either that a new copy
// was queued or that the material is broken or already linked, so it does not by itself say that
// linking was requested.
bool SubstanceSystem::QueueForLinking(ProceduralMaterial& material)
{
    if (material.data.Has(kBroken) || material.data.IsLinked())
        return false;
    const int32_t id = material.GetInstanceID();
    for (const SubstanceCommand& command : m_WorkerBoundList)
        if (command.kind == kCommandQueueForLinking && command.copy->materialId == id)
            return true;
    SubstanceCommand link;
    link.kind = kCommandQueueForLinking;
    link.copy = NewCopyOf(material);
    PushToWorker(link);
    m_PendingLinkRequests.fetch_add(1);
    return false;
}

// Runs on the worker and links everything gathered so far in one pass. Update queues this command
// behind the link copies of the same batch, so with three new materials the list holds all three
// when it runs.
void SubstanceSystem::LinkPending()
{
    if (m_LinkList.empty())
        return;
    PackSubstances(*this, m_LinkList);
    const bool playing = SubstancePlayerIsRunning();
    bool afterLinkDue = false;
    for (ProceduralMaterialData* copy : m_LinkList)
    {
        // While the player runs, a linked copy in a no-render mode goes back as a plain copy-back
        // unless it carries kGenerateRequested. When the player is not running the mode makes no
        // difference, and the copy is followed by a render request.
        const bool noRender = copy->loadMode == kLoadNoRenderAfterLink || copy->loadMode == kLoadNoRenderCached;
        // A copy that could not link (broken, or in mode 3 which never links) goes back without a render
        // request, or its render request would queue it for linking again without end.
        const bool renders = !copy->Has(kBroken) && copy->IsLinked() && !(noRender && !copy->Has(kGenerateRequested) && playing);
        SubstanceCommand back;
        back.kind = renders ? kCommandLinkedThenRender : kCommandCopyBack;
        back.copy = copy;
        PostToMain(back, true);
        if (renders && !noRender)
            afterLinkDue = true;
    }
    if (afterLinkDue)
    {
        SubstanceCommand queue;
        queue.kind = kCommandQueueAfterLink;
        queue.materialId = m_LinkList.back()->materialId;
        PostToMain(queue, true);
    }
    m_LinkList.clear_elements();
    m_LinkListSize.store(0);
}

// Runs on the worker and owns the copy until it is posted back. When the kit is not ready, the
// copy is freed unapplied and only the material's count is settled.
void SubstanceSystem::RenderRequest(ProceduralMaterialData* copy)
{
    if (m_KitReady.load() < 1)
    {
        SubstanceCommand nothing;
        nothing.kind = kCommandNothingRendered;
        nothing.materialId = copy->materialId;
        PostToMain(nothing, true);
        FreeCopy(copy);
        return;
    }
    // The kit's image callback finds the inputs through this pointer, and its output callback
    // fills m_RenderOutputs, so both have to be prepared before the computation starts.
    m_CurrentRender = copy;
    m_RenderOutputs.clear();
    const bool ok = RenderProceduralCopy(*this, *copy, m_RenderOutputs);
    // Kept aside because the copy belongs to the main thread once it has been posted.
    const int32_t id = copy->materialId;
    // The lock is held across the whole group, so Update sees all of it or none. The copy is
    // applied ahead of its outputs, and the outputs land in one m_FinishedOutputs entry; split
    // over two Updates, they could be uploaded as two entries and lower the count twice.
    LockMainList();
    SubstanceCommand back;
    back.kind = kCommandCopyBack;
    back.copy = copy;
    PostToMain(back, false);
    // A render that produced nothing (a failed computation, say) has no upload to lower the material's count.
    if (!ok || m_RenderOutputs.empty())
    {
        SubstanceCommand nothing;
        nothing.kind = kCommandNothingRendered;
        nothing.materialId = id;
        PostToMain(nothing, false);
    }
    for (auto& output : m_RenderOutputs)
    {
        SubstanceCommand finished;
        finished.kind = kCommandOutput;
        finished.materialId = id;
        finished.textureId = output.first;
        finished.result = output.second;
        if (ok)
            PostToMain(finished, false);
        else
            SubstanceFreeResult(output.second);
    }
    UnlockMainList();
    // Only the map is emptied: the pixels now belong to the posted commands or were freed above.
    m_RenderOutputs.clear();
    m_CurrentRender = nullptr;
}

// The main thread's step, and the order matters: the link command joins the batch before the swap,
// and results are dispatched before it too, so the work they queue can leave in the same call.
// Uploads come last and include outputs received just now.
void SubstanceSystem::Update(bool fromLoading)
{
    // However many link requests have gathered, one command serves them all, and the exchange
    // resets the count.
    if (m_PendingLinkRequests.exchange(0) > 0)
    {
        SubstanceCommand link;
        link.kind = kCommandLinkPending;
        PushToWorker(link);
    }
    int32_t unlocked = 0;
    // Tries the lock once and never waits: if the worker is posting, the results are picked up by
    // the next Update.
    if (m_MainListLock.compare_exchange_strong(unlocked, 1))
    {
        // The handlers queue work for the worker only, never for this list.
        DispatchCommands(m_MainBoundList);
        UnlockMainList();
        int32_t waiter = 1;
        if (m_MainListWaiter.compare_exchange_strong(waiter, 0))
            PlatformSemaphore::Signal(m_MainWake);
    }
    int32_t idle = 0;
    // Winning the 0-to-1 exchange means the worker is done with m_WorkerList, which is empty by
    // then. Were the lists swapped while it was busy, it would lose the batch it is iterating.
    if (!m_WorkerBoundList.empty() && m_WorkerBusy.compare_exchange_strong(idle, 1))
    {
        m_WorkerBoundList.swap(m_WorkerList);
        PlatformSemaphore::Signal(m_WorkerWake);
    }
    ServeImageRequest();
    // Animation pauses during WaitForQueue, so UpdateAnimation is not called while the queue is
    // being drained.
    if (!m_Waiting && !fromLoading && SubstancePlayerIsRunning())
    {
        const float time = s_Environment->gameTime();
        // The index stays put after an erase, since the next id moves into the freed place.
        for (size_t i = 0; i < m_AnimatedMaterials.size();)
        {
            if (ProceduralMaterial* material = ResolveMaterial(m_AnimatedMaterials[i]))
            {
                material->UpdateAnimation(time);
                ++i;
            }
            else
                m_AnimatedMaterials.erase(m_AnimatedMaterials.begin() + i);
        }
    }
    UploadFinishedOutputs();
}

// Handles at most 40 materials a call, lowest id first, with all outputs of each. For example, 95
// waiting materials take three calls of 40, 40 and 15 if no more arrive, and only the third
// inserts a fence, because m_PendingOutputs must have reached zero.
void SubstanceSystem::UploadFinishedOutputs()
{
    const size_t n = std::min(m_FinishedOutputs.size(), kUploadsPerUpdate);
    for (size_t i = 0; i < n; ++i)
    {
        auto entry = m_FinishedOutputs.begin();
        ProceduralMaterial* material = ResolveMaterial(entry->first);
        for (auto& output : entry->second)
        {
            // When the material or texture is gone the upload is skipped, but the pixels are still
            // freed and the output still counted off; otherwise the system would stay busy
            // forever.
            ProceduralTexture* texture = material != nullptr
                                             ? dynamic_cast<ProceduralTexture*>(ResolveInstanceID(output.first, false))
                                             : nullptr;
            if (texture != nullptr)
                texture->UploadSubstanceOutput(output.second);
            SubstanceFreeResult(output.second);
            m_PendingOutputs.fetch_sub(1);
        }
        if (material != nullptr)
        {
            // Clearing the flag makes sure this material is taken off firstGenerationUsers just
            // once, however many renders follow.
            if (material->data.Has(kLinkUserCounted))
            {
                material->data.flags &= ~kLinkUserCounted;
                if (material->data.linkedData != nullptr)
                    material->data.linkedData->firstGenerationUsers.fetch_sub(1);
            }
            --material->pendingGenerations;
        }
        m_FinishedOutputs.erase(entry);
    }
    if (n > 0 && m_PendingOutputs.load() == 0)
    {
        m_PendingFences.fetch_add(1);
        SubstanceCommand fence;
        fence.kind = kCommandWaitFence;
        fence.fence = GetGfxDevice().InsertCPUFence();
        ++m_FencesInserted;
        PushToWorker(fence);
    }
}

// Called on the worker during a computation. The fields are written before the flag's release
// store, so the main thread sees them once it takes the flag. It then fills the image in place
// while this thread is blocked. False means the worker was asked to quit.
bool SubstanceSystem::RequestImage(int32_t materialId, int32_t textureId, SubstanceImageInput& image)
{
    m_RequestMaterialId = materialId;
    m_RequestTextureId = textureId;
    m_RequestImage = &image;
    m_RequestFlag.store(1, std::memory_order_release);
    // The main thread serves the request in its Update; a system being destroyed stops waiting.
    while (!PlatformSemaphore::WaitFor(m_RequestServed, 10))
        if (m_WorkerThread.IsQuitSignaled())
            return false;
    return true;
}

// Taking the flag from 1 to 0 ensures each request is served once. If the texture cannot be read,
// a single opaque red pixel takes its place, so the blocked worker always gets an image and the
// signal.
void SubstanceSystem::ServeImageRequest()
{
    int32_t requested = 1;
    if (!m_RequestFlag.compare_exchange_strong(requested, 0))
        return;
    SubstanceImageInput& image = *m_RequestImage;
    ProceduralMaterial* material = ResolveMaterial(m_RequestMaterialId);
    const char* materialName = material != nullptr ? material->GetName().c_str() : "INVALID";
    if (!ExtractProceduralInputImage(m_RequestTextureId, image, materialName))
    {
        image.pixels.resize_uninitialized(4);
        const uint8_t red[4] = {255, 0, 0, 255};
        std::memcpy(image.pixels.data(), red, 4);
        image.record.width = image.record.height = 1;
    }
    image.record.pixels = image.pixels.data();
    PlatformSemaphore::Signal(m_RequestServed);
}

// Each stage raises the next counter before its own falls: a posted result counts as a command,
// then as an output, then as a fence.
bool SubstanceSystem::IsBusy() const
{
    return m_PendingCommands.load() > 0 || m_PendingOutputs.load() > 0 || m_PendingFences.load() > 0;
}

// Calls Update in a loop instead of just sleeping, because the worker may itself be waiting for an
// image or for its results to be taken. It therefore has to run on the main thread.
void SubstanceSystem::WaitForQueue(SubstanceProgress* progress)
{
    m_Waiting = true;
    size_t c = size_t(m_LinkListSize.load());
    if (progress != nullptr)
        progress->total += static_cast<float>(c);
    while (IsBusy())
    {
        Update(false);
        if (progress != nullptr)
        {
            const size_t m = size_t(m_LinkListSize.load());
            // Progress follows the shrinking link list. With 5 copies at the start and 3 left,
            // done becomes 2, and with a scale of 1 the reported value is 0.4. A total of zero
            // reports 1 and avoids the division.
            progress->done = std::min(progress->total, progress->done + static_cast<float>(c) - static_cast<float>(m));
            if (progress->out != nullptr)
                *progress->out = progress->total == 0 ? 1.0f : progress->done * progress->scale / progress->total;
            c = m;
        }
        SleepForSeconds(0.001);
    }
    m_Waiting = false;
}

// A busy worker may be inside a kit call, so another thread's release is queued behind its current
// batch. The worker itself, or a caller that finds it idle, releases at once.
void SubstanceSystem::ReleaseKitHandle(SubstanceHandle* handle)
{
    if (handle == nullptr)
        return;
    if (!m_WorkerThread.IsCurrentThread() && m_WorkerBusy.load() > 0)
    {
        SubstanceCommand release;
        release.kind = kCommandReleaseHandle;
        release.handle = handle;
        PushToWorker(release);
        return;
    }
    substanceHandleRelease(handle);
}

// Clears the pixels of each living material that uses the handle. Empty pixels are what make
// OnImageInputNeeded fetch the texture again.
void SubstanceSystem::ReleaseImageInputs(SubstanceHandle* handle)
{
    auto users = m_HandleMaterials.find(handle);
    if (users == m_HandleMaterials.end())
        return;
    for (int32_t id : users->second)
        if (ProceduralMaterial* material = ResolveMaterial(id))
            for (SubstanceImageInput& image : material->data.imageInputs)
                image.pixels.clear();
}

void SubstanceSystem::ForgetMaterial(SubstanceHandle* handle, int32_t materialId)
{
    auto users = m_HandleMaterials.find(handle);
    if (users != m_HandleMaterials.end())
        users->second.erase(materialId);
}

// The exchange clears m_BudgetCurrent only if it still names this linked data, so another one made
// current meanwhile is left alone.
void SubstanceSystem::ForgetLinkedData(SubstanceLinkedData* linked)
{
    m_HandleMaterials.erase(linked->kitHandle);
    SubstanceLinkedData* expected = linked;
    m_BudgetCurrent.compare_exchange_strong(expected, nullptr);
}

// Fills the kit's resource block and applies it to the handle. With raiseLevel the active level
// goes up before the lookup, so an active handle at level 0 gets 128 MiB, and the start call that
// otherwise follows is left out.
void SubstanceSystem::SetMemoryBudget(SubstanceLinkedData* linked, bool active, bool raiseLevel)
{
    if (linked == nullptr || linked->kitHandle == nullptr)
        return;
    uint8_t resources[112] = {};
    const int32_t cores = std::max(1, CpuCoreCount()), half = std::max(1, cores / 2);
    // Bytes 4 to 35 hold one value per processor slot. With 8 cores, usage 2 gives slots 0 to 3
    // the value 9 and the other 28 the value 1; usage 1 gives 9 to slot 0 alone, and other
    // settings give it to all 32.
    for (int32_t i = 0; i < 32; ++i)
        resources[4 + i] = ((m_ProcessorUsage == 1 && i > 0) || (m_ProcessorUsage == 2 && i >= half)) ? 1 : 9;
    if (raiseLevel)
        ++linked->activeLevel;
    uint64_t activeBudget = linked->activeLevel >= 0 && linked->activeLevel < 4 ? kBudgetLevels[linked->activeLevel] : 1;
    // The value 1 marks a level outside the table, and the active budget then falls back to 64
    // MiB. The idle budget keeps it, so the default idle level of 4 sets a budget of 1.
    if (activeBudget == 1)
        activeBudget = kBudgetLevels[0];
    const uint64_t idleBudget = linked->idleLevel >= 0 && linked->idleLevel < 4 ? kBudgetLevels[linked->idleLevel] : 1;
    const uint64_t budget = active ? activeBudget : idleBudget;
    std::memcpy(resources + 72, &budget, 8);
    if (substanceHandleSetResources(linked->kitHandle, resources) != 0)
        VELMO_LOG_ERROR("Failed to set substance memory budget");
    if (!raiseLevel && substanceHandleStart(linked->kitHandle, 0) != 0)
        VELMO_LOG_ERROR("Failed to update substance memory budget");
}

// Gives the active budget to one linked data at a time. The previous holder is taken out of the
// slot and put on its idle budget, unless it is the same one or shares the handle, where that
// would undo the new setting.
void SubstanceSystem::MakeBudgetCurrent(SubstanceLinkedData* linked)
{
    SubstanceLinkedData* previous = m_BudgetCurrent.exchange(nullptr);
    if (previous != nullptr && previous != linked && previous->kitHandle != linked->kitHandle)
        SetMemoryBudget(previous, false, false);
    SetMemoryBudget(linked, true, false);
    // A failed exchange writes the slot's value into expected, so it is reset to null before each
    // retry; otherwise the next try could overwrite another entry.
    for (SubstanceLinkedData* expected = nullptr; !m_BudgetCurrent.compare_exchange_weak(expected, linked); expected = nullptr)
    {
    }
}
