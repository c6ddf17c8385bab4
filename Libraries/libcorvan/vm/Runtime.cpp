/*
 * Brings the subsystems up in a fixed order and takes them down through one shared routine,
 * TearDown, which is told the last stage reached. The atomic state admits one start-up or shutdown
 * at a time: InitializeRuntime claims it with a compare-exchange, a failure sets it back to not
 * initialized, and ShutdownRuntime acts only on an initialized runtime. A failing step passes the
 * stage completed before it, so a new step that needs undoing must fit into both the stage order
 * and TearDown.
 */
#include "Libraries/libcorvan/vm/Runtime.h"

#include "Libraries/libcorvan/gc/FinalizerThread.h"
#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/icalls/System/System.Net.Sockets/SocketOperations.h"
#include "Libraries/libcorvan/os/OsLocale.h"
#include "Libraries/libcorvan/os/OsSocket.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Domain.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/FirstUseStates.h"
#include "Libraries/libcorvan/vm/LastError.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/ManagedThread.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/RegistrationRecords.h"
#include "Libraries/libcorvan/vm/ResourceCaches.h"
#include "Libraries/libcorvan/vm/RuntimeSettings.h"
#include "Libraries/libcorvan/vm/SocketPolling.h"
#include "Libraries/libcorvan/vm/StackTrace.h"
#include "Libraries/libcorvan/vm/StartupCallbacks.h"
#include "Libraries/libcorvan/vm/ThreadPool.h"
#include "Libraries/libcorvan/vm/ThreadStaticData.h"
#include "Libraries/libcorvan/vm/TypeInitializer.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace corvan::vm
{
namespace
{
std::atomic<RuntimeState> s_State{RuntimeState::kNotInitialized};

// How far start-up came, so a failed start-up undoes exactly what it did and a shutdown undoes everything.
enum StartupProgress : int32_t
{
    // TearDown compares these values with >=, so their order must follow the order of the start-up
    // steps. A failure reported as kProgressDomain (7) undoes reflection (5) but leaves the
    // last-error stage (9) alone.
    kProgressNone = 0,
    kProgressLocale,
    kProgressPools,
    kProgressMetadataCache,
    kProgressThreads,
    kProgressReflection,
    kProgressCoreClasses,
    kProgressDomain,
    kProgressOutOfMemoryException,
    kProgressLastError,
    kProgressFinalizerThread,
    kProgressThreadPools,
    kProgressEmptyString,
};

// The order here is not a plain reversal of the stages, and one stage may be undone in several
// places. When the main thread cannot attach, progress is 8: the socket, empty string, finalizer
// and last-error steps are skipped, and all the others run.
void TearDown(int32_t progress)
{
    // The polling thread waits in a poll the abort cannot reach: it is stopped first.
    if (progress >= kProgressThreadPools)
    {
        ShutdownSocketPolling();
        os::OsSocket::Cleanup();
    }
    if (progress >= kProgressThreads)
        AbortAllThreads();
    if (progress >= kProgressEmptyString)
        ReleaseEmptyString();
    if (progress >= kProgressFinalizerThread)
        gc::StopFinalizerThread();
    // The thread stage is undone in three steps: the threads are aborted first, the thread
    // bookkeeping goes once the finalizer thread has stopped, and the thread static data follows
    // after the last-error state.
    if (progress >= kProgressThreads)
        ShutdownManagedThreads();
    if (progress >= kProgressLastError)
        ShutdownLastError();
    if (progress >= kProgressThreads)
        ReleaseThreadStaticData();
    if (progress >= kProgressOutOfMemoryException)
        ReleaseOutOfMemoryException();
    if (progress >= kProgressDomain)
        ForgetRootDomain();
    if (progress >= kProgressReflection)
    {
        // The resource caches are keyed by assembly objects, which go with the reflection caches.
        ClearResourceCaches();
        ShutdownReflection();
    }
    if (progress >= kProgressCoreClasses)
        ClearCoreLibraryClassTable();
    if (progress >= kProgressMetadataCache)
    {
        // An empty set of factories takes the string literal ones out again, because the setter
        // turns null members into defaults.
        SetMetadataRecordFactories(MetadataRecordFactories{});
        ShutdownMetadataCache();
        ForgetTypeInitializerFailures();
    }
    // The records arrive again from the start-up callbacks of the next start-up, and generated code resolves what
    // it uses from them again.
    ClearMetadataRecords();
    // Like the call before it, this does not test the progress: the start-up callbacks run before
    // the metadata cache stage is reached, so even an early failure can leave records behind.
    ClearFirstUseStates();
    if (progress >= kProgressPools)
        ReleaseMetadataPools();
    if (progress >= kProgressLocale)
        os::OsLocale::Uninitialize();
}

// Prints the reason, undoes the stages and only then resets the state; with the store first,
// another thread could begin a start-up while this one is still being undone. The result is false
// in all cases, so a caller can return it directly.
bool FailStartup(int32_t progress, const char* reason)
{
    fprintf(stderr, "The managed runtime cannot start: %s\n", reason);
    TearDown(progress);
    s_State.store(RuntimeState::kNotInitialized, std::memory_order_release);
    return false;
}
} // namespace

RuntimeState GetRuntimeState()
{
    return s_State.load(std::memory_order_acquire);
}

bool InitializeRuntime(const char* domainName, const char* runtimeVersion)
{
    (void)runtimeVersion;
    // Two states allow a start but the exchange takes one expected value, so the current state is
    // loaded and tested first. A thread that loses the race between load and exchange fails in the
    // exchange and gets the same message.
    RuntimeState expected = s_State.load(std::memory_order_acquire);
    if ((expected != RuntimeState::kNotInitialized && expected != RuntimeState::kShutDown) ||
        !s_State.compare_exchange_strong(expected, RuntimeState::kInitializing, std::memory_order_acq_rel))
    {
        fprintf(stderr, "The managed runtime cannot start: it is already running.\n");
        return false;
    }

    os::OsLocale::Initialize();
    if (!InitializeMetadataPools())
        return FailStartup(kProgressLocale, "the metadata pools could not be created.");
    SetFrameworkVersion("2.0");
    // The callbacks hand over the registration records, so they must run before the digest check
    // below reads the code registration. If none was handed over, that check is skipped.
    RunStartupCallbacks();
    // The cache says on stderr what is wrong with the file.
    if (!InitializeMetadataCache())
        return FailStartup(kProgressPools, "the metadata file \"global-metadata.dat\" could not be used.");
    // The file and the code must come from one metagen run: indexes in one point into the tables of the other.
    if (const CodeRegistration* code = GetCodeRegistration();
        code != nullptr && code->inputs_digest != MetadataInputsDigest())
    {
        char message[256];
        snprintf(message, sizeof(message),
                 "the metadata file \"global-metadata.dat\" comes from another metagen run than the program's code "
                 "(file digest %016llx, code digest %016llx); rebuild both together.",
                 static_cast<unsigned long long>(MetadataInputsDigest()),
                 static_cast<unsigned long long>(code->inputs_digest));
        return FailStartup(kProgressMetadataCache, message);
    }
    // The collector has no stage in StartupProgress, since TearDown does not take it down.
    gc::Initialize();
    // One install for both: the setter resets every member left null to its default.
    SetMetadataRecordFactories(WithStringLiteralFactories(MetadataRecordFactories{}));
    InitializeManagedThreads();
    InitializeReflection();
    if (!FillCoreLibraryClassTable())
        return FailStartup(kProgressReflection, "the core library \"mscorlib.dll\" is not among the assemblies.");
    FinishMetadataCacheInit();
    if (CoreClasses().string_class == nullptr)
        return FailStartup(kProgressCoreClasses, "the core library declares no System.String.");
    EnsureClassInitialized(CoreClasses().string_class);

    DomainRecord* domain = GetRootDomain();
    if (domain == nullptr)
        return FailStartup(kProgressCoreClasses, "the root domain could not be made.");
    // The core classes exist, so the exception that out-of-memory raises can be made before any object is.
    if (!PrepareOutOfMemoryException())
        return FailStartup(kProgressDomain, "the out-of-memory exception could not be made.");
    if (AttachThread(nullptr) == nullptr)
        return FailStartup(kProgressOutOfMemoryException, "the main thread could not attach.");
    // The domain record has existed since GetRootDomain; its objects are made here, once the
    // thread is attached and out-of-memory can be raised. Attaching has no stage of its own, as
    // kProgressThreads already covers the threads in TearDown, so this failure reports the same
    // stage as the one before.
    if (!CreateDomainObjects(domain))
        return FailStartup(kProgressOutOfMemoryException, "the root domain could not be made.");
    SetDomainFriendlyName(domain, domainName);
    InitializeLastError();
    InstallObjectFinalizer();
    if (!gc::StartFinalizerThread())
        return FailStartup(kProgressLastError, "the \"GC Finalizer\" thread could not be started.");
    SetMethodCodeTableFromRegistration();
    // Sockets are cleaned up under kProgressThreadPools. That works because no step between here
    // and InitializeThreadPools can make start-up fail.
    os::OsSocket::Startup();
    InitializeThreadPools();
    icalls::System::Net::Sockets::InstallSocketOperationHooks();
    if (!CreateEmptyString())
        return FailStartup(kProgressThreadPools, "the empty string could not be made.");
    // The last argument, 1, replaces a value already present in the process environment.
    setenv("MONO_REFLECTION_SERIALIZER", "yes", 1);
    setenv("MONO_XMLSERIALIZER_THS", "no", 1);
    SetCurrentContext(MakeDefaultContext(domain));

    // Stored last, with release order: a thread that reads kInitialized through GetRuntimeState
    // also sees what start-up wrote.
    s_State.store(RuntimeState::kInitialized, std::memory_order_release);
    return true;
}

void ShutdownRuntime()
{
    // Of several concurrent callers one wins the exchange; the others return at once, without
    // waiting for the teardown to finish.
    RuntimeState expected = RuntimeState::kInitialized;
    if (!s_State.compare_exchange_strong(expected, RuntimeState::kShuttingDown, std::memory_order_acq_rel))
        return;
    // The highest stage, so no test in TearDown skips its step.
    TearDown(kProgressEmptyString);
    s_State.store(RuntimeState::kShutDown, std::memory_order_release);
}
} // namespace corvan::vm
