/*
 * Makes the process's one domain record on first request, fills it with managed objects and writes
 * fields of those objects by name. GetRootDomain publishes the record through an atomic pointer;
 * CreateDomainObjects, SetDomainFriendlyName and MakeDefaultContext fill it in afterwards.
 * MakeDefaultContext copies the id that CreateDomainObjects sets, so it has to run second. Fields
 * are found by name at run time, and a class without the named instance field is silently left as
 * it is. The current context belongs to the managed thread, not to the record.
 */
#include "Libraries/libcorvan/vm/Domain.h"

#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/utils/LeakCheckerHints.h"
#include "Libraries/libcorvan/utils/MemoryHooks.h"
#include "Libraries/libcorvan/utils/PathNames.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Image.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/ManagedThread.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace corvan::vm
{
namespace
{
// Null until the first request and again after ForgetRootDomain. The release store pairs with the
// acquire loads, so a thread that sees the pointer also sees the memory behind it.
std::atomic<DomainRecord*> s_RootDomain{nullptr};

os::OsLock& DomainLock()
{
    // A function-local static is built on first use, so the lock is ready even for a caller that
    // runs during static initialisation.
    static os::OsLock lock;
    return lock;
}

VmClassRecord* ContextClass()
{
    const ImageRecord* corlib = CoreClasses().corlib;
    return corlib == nullptr ? nullptr : ImageClassFromName(corlib, "System.Runtime.Remoting.Contexts", "Context");
}

// Copies exactly sizeof(value) bytes and checks no type, so the argument must have the field's own
// width: a pointer for m_domain, an int32_t for m_contextId.
template <typename Value>
void StoreField(CorvanObject* object, const char* fieldName, Value value)
{
    if (void* address = ObjectFieldAddress(object, fieldName))
        memcpy(address, &value, sizeof(value));
}
} // namespace

void* ObjectFieldAddress(CorvanObject* object, const char* fieldName)
{
    if (object == nullptr)
        return nullptr;
    const VmFieldRecord* field = ClassFieldByName(object->klass, fieldName);
    // Offsets count from the start of the object, header included, so an instance field cannot lie
    // inside the header. With a 16-byte header, offset 16 is the first one accepted and offset 8
    // gives null.
    if (field == nullptr || FieldIsStatic(field) || field->offset < static_cast<int32_t>(sizeof(CorvanObject)))
        return nullptr;
    return reinterpret_cast<uint8_t*>(object) + field->offset;
}

DomainRecord* GetRootDomain()
{
    if (DomainRecord* domain = s_RootDomain.load(std::memory_order_acquire))
        return domain;
    os::OsLock::AutoLock lock(DomainLock());
    // Another thread may have made the record while this one waited for the lock. The lock already
    // orders the two threads, so a relaxed load is enough.
    if (DomainRecord* domain = s_RootDomain.load(std::memory_order_relaxed))
        return domain;
    // The first to ask may be a native thread that has not attached yet (a callback's attach scope, a pool thread,
    // an embedder looking up the domain to attach to).
    gc::ThreadRegistrationScope registered;
    // Fixed memory: the record holds the domain's objects, and the collector must see them as roots.
    auto* domain = static_cast<DomainRecord*>(gc::AllocateFixed(sizeof(DomainRecord)));
    // Nothing is stored on failure, so the next request tries the allocation again.
    if (domain == nullptr)
    {
        fprintf(stderr, "The root domain cannot be made: out of memory.\n");
        return nullptr;
    }
    s_RootDomain.store(domain, std::memory_order_release);
    return domain;
}

void ForgetRootDomain()
{
    os::OsLock::AutoLock lock(DomainLock());
    // Taking the pointer out first means a second call finds null and returns, and a later
    // GetRootDomain starts a fresh record.
    DomainRecord* domain = s_RootDomain.exchange(nullptr, std::memory_order_acq_rel);
    if (domain == nullptr)
        return;
    // The name goes first because its only pointer lives in the record freed next.
    utils::HookFree(domain->friendly_name);
    gc::FreeFixed(domain);
}

bool CreateDomainObjects(DomainRecord* domain)
{
    VmClassRecord* setupClass = CoreClasses().appdomain_setup_class;
    VmClassRecord* domainClass = CoreClasses().appdomain_class;
    // Tested before anything is written, so a false result leaves the record as it was.
    if (domain == nullptr || setupClass == nullptr || domainClass == nullptr)
    {
        fprintf(stderr, "The root domain cannot be made: the core library lacks System.AppDomain or "
                        "System.AppDomainSetup.\n");
        return false;
    }
    EnsureClassInitialized(setupClass);
    EnsureClassInitialized(domainClass);
    domain->setup = AllocateManagedObjectCore(setupClass);
    domain->domain = AllocateManagedObjectCore(domainClass);
    StoreField(domain->domain, "m_domain", domain);
    domain->domain_id = 1;
    return true;
}

// "Games/Demo" gives "Demo" and "Demo" stays as it is; a name ending in '/' gives an empty string,
// as null does.
std::string FriendlyNameOfDomain(const char* domainName)
{
    if (domainName == nullptr)
        return std::string();
    const char* slash = strrchr(domainName, '/');
    return slash == nullptr ? std::string(domainName) : std::string(slash + 1);
}

void SetDomainFriendlyName(DomainRecord* domain, const char* domainName)
{
    if (domain == nullptr)
        return;
    // Copied before the old name is freed, so the record's own friendly_name may be passed in.
    char* copy = utils::CopyCString(FriendlyNameOfDomain(domainName).c_str());
    // The record lives in fixed collector memory until the domain is forgotten at shutdown.
    utils::HeldByCollectorMemory(copy);
    utils::HookFree(domain->friendly_name);
    domain->friendly_name = copy;
}

CorvanObject* MakeDefaultContext(DomainRecord* domain)
{
    VmClassRecord* contextClass = ContextClass();
    if (domain == nullptr || contextClass == nullptr)
    {
        fprintf(stderr, "The domain has no context: the core library lacks "
                        "System.Runtime.Remoting.Contexts.Context.\n");
        return nullptr;
    }
    EnsureClassInitialized(contextClass);
    CorvanObject* context = AllocateManagedObject(contextClass);
    StoreField(context, "m_domainId", domain->domain_id);
    StoreField(context, "m_contextId", int32_t{0});
    // A repeated call replaces the record's context; a thread that already holds the earlier one
    // keeps it.
    domain->default_context = context;
    return context;
}

CorvanObject* GetCurrentContext()
{
    ManagedThreadObject* thread = GetCurrentManagedThread();
    return thread == nullptr ? nullptr : thread->current_context;
}

void SetCurrentContext(CorvanObject* context)
{
    // Without an attached thread there is nowhere to keep the context, and the call does nothing.
    if (ManagedThreadObject* thread = GetCurrentManagedThread())
        thread->current_context = context;
}

// "/opt/demo/main.exe" gives "/opt/demo" and "main.exe.config". A null path is treated as an empty
// one.
ApplicationConfigurationNames ApplicationConfigurationNamesOf(const char* path)
{
    const std::string text = path == nullptr ? std::string() : std::string(path);
    return {utils::DirectoryName(text), utils::LastPathComponent(text) + ".config"};
}

void SetApplicationConfiguration(const char* path)
{
    // Reads the pointer directly so that this call never creates the domain. A path given before
    // CreateDomainObjects has made the setup object is dropped, not remembered.
    DomainRecord* domain = s_RootDomain.load(std::memory_order_acquire);
    if (domain == nullptr || domain->setup == nullptr)
        return;
    const ApplicationConfigurationNames names = ApplicationConfigurationNamesOf(path);
    StoreField(domain->setup, "m_applicationBase", NewStringFromUtf8(names.applicationBase.c_str()));
    StoreField(domain->setup, "m_configurationFile", NewStringFromUtf8(names.configurationFile.c_str()));
}
} // namespace corvan::vm
