/*
 * Reads one command id after another from the active stream and runs the handler for it, either on
 * a dedicated thread or in the loop of PlayDisplayList. The active stream is the main queue at
 * depth 0 and the innermost list's playback reader above that: starting a list pushes a reader,
 * and its end command pops it. Gpu program requests come in beside the stream, through a linked
 * list under a mutex. The real device must be set before the thread starts, and Run goes on until
 * a quit command has been read.
 */
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include <cstdio>
#include <cstdlib>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"

using namespace GfxCommandStream;

GfxDeviceWorker::GfxDeviceWorker(int maxDisplayListDepth, ThreadedStreamBuffer* mainQueue)
    : m_ActiveStream(mainQueue), m_MainQueue(mainQueue), m_MaxDisplayListDepth(maxDisplayListDepth)
{
    // Both arrays are indexed by nesting level, so slot 0 belongs to a list called from the main
    // queue and slot 1 to a list called from that one.
    m_PlaybackReaders = static_cast<ThreadedStreamBuffer**>(VELMO_MALLOC(kMemGfxThread, sizeof(ThreadedStreamBuffer*) * size_t(maxDisplayListDepth)));
    m_PlayingLists = static_cast<ThreadedDisplayList**>(VELMO_MALLOC(kMemGfxThread, sizeof(ThreadedDisplayList*) * size_t(maxDisplayListDepth)));
    for (int i = 0; i < maxDisplayListDepth; ++i)
    {
        m_PlaybackReaders[i] = VELMO_NEW(ThreadedStreamBuffer, kMemGfxThread)();
        m_PlayingLists[i] = nullptr;
    }
}

GfxDeviceWorker::~GfxDeviceWorker()
{
    if (m_Thread != nullptr)
    {
        // ThreadMain uses m_RealDevice until it returns, so the thread is waited for before the
        // device is taken over and destroyed.
        m_Thread->WaitForExit(kThreadWaitRequestQuit);
        VELMO_DELETE(m_Thread, kMemGfxThread);
        m_Thread = nullptr;
    }
    if (m_RealDevice != nullptr)
    {
        // The device is destroyed where its context is current: the worker thread handed it back on exit.
        m_RealDevice->AcquireThreadOwnership();
        SetApiThread();
        GfxDevice* real = m_RealDevice;
        m_RealDevice = nullptr;
        if (IsRegisteredApiGfxDevice(real))
            DestroyApiGfxDevice();
        else
            VELMO_DELETE(real, real->GetMemoryLabel());
    }
    for (int i = 0; i < m_MaxDisplayListDepth; ++i)
        VELMO_DELETE(m_PlaybackReaders[i], kMemGfxThread);
    VELMO_FREE(kMemGfxThread, m_PlaybackReaders);
    VELMO_FREE(kMemGfxThread, m_PlayingLists);
}

// A failed start deletes the thread object again, so HasThread() also tells whether starting
// worked.
bool GfxDeviceWorker::StartThread()
{
    m_Thread = VELMO_NEW(NativeThread, kMemGfxThread)();
    m_Thread->SetName("VelmoGfxDeviceWorker");
    if (!m_Thread->Start(&GfxDeviceWorker::ThreadMain, this, kThreadStackSize, GetThreadProcessor()))
    {
        VELMO_DELETE(m_Thread, kMemGfxThread);
        m_Thread = nullptr;
        return false;
    }
    m_Thread->ChangePriority(GetThreadPriority());
    return true;
}

void* GfxDeviceWorker::ThreadMain(void* argument)
{
    GfxDeviceWorker* worker = static_cast<GfxDeviceWorker*>(argument);
    worker->m_RealDevice->AcquireThreadOwnership();
    SetApiThread();
    if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(worker->m_RealDevice))
        threadable->OnClientAttach(true);
    worker->Run();
    // Hand the context back so the destroying thread can take it.
    worker->m_RealDevice->ReleaseThreadOwnership();
    return nullptr;
}

void GfxDeviceWorker::Run()
{
    // The mode is asked once, before any list has replaced the main queue as active stream.
    const bool ring = m_ActiveStream->GetMode() == ThreadedStreamBuffer::kModeThreaded;
    int sinceCommit = 0;
    while (!m_Quit)
    {
        RunCommand(*m_ActiveStream);
        // Commands inside display lists count too: the 128th command commits and the count
        // restarts at 0.
        if (ring && ++sinceCommit == kCommitInterval)
        {
            m_ActiveStream->CommitRead();
            sinceCommit = 0;
        }
    }
}

void GfxDeviceWorker::ReportUnhandledCommand(int32_t previousCommand, int32_t command)
{
    VELMO_LOG_ERROR_FORMAT("Gfx command not handled: %d (Last command: %d)", command, previousCommand);
}

void GfxDeviceWorker::RunCommand(ThreadedStreamBuffer& stream)
{
    const int32_t id = Read<int32_t>(stream);
    if (!RunKnownCommand(stream, id))
    {
        ReportUnhandledCommand(m_LastCommand, id);
        // Commands carry no length, so nothing after an unknown one can be read as what it is.
        char message[160];
        std::snprintf(message, sizeof(message), "Gfx command not handled: %d (Last command: %d); the graphics worker cannot read on and stops.", id,
                      m_LastCommand);
        std::fprintf(stderr, "%s\n", message);
        ReportLogMessage(message, 0, __FILE__, __LINE__, kLogModeFatal, 0);
        std::abort();
    }
    // Set after the handler has returned, so the error above can still name the command before the
    // unknown one.
    m_LastCommand = id;
}

// The result points to the caller's own memory, into the stream or to m_Scratch, depending on the
// branch. A scratch result holds until the next block is read or FreeScratch runs, so handlers use
// it at once.
const void* GfxDeviceWorker::ReadDataBlock(ThreadedStreamBuffer& stream, size_t size, bool byPointer)
{
    if (byPointer)
    {
        const void* pointer = ReadPointer(stream);
        stream.CommitRead();
        return pointer;
    }
    if (size == 0 || m_DisplayListDepth >= 1)
    {
        stream.CommitRead();
        const void* bytes = ReadBytes(stream, size);
        stream.CommitRead();
        return bytes;
    }
    if (m_Scratch.capacity() < size)
        m_Scratch.reserve(size);
    m_Scratch.resize_uninitialized(size);
    stream.ReadChunked(m_Scratch.data(), size, 4, kStreamChunk);
    return m_Scratch.data();
}

// The job is linked, not copied: its owner must keep it alive until done is signalled.
void GfxDeviceWorker::PushGpuProgramJob(GpuProgramJob& job)
{
    Mutex::AutoLock lock(m_JobMutex);
    job.next = nullptr;
    if (m_JobTail != nullptr)
        m_JobTail->next = &job;
    else
        m_JobHead = &job;
    m_JobTail = &job;
}

void GfxDeviceWorker::ProcessGpuProgramJobs()
{
    for (;;)
    {
        // The lock covers just the unlinking, so other threads can push while a program is being
        // created. The source needs at least one char, since its last one is left out of the
        // length: 10 chars go on as 9.
        GpuProgramJob* job;
        {
            Mutex::AutoLock lock(m_JobMutex);
            job = m_JobHead;
            if (job == nullptr)
                return;
            m_JobHead = job->next;
            if (m_JobHead == nullptr)
                m_JobTail = nullptr;
        }
        *job->result = m_RealDevice->CreateGpuProgram(job->programType, job->source.data(), job->source.size() - 1, job->output);
        // Signalled last, as the owner may destroy the job once it wakes.
        job->done.Signal();
    }
}

// Display lists.

void GfxDeviceWorker::BeginPlaying(ThreadedDisplayList& list)
{
    ThreadedStreamBuffer& reader = *m_PlaybackReaders[m_DisplayListDepth];
    reader.CreateReadOnly(list.GetCommands(), list.GetCommandsSize());
    m_PlayingLists[m_DisplayListDepth] = &list;
    m_ActiveStream = &reader;
    ++m_DisplayListDepth;
}

void GfxDeviceWorker::EndPlaying(ThreadedStreamBuffer& stream)
{
    (void)stream;
    --m_DisplayListDepth;
    ThreadedDisplayList* list = m_PlayingLists[m_DisplayListDepth];
    m_PlayingLists[m_DisplayListDepth] = nullptr;
    // The reader looks into the list's commands, so it lets go before Release can free them.
    m_PlaybackReaders[m_DisplayListDepth]->ResetToEmpty();
    m_ActiveStream = m_DisplayListDepth > 0 ? m_PlaybackReaders[m_DisplayListDepth - 1] : m_MainQueue;
    if (list != nullptr)
        list->Release();
    m_ActiveStream->CommitRead();
}

void GfxDeviceWorker::PlayDisplayList(ThreadedDisplayList& list)
{
    if (m_DisplayListDepth >= m_MaxDisplayListDepth)
    {
        VELMO_LOG_ERROR_FORMAT("Display list call refused: %d lists are already being played.", m_DisplayListDepth);
        return;
    }
    list.AddRef();
    const int outer = m_DisplayListDepth;
    ThreadedStreamBuffer* previous = m_ActiveStream;
    BeginPlaying(list);
    // Nested lists raise the depth further; started at depth 0, the loop ends when the outermost
    // list brings it back to 0.
    while (m_DisplayListDepth > outer)
        RunCommand(*m_ActiveStream);
    m_ActiveStream = previous;
}
