// What every binding of the game's native plug-ins does the same way: when a native call is made at all (the
// platform codes), how strings cross (UTF-8 copies freed in argument order once the call and any record copy-back
// are over; native results are malloc'd copies the binding frees), how an entry point is found (by name among the
// program's own symbols, as the device links its plug-ins statically), how a static event's handler list changes
// under concurrent callers (compare-and-exchange loop) and how an event is raised in the guarded form (a handler
// whose target is gone is skipped and logged). Bodies of the share, iCloud, rating, locale and notification
// bindings include this header; the platform code tests may force is in NativePlugins.cpp.
#pragma once

#include "Game.gen.h"

#include "Libraries/libcorvan/icalls/mscorlib/System.Threading/Atomic.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Marshalling.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/PInvoke.h"

#include <atomic>
#include <cstdint>
#include <dlfcn.h>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace game::shell::plugins
{
// The codes the engine reports on the phone and the tablet (8) and the second code of the same device family (31).
inline constexpr int32_t kPhonePlatform = 8;
inline constexpr int32_t kPhoneFamilyPlatform = 31;

// The code the bindings go by: the engine's, unless a test forced another (0: ask the engine).
void ForcePlatformForTests(int32_t platform);
int32_t ForcedPlatform();

inline int32_t PluginPlatform()
{
    const int32_t forced = ForcedPlatform();
    return forced != 0 ? forced : static_cast<int32_t>(VelmoEngine_Application_get_platform(nullptr));
}
// The iCloud binding calls native code on both codes of the device family, the rating binding on 8 only; the share
// binding asks nothing.
inline bool IsCloudPlatform(int32_t platform) { return platform == kPhonePlatform || platform == kPhoneFamilyPlatform; }
inline bool IsRatingPlatform(int32_t platform) { return platform == kPhonePlatform; }
inline bool OnCloudPlatform() { return IsCloudPlatform(PluginPlatform()); }
inline bool OnRatingPlatform() { return IsRatingPlatform(PluginPlatform()); }
// The locale facade answers with the device's locale on the device family's codes, with fixed texts elsewhere.
inline bool OnLocalePlatform() { return IsCloudPlatform(PluginPlatform()); }
// Whether the program links a plug-in's entry point, asked without calling it (and without the exception a
// `NativeEntry` call raises when it is missing): code that can do without the plug-in chooses its way once.
inline bool ProgramHasEntry(const char* name) { return dlsym(RTLD_DEFAULT, name) != nullptr; }

// A native entry point found by name among the program's symbols on its first call, then kept. A program that does
// not link the plug-in raises the runtime's EntryPointNotFoundException at that call (nothing is kept, so a later
// call looks again).
template <typename Signature>
class NativeEntry;

template <typename Result, typename... Args>
class NativeEntry<Result(Args...)>
{
public:
    explicit constexpr NativeEntry(const char* name) : m_Name(name) {}

    Result operator()(Args... args) const { return Resolve()(args...); }

private:
    using Function = Result (*)(Args...);
    Function Resolve() const
    {
        if (void* known = m_Address.load(std::memory_order_acquire))
            return reinterpret_cast<Function>(known);
        static constexpr char kProgram[] = "__InternalDynamic";
        const corvan::vm::PInvokeArguments arguments{kProgram, sizeof(kProgram) - 1, m_Name, std::strlen(m_Name), 0, 0, 0, true};
        void* found = corvan::vm::ResolvePInvokeEntry(arguments);
        m_Address.store(found, std::memory_order_release);
        return reinterpret_cast<Function>(found);
    }

    const char* m_Name;
    mutable std::atomic<void*> m_Address{nullptr};
};

// The UTF-8 copies of one call: each string argument converted in argument order (null stays null), then the
// fields of any native record the call took; all are freed in the order they were made when the scope ends, which is
// after the call and after the record was copied back into its managed form.
class Utf8Copies
{
public:
    using FreeFunction = void (*)(void*);
    explicit Utf8Copies(FreeFunction release = &corvan::vm::FreeMarshalBlock) : m_Release(release) {}
    Utf8Copies(std::initializer_list<ManagedStringHeader*> strings, FreeFunction release = &corvan::vm::FreeMarshalBlock)
        : m_Release(release)
    {
        for (ManagedStringHeader* string : strings)
            Add(string);
    }
    Utf8Copies(const Utf8Copies&) = delete;
    Utf8Copies& operator=(const Utf8Copies&) = delete;
    ~Utf8Copies()
    {
        for (char* block : m_Blocks)
            m_Release(block);
    }

    char* Add(ManagedStringHeader* string)
    {
        m_Blocks.push_back(corvan::vm::StringToNewUtf8Block(string));
        return m_Blocks.back();
    }
    // The copy of the argument at `index`, in the order added.
    char* operator[](size_t index) const { return m_Blocks[index]; }

    // A native record's string fields: each is freed with the others and set to null at once, so the record holds
    // no pointer to a freed block afterwards.
    void FreeRecordFields(std::initializer_list<char**> fields)
    {
        for (char** field : fields)
        {
            m_Release(*field);
            *field = nullptr;
        }
    }

private:
    FreeFunction m_Release;
    std::vector<char*> m_Blocks;
};

// A native string result as a managed string (null for null); the native copy is freed here, whatever the allocator
// that made it (malloc and strdup included).
inline ManagedStringHeader* TakeNativeString(char* text, Utf8Copies::FreeFunction release = &corvan::vm::FreeMarshalBlock)
{
    ManagedStringHeader* result = corvan::vm::ManagedStringFromUtf8OrNull(text);
    release(text);
    return result;
}

// A native bool crosses as a 32-bit integer; anything but 0 is true.
inline bool NativeBool(int32_t value) { return value != 0; }

// Adding and removing a static event's handler: the new list is built from the current one and stored only when
// the field still holds that one; otherwise the step is made again over what another thread stored meanwhile.
template <typename Delegate>
void AddHandler(Delegate** field, Delegate* handler)
{
    auto** slot = reinterpret_cast<CorvanObject**>(field);
    CorvanObject* current = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
    for (;;)
    {
        auto* combined = reinterpret_cast<CorvanObject*>(System_Delegate_Combine(
            reinterpret_cast<System_Delegate*>(current), reinterpret_cast<System_Delegate*>(handler), nullptr));
        CorvanObject* seen = corvan::icalls::mscorlib::System::Threading::AtomicCompareExchangeObject(slot, combined, current);
        if (seen == current)
            return;
        current = seen;
    }
}

template <typename Delegate>
void RemoveHandler(Delegate** field, Delegate* handler)
{
    auto** slot = reinterpret_cast<CorvanObject**>(field);
    CorvanObject* current = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
    for (;;)
    {
        auto* removed = reinterpret_cast<CorvanObject*>(System_Delegate_Remove(
            reinterpret_cast<System_Delegate*>(current), reinterpret_cast<System_Delegate*>(handler), nullptr));
        CorvanObject* seen = corvan::icalls::mscorlib::System::Threading::AtomicCompareExchangeObject(slot, removed, current);
        if (seen == current)
            return;
        current = seen;
    }
}

// The entries of a handler list in the order they run (oldest first).
inline std::vector<System_MulticastDelegate*> HandlersInOrder(System_MulticastDelegate* chain)
{
    std::vector<System_MulticastDelegate*> entries;
    for (System_MulticastDelegate* entry = chain; entry != nullptr; entry = entry->m_previous)
        entries.push_back(entry);
    return std::vector<System_MulticastDelegate*>(entries.rbegin(), entries.rend());
}

// "Class.Method" of a handler, for the skip line.
inline std::string HandlerName(const System_MulticastDelegate* entry)
{
    const auto* method = reinterpret_cast<const VmMethodRecord*>(entry->m_method);
    if (method == nullptr)
        return "<unknown>";
    std::string name = method->declaring_class != nullptr ? std::string(method->declaring_class->name) + "." : std::string();
    return name + method->name;
}

// The guarded raise over a list of argument-less handlers: a handler on a static method runs; one whose target
// exists (and, for an engine object, `engineObject`'s class, is not destroyed) runs; any other is skipped with an
// error naming its method. A handler that runs is invoked alone, so one skipped entry stops nothing after it.
inline void RaiseGuarded(System_Action* chain, VmClassRecord* engineObject)
{
    if (chain == nullptr)
        return;
    for (System_MulticastDelegate* entry : HandlersInOrder(corvan::vm::AsBase<System_MulticastDelegate>(chain)))
    {
        const auto* method = reinterpret_cast<const VmMethodRecord*>(entry->m_method);
        const bool isStatic = method != nullptr && !corvan::vm::MethodIsInstance(method);
        bool alive = isStatic;
        if (!isStatic && entry->m_target != nullptr)
        {
            CorvanObject* engineTarget = corvan::vm::IsInstanceOfClass(entry->m_target, engineObject);
            alive = engineTarget == nullptr ||
                    VelmoEngine_Object_op_Implicit(reinterpret_cast<VelmoEngine_Object*>(engineTarget), nullptr);
        }
        if (!alive)
        {
            const std::string line = "Event handler skipped, its target is gone: " + HandlerName(entry);
            VelmoEngine_Debug_LogErrorMessage(&corvan::vm::NewStringFromUtf8(line.c_str())->object, nullptr);
            continue;
        }
        // Alone: a copy without the older entries, so Invoke runs this handler only.
        auto* single = reinterpret_cast<System_Action*>(corvan::vm::AllocateManagedObject(entry->object.klass));
        auto* copy = corvan::vm::AsBase<System_MulticastDelegate>(single);
        copy->m_methodCode = entry->m_methodCode;
        copy->m_invoker = entry->m_invoker;
        copy->m_target = entry->m_target;
        copy->m_method = entry->m_method;
        copy->m_previous = nullptr;
        System_Action_Invoke(single, nullptr);
    }
}
} // namespace game::shell::plugins
