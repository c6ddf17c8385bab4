#include "Libraries/libcorvan/icalls/mscorlib/System.Threading/Mutex.h"

#include "Libraries/libcorvan/icalls/UnsupportedCall.h"
#include "Libraries/libcorvan/os/OsHandle.h"
#include "Libraries/libcorvan/utils/LeakCheckerHints.h"

namespace corvan::icalls::mscorlib::System::Threading
{
namespace
{
constexpr const char* kSource = "libcorvan/icalls/mscorlib/System.Threading/Mutex";
}

os::MutexHandle* Mutex::CreateMutex_internal(bool initiallyOwned, ManagedStringHeader* name, bool* created)
{
    if (created != nullptr)
        *created = true;
    if (name != nullptr)
        RaiseUnsupportedInternalCall(kSource, __LINE__, "Mutex::CreateMutex_internal", "Named mutexes are not supported", true);
    auto* handle = new os::MutexHandle(new os::OsMutex(initiallyOwned));
    // Held by the managed wait handle until it is closed or finalized.
    utils::HeldByCollectorMemory(handle);
    return handle;
}

bool Mutex::Unlock(os::Handle* handle)
{
    // The class library reports a release by a thread that does not own the mutex, so the answer must be true only
    // when the mutex was held.
    auto* mutex = dynamic_cast<os::MutexHandle*>(handle);
    return mutex != nullptr && mutex->Get()->Unlock();
}
} // namespace corvan::icalls::mscorlib::System::Threading
