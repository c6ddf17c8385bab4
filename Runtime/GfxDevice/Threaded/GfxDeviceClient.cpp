/*
 * Turns device calls on the main thread into command ids and payloads in a stream that a worker
 * reads, or passes them straight to the real device. m_Serialize chooses between the two and
 * changes with thread ownership and display-list recording, while m_CurrentQueue and
 * m_CurrentContext say where a recorded command lands. Set-up goes from client to real device to
 * worker thread; destruction sends a quit and joins the thread before the streams are freed. The
 * main thread waits for the worker at ownership changes, at FinishRendering, on fences, and in the
 * BeginFrame that follows a recorded present. Display lists are recorded into the second context,
 * closed by EndRecording and played through CallDisplayList.
 */
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClientForward.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"

using namespace GfxCommandStream;

// Leaves stageActive alone, because BeginRecording overwrites it with the flags of the context it
// starts from.
void ClientRecordingContext::Reset()
{
    // Only the growable recording stream is rewound. The ring of a threaded client may still hold
    // commands the worker has not read.
    if (commandStream != nullptr && commandStream->GetMode() == ThreadedStreamBuffer::kModeGrowable)
        commandStream->Reset();
    nonReplayable = 0;
    failed = 0;
    shadersSet = 0;
    passOption = 0;
    calledLists.clear_elements();
    patches.Clear();
}

void GfxDeviceClient::GfxCommandStreamWriteId(ThreadedStreamBuffer& q, int32_t id) { Write(q, id); }

namespace
{
// The record is raw zeroed memory with no constructor run, so it is given back with VELMO_FREE
// rather than VELMO_DELETE. Fields not set here start as zero, including the real surface pointer
// that CreateRealDevice fills in for the back buffer.
ClientRenderSurface* NewClientSurface(bool colorSurface, MemoryLabel label)
{
    ClientRenderSurface* record = static_cast<ClientRenderSurface*>(VELMO_MALLOC_ALIGNED(label, sizeof(ClientRenderSurface), 16));
    std::memset(record, 0, sizeof(ClientRenderSurface));
    record->head.samples = 1;
    record->head.dimension = 2;
    record->head.colorSurface = colorSurface;
    return record;
}
}  // namespace

GfxDeviceClient::GfxDeviceClient(uint32_t creationFlags, size_t mainQueueCapacity)
    : GfxDevice(kMemGfxDevice), m_CreationFlags(creationFlags), m_Threaded((creationFlags & kGfxCreateThreaded) != 0), m_Serialize(m_Threaded)
{
    for (ClientRecordingContext& context : m_Contexts)
        context.commandStream = VELMO_NEW(ThreadedStreamBuffer, kMemGfxThread)();
    // Only a threaded client gets a ring. The recording stream below is created in either case,
    // since display lists can also be recorded without a worker thread.
    if (m_Threaded)
        m_Contexts[0].commandStream->Create(ThreadedStreamBuffer::kModeThreaded, mainQueueCapacity, kMemGfxDevice);
    m_Contexts[1].commandStream->Create(ThreadedStreamBuffer::kModeGrowable, 0, kMemGfxDevice);
    m_CurrentContext = &m_Contexts[0];
    m_CurrentQueue = m_Contexts[0].commandStream;
    // The worker object exists even when no thread will be started: CallDisplayList uses it to
    // play lists directly on the calling thread.
    if ((creationFlags & (kGfxCreateClientOnly | kGfxCreateSecondary)) == 0)
        m_Worker = VELMO_NEW(GfxDeviceWorker, kMemGfxDevice)(kMaxDisplayListDepth, m_Contexts[0].commandStream);
    ClientRenderSurface* color = NewClientSurface(true, kMemGfxThread);
    ClientRenderSurface* depth = NewClientSurface(false, kMemGfxThread);
    color->head.backBuffer = true;
    depth->head.backBuffer = true;
    m_BackBufferColor = &color->head;
    m_BackBufferDepth = &depth->head;
    m_DeclarationCache = &AcquireSharedVertexDeclarationCache();
}

GfxDeviceClient::~GfxDeviceClient()
{
    // Pending declarations are published while the cache is still held; after the release below
    // the pointer must not be used.
    m_DeclarationCache->PublishPendingDeclarations();
    ReleaseSharedVertexDeclarationCache();
    m_DeclarationCache = nullptr;
    CleanupSharedState();
    if (m_Threaded && m_RealDevice != nullptr)
    {
        // The quit goes into the ring itself, not into m_CurrentQueue, which could be the
        // recording stream that the worker does not read.
        ThreadedStreamBuffer& main = GetMainQueue();
        Write(main, int32_t(kGfxCmdQuit));
        main.CommitWrite();
        if (WorkerWaits())
            m_Worker->CommandsDone().WaitForSignal();
    }
    // The worker goes first: its thread runs on after signalling the quit (it hands back the room it read
    // at its next commit), so the streams it reads are freed only once deleting the worker has joined it.
    if (m_Worker != nullptr)
        VELMO_DELETE(m_Worker, kMemGfxDevice);
    else if (m_RealDevice != nullptr)
    {
        // A secondary client has no worker to own its real device.
        if (IsRegisteredApiGfxDevice(m_RealDevice))
            DestroyApiGfxDevice();
        else
            VELMO_DELETE(m_RealDevice, m_RealDevice->GetMemoryLabel());
    }
    m_Worker = nullptr;
    m_RealDevice = nullptr;
    for (ClientRecordingContext& context : m_Contexts)
    {
        context.commandStream->Destroy();
        VELMO_DELETE(context.commandStream, kMemGfxThread);
        context.commandStream = nullptr;
    }
    m_CurrentQueue = nullptr;
    m_CurrentContext = nullptr;
    VELMO_FREE(kMemGfxThread, m_BackBufferColor);
    VELMO_FREE(kMemGfxThread, m_BackBufferDepth);
    m_BackBufferColor = m_BackBufferDepth = nullptr;
    // Buffers the callers never destroyed went with the real device; their records are the client's.
    for (auto& entry : m_ConstantBuffers)
        VELMO_DELETE(entry.second, kMemGfxThread);
    m_ConstantBuffers.clear();
}

// On failure nothing has been assigned, so the client can simply be deleted. On success the worker
// learns of the device before its thread starts, and the main-thread copies (renderer, buffered
// frames, back buffer surfaces) are filled from it.
bool GfxDeviceClient::CreateRealDevice(int renderer, uint32_t flags)
{
    GfxDevice* real = CreateBackendDevice(renderer, flags & kGfxCreatePassThrough);
    if (real == nullptr)
        return false;
    m_RealDevice = real;
    if (m_Worker != nullptr)
        m_Worker->SetRealDevice(real);
    SetApiGfxDevice(real);
    if (m_Worker != nullptr && (flags & kGfxCreateThreaded) != 0 && (flags & kGfxCreateNoWorkerThread) == 0)
    {
        // This thread made the device and still holds its context. It has to let go before the
        // worker thread starts, or the worker could not take the context.
        real->ReleaseThreadOwnership();
        m_Worker->StartThread();
    }
    SetRenderer(real->GetRenderer());
    m_MaxBufferedFrames = real->GetMaxBufferedFrames();
    m_MultisampleDefault = real->GetMultisampleDefault();
    m_DeviceCacheTag = real->GetDeviceCacheTag();
    AsClientSurface(m_BackBufferColor)->real = real->GetBackBufferColorSurface();
    AsClientSurface(m_BackBufferDepth)->real = real->GetBackBufferDepthSurface();
    return true;
}

// True only if another thread is there to signal. Waits are skipped otherwise, as nothing would
// end them.
bool GfxDeviceClient::WorkerWaits() const
{
    return m_Worker != nullptr && m_Worker->HasThread() && (m_CreationFlags & kGfxCreateSecondary) == 0;
}

// The command being waited for must be written and committed before this call.
void GfxDeviceClient::WaitForWorker()
{
    if (WorkerWaits())
        m_Worker->CommandsDone().WaitForSignal();
}

// An oversized block does not stop the recording. The failed mark stays on the context until
// EndRecording sees it and drops the whole list, so callers need no check of their own.
void GfxDeviceClient::WriteData(const void* data, size_t size, bool byPointer)
{
    if (!WriteClientData(*m_CurrentQueue, data, size, byPointer, m_RecordingDepth > 0))
    {
        VELMO_LOG_ERROR_FORMAT("A data block of %zu bytes is too large for a display list (at most %zu).", size, kMaxRecordedBlock);
        m_CurrentContext->failed = 1;
    }
}

// Writes the id alone and does not commit it; it becomes readable with a later commit on the same
// queue. With neither serializing nor a real device, the call does nothing.
void GfxDeviceClient::RecordOrForward(int32_t id, void (GfxDevice::*operation)())
{
    if (m_Serialize)
        BeginCommand(id);
    else if (m_RealDevice != nullptr)
        (m_RealDevice->*operation)();
}

// Statistics: the client keeps its own copy up to date and the worker does the same on the real device,
// whose draws are counted there; SynchronizeStats brings the real device's figures over.

void GfxDeviceClient::ResetFrameStats()
{
    GfxDevice::ResetFrameStats();
    RecordOrForward(kGfxCmdResetFrameStats, &GfxDevice::ResetFrameStats);
}
void GfxDeviceClient::BeginFrameStats()
{
    GfxDevice::BeginFrameStats();
    AsClientSurface(m_BackBufferColor)->mark = 0;
    AsClientSurface(m_BackBufferDepth)->mark = 0;
    RecordOrForward(kGfxCmdBeginFrameStats, &GfxDevice::BeginFrameStats);
}
void GfxDeviceClient::EndFrameStats()
{
    GfxDevice::EndFrameStats();
    RecordOrForward(kGfxCmdEndFrameStats, &GfxDevice::EndFrameStats);
}
void GfxDeviceClient::SaveDrawStats()
{
    GfxDevice::SaveDrawStats();
    RecordOrForward(kGfxCmdSaveDrawStats, &GfxDevice::SaveDrawStats);
}
void GfxDeviceClient::RestoreDrawStats()
{
    GfxDevice::RestoreDrawStats();
    RecordOrForward(kGfxCmdRestoreDrawStats, &GfxDevice::RestoreDrawStats);
}

// Threaded, the figures are the worker's copy from its last synchronisation, and a new one is asked for.
void GfxDeviceClient::SynchronizeStats()
{
    if (!m_Threaded || m_Worker == nullptr)
    {
        if (m_RealDevice != nullptr)
            m_Stats = m_RealDevice->GetFrameStats();
        return;
    }
    // Copying before asking keeps this call from waiting on the worker, at the price of figures
    // that lag behind the request.
    m_Worker->CopyStats(m_Stats);
    BeginCommand(kGfxCmdSynchronizeStats);
}

// Frames and presents.

void GfxDeviceClient::BeginFrame()
{
    m_RenderState.insideFrame = true;
    m_RenderState.dirty = true;
    if (m_Serialize)
    {
        // At most one recorded present runs ahead of the main thread.
        if (m_PresentPending)
        {
            // Pairs with the flag set in PresentFrameForDisplay. A frame without a recorded
            // present leaves the flag clear and does not wait here.
            if (WorkerWaits())
                m_Worker->PresentDone().WaitForSignal();
            m_PresentPending = false;
        }
        BeginCommand(kGfxCmdBeginFrame);
    }
    else
        ForwardTo(m_RealDevice, [](GfxDevice& d) { d.BeginFrame(); });
    if (m_RealDevice != nullptr)
        m_DeviceCacheTag = m_RealDevice->GetDeviceCacheTag();
}

void GfxDeviceClient::EndFrame()
{
    // An EndFrame without a matching BeginFrame, or a second one in a row, does nothing.
    if (!m_RenderState.insideFrame)
        return;
    m_RenderState.insideFrame = false;
    m_RenderState.dirty = true;
    if (m_Serialize)
        BeginCommand(kGfxCmdEndFrame);
    else
        ForwardTo(m_RealDevice, [](GfxDevice& d) { d.EndFrame(); });
    if (!GetGraphicsJobsEnabled())
        ProcessPendingReleases();
}

void GfxDeviceClient::PresentFrameForDisplay(int display)
{
    AsClientSurface(m_BackBufferColor)->mark = 0;
    AsClientSurface(m_BackBufferDepth)->mark = 0;
    if (!m_Serialize)
    {
        ForwardTo(m_RealDevice, [display](GfxDevice& d) {
            // -1 is what PresentFrame passes, and selects the device's plain present instead of
            // one for a given display.
            if (display == -1)
                d.PresentFrame();
            else
                d.PresentFrameForDisplay(display);
        });
        return;
    }
    const bool wasPending = m_PresentPending;
    m_PresentPending = true;
    ++m_PresentCount;
    BeginCommand(kGfxCmdPresentFrameForDisplay);
    uint8_t* cell = static_cast<uint8_t*>(m_CurrentQueue->WriteReserve(4, 4));
    // Tells the worker whether this is the first present since BeginFrame last cleared the flag.
    // Two presents in a row write 1 and then 0, matching the single wait that BeginFrame makes for
    // both.
    cell[0] = wasPending ? 0 : 1;
    cell[1] = cell[2] = cell[3] = 0;
    Write(*m_CurrentQueue, int32_t(display));
    Write(*m_CurrentQueue, int32_t(m_PresentCount));
    Commit();
}

bool GfxDeviceClient::IsReadyForFrame() const
{
    // Threaded, the answer is given without touching the device, which the worker may be using.
    if (m_Threaded)
        return true;
    return ForwardTo(m_RealDevice, [](GfxDevice& d) { return d.IsReadyForFrame(); });
}

bool GfxDeviceClient::IsValidState()
{
    if (m_RealDevice == nullptr)
        return true;
    return m_RealDevice->IsValidState();
}

void GfxDeviceClient::FlushCommands()
{
    if (m_Serialize)
    {
        BeginCommand(kGfxCmdFlushCommands);
        Commit();
    }
    else
        ForwardTo(m_RealDevice, [](GfxDevice& d) { d.FlushCommands(); });
}

void GfxDeviceClient::FinishRendering()
{
    if (m_Serialize)
    {
        BeginCommand(kGfxCmdFinishRendering);
        // The commit must precede the wait: the worker cannot answer a command it does not see
        // yet. FlushCommands commits in the same way but returns without waiting.
        Commit();
        WaitForWorker();
    }
    else
        ForwardTo(m_RealDevice, [](GfxDevice& d) { d.FinishRendering(); });
}

void GfxDeviceClient::FlushRecording() { m_CurrentQueue->CommitWrite(); }

void GfxDeviceClient::ProcessPendingReleases() { m_DeclarationCache->PublishPendingDeclarations(); }

void GfxDeviceClient::SetDynamicVBOFrame(uint32_t frameIndex)
{
    // Not the m_Serialize test used by its neighbours: a threaded client records this even while
    // the main thread holds ownership and m_Serialize is false.
    if (RecordsThreadedGate())
    {
        BeginCommand(kGfxCmdSetDynamicVBOFrame);
        Write(*m_CurrentQueue, frameIndex);
        Commit();
    }
    else
        ForwardTo(m_RealDevice, [frameIndex](GfxDevice& d) { d.SetDynamicVBOFrame(frameIndex); });
}

// CPU fences: 32-bit counters that skip 0, compared by wrapping difference.

int GfxDeviceClient::InsertCPUFence()
{
    if (!m_Threaded)
        return 0;
    BeginCommand(kGfxCmdInsertCPUFence);
    Commit();
    // The number itself is not written to the stream, so the order of fence commands alone ties it
    // to this count. After 0xFFFFFFFF the increment gives 0, which is turned into 1; 0 stays free
    // as the answer of an unthreaded client.
    ++m_LastCpuFence;
    if (m_LastCpuFence == 0)
        m_LastCpuFence = 1;
    return int(m_LastCpuFence);
}

// Foretells what the next InsertCPUFence will return without inserting anything. Waiting on that
// number before the insert is refused by WaitOnCPUFence.
int GfxDeviceClient::GetNextCPUFence()
{
    if (!m_Threaded)
        return 0;
    return m_LastCpuFence == 0xFFFFFFFFu ? 1 : int(m_LastCpuFence + 1);
}

void GfxDeviceClient::WaitOnCPUFence(int fence)
{
    if (!m_Threaded)
        return;
    // With 5 as the last fence inserted, fence 7 gives 2 and is refused, since waiting for it
    // might never end; fence 3 gives -2 and goes on. A fence more than half the counter range
    // behind also comes out positive, hence the "very old" in the message.
    if (int32_t(uint32_t(fence) - m_LastCpuFence) > 0)
    {
        VELMO_LOG_ERROR("CPU fence is invalid or very old!");
        return;
    }
    if (!WorkerWaits())
        return;
    // A signal may belong to an earlier fence, so the position is checked again after each one.
    // The difference holds across the wrap: fence 1 against a last passed 0xFFFFFFFF gives 2, so
    // the wait goes on.
    while (int32_t(uint32_t(fence) - m_Worker->GetLastPassedFence()) > 0)
        m_Worker->FenceDone().WaitForSignal();
}

// Thread ownership: the outermost pair hands the context to this thread and back. The two commands go
// into the worker's queue even while a list is recorded: only the worker can hand the context over.

void GfxDeviceClient::AcquireThreadOwnership()
{
    // The depth is raised only for a threaded client; a nested acquire raises it and returns, as
    // this thread already has the context.
    if (!m_Threaded || m_OwnershipDepth++ != 0)
        return;
    ThreadedStreamBuffer& main = GetMainQueue();
    Write(main, int32_t(kGfxCmdAcquireThreadOwnership));
    main.CommitWrite();
    // The worker must have given up the context before this thread takes it, as a context cannot
    // be current on two threads.
    WaitForWorker();
    if (m_RealDevice != nullptr)
        m_RealDevice->AcquireThreadOwnership();
    SetApiThread();
    // From here until the matching release, operations gated on m_Serialize run directly on the
    // real device.
    m_Serialize = false;
}

void GfxDeviceClient::ReleaseThreadOwnership()
{
    // A release without an acquire is ignored and cannot take the depth below zero. From depth 2
    // this returns at 1; only the step from 1 to 0 hands the context back.
    if (!m_Threaded || m_OwnershipDepth == 0 || --m_OwnershipDepth != 0)
        return;
    // Mirror of the acquire: this thread lets go first, then the worker is told to take the
    // context, and the wait lasts until it has answered.
    if (m_RealDevice != nullptr)
        m_RealDevice->ReleaseThreadOwnership();
    m_Serialize = true;
    ThreadedStreamBuffer& main = GetMainQueue();
    Write(main, int32_t(kGfxCmdReleaseThreadOwnership));
    main.CommitWrite();
    WaitForWorker();
}

// Display lists.

bool GfxDeviceClient::BeginRecording()
{
    // One recording level only: a second begin would drop what the first recorded.
    if (m_RecordingDepth > 0)
    {
        VELMO_LOG_ERROR("BeginRecording while a display list is already being recorded");
        return false;
    }
    ClientRecordingContext& next = m_Contexts[1];
    // Has to run before m_CurrentContext is switched below, or the recording would copy its own
    // old flags instead of those in force where it starts.
    std::memcpy(next.stageActive, m_CurrentContext->stageActive, sizeof(next.stageActive));
    next.shadersSet = 0;
    next.passOption = 0;
    m_RecordingDepth = 1;
    SetRecording(true);
    m_CurrentContext = &next;
    m_CurrentQueue = next.commandStream;
    // Set even for an unthreaded client or one that holds ownership, so that operations land in
    // the list rather than on the device.
    m_Serialize = true;
    return true;
}

// Closes the recording, builds the list and plays it once, because the recorded operations have
// not run yet. Returns false with a null list in three cases: nothing was being recorded, a block
// was too large (not played), or the list may not be replayed (already played once). A list handed
// out through outList carries a reference for the caller to release.
bool GfxDeviceClient::EndRecording(ThreadedDisplayList** outList)
{
    if (m_RecordingDepth == 0)
    {
        VELMO_LOG_ERROR("EndRecording without BeginRecording");
        if (outList != nullptr)
            *outList = nullptr;
        return false;
    }
    ClientRecordingContext& context = *m_CurrentContext;
    // Written before the list is built, so that the size taken from the stream includes the end
    // marker.
    Write(*m_CurrentQueue, int32_t(kGfxCmdEndDisplayList));
    ThreadedDisplayList* list =
        VELMO_NEW(ThreadedDisplayList, kMemGfxDevice)(context.commandStream->GetBuffer(), context.commandStream->GetCurrentSize());
    list->shadersSet = context.shadersSet != 0;
    std::memcpy(list->stageActive, context.stageActive, sizeof(list->stageActive));
    list->passOption = context.passOption;
    list->patches = context.patches;
    for (ThreadedDisplayList* called : context.calledLists)
    {
        list->KeepCalledList(*called);
        // The depth is one more than that of the deepest list called. Calling lists of depth 1 and
        // 3 gives 4, which still plays; calling one of depth 4 gives 5, which CallDisplayList
        // refuses.
        if (called->nestingDepth + 1 > list->nestingDepth)
            list->nestingDepth = called->nestingDepth + 1;
    }
    // Both flags are read before the Reset below clears them.
    const bool replayable = context.nonReplayable == 0;
    const bool failed = context.failed != 0;
    context.Reset();
    m_RecordingDepth = 0;
    SetRecording(false);
    // Not simply restored to true: if this thread holds ownership or the client is unthreaded, the
    // list below is played at once instead of being queued.
    m_Serialize = m_Threaded && m_OwnershipDepth == 0;
    m_CurrentContext = &m_Contexts[0];
    m_CurrentQueue = m_Contexts[0].commandStream;
    if (failed)
    {
        VELMO_LOG_ERROR("EndRecording: a data block was too large for a display list; the recording is dropped unplayed.");
        list->Release();
        if (outList != nullptr)
            *outList = nullptr;
        return false;
    }
    CallDisplayList(*list);
    if (!replayable)
    {
        // Dropping the reference here is fine after the call above: a queued call took its own
        // reference, and a direct one has finished playing.
        list->Release();
        list = nullptr;
    }
    if (outList != nullptr)
        *outList = list;
    else if (list != nullptr)
        list->Release();
    return replayable;
}

void GfxDeviceClient::CallDisplayList(ThreadedDisplayList& list, const ShaderPropertySheet* properties)
{
    // The worker has a fixed number of playback levels; a deeper list would overrun them.
    if (list.nestingDepth > kMaxDisplayListDepth)
    {
        VELMO_LOG_ERROR_FORMAT("Display list nested %d levels deep, more than the %d the device plays; the call is refused.", list.nestingDepth,
                               kMaxDisplayListDepth);
        return;
    }
    if (m_Serialize)
    {
        // The queued pointer needs an owner until it is played. In a recording, that is the new
        // list, which takes over calledLists in EndRecording; in the worker's queue, it is a
        // reference added for this one call.
        if (m_RecordingDepth > 0)
            m_CurrentContext->calledLists.push_back(&list);
        else
            list.AddRef();
        BeginCommand(kGfxCmdCallDisplayList);
        WritePointer(*m_CurrentQueue, &list);
        // The values travel with the call; the worker writes them into the list before it plays it.
        if (!list.patches.Empty())
            list.patches.Fetch(static_cast<uint8_t*>(m_CurrentQueue->WriteReserve(list.patches.PayloadSize(), 4)), properties, GetBuiltinValues());
        Commit();
    }
    else if (m_Worker != nullptr)
    {
        // Nothing is queued on this path, so the fresh values are written into the list's own
        // commands just before playing. A serialized call must not do that here, as the worker
        // might be playing an earlier call of the same list.
        if (!list.patches.Empty())
        {
            m_PatchScratch.resize_uninitialized(list.patches.PayloadSize());
            list.patches.Fetch(m_PatchScratch.data(), properties, GetBuiltinValues());
            list.patches.Apply(m_PatchScratch.data(), list.GetMutableCommands());
        }
        m_Worker->PlayDisplayList(list);
    }
    // Playback does not pass through the client's setters, so its copy of the state is brought in
    // line by hand. A list that set no shaders leaves the flags as they were.
    if (list.shadersSet)
        std::memcpy(m_CurrentContext->stageActive, list.stageActive, sizeof(list.stageActive));
    SetPassOption(list.passOption);
}

// Creation.

GfxDevice* CreateGfxDeviceClient(int renderer, uint32_t flags)
{
    GfxDeviceClient* client = VELMO_NEW(GfxDeviceClient, kMemGfxDevice)(flags);
    // This client has no real device or worker, so the attach steps below do not apply to it.
    if ((flags & kGfxCreateClientOnly) != 0)
    {
        client->MakeClientOnly();
        return client;
    }
    // The client's destructor copes with a missing real device, so a failed back end needs only
    // the device kind reset and the client deleted.
    if (!client->CreateRealDevice(renderer, flags))
    {
        SetGfxDeviceKind(kGfxDeviceKindNone);
        VELMO_DELETE(client, kMemGfxDevice);
        return nullptr;
    }
    // OnClientAttach runs on this thread, so the context is taken from the worker around it. For
    // an unthreaded client both ownership calls return at once.
    client->AcquireThreadOwnership();
    if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(client->GetRealDevice()))
        threadable->OnClientAttach(false);
    client->ReleaseThreadOwnership();
    return client;
}

void InstallGfxDeviceClient() { GetGfxDeviceHooks().createClientDevice = &CreateGfxDeviceClient; }
