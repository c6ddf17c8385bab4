// A scripting double for the playables core: classes with a parent chain and named methods, instances that record
// every callback with the frame data they got, and exceptions thrown as a C++ type the tests catch.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>
#include "Runtime/Animation/Director/PlayableScriptHost.h"

// The host casts each ScriptClass straight back to this type without a check, so a pointer to
// anything else must not be passed to it.
struct FakeClass
{
    std::string name;
    FakeClass* parent = nullptr;
    bool generic = false;
    // Names declared on this class alone. FindMethod does not look at the parent, so finding an
    // inherited method takes a walk up through ParentOf.
    std::set<std::string> methods;
};

struct FakeInstance
{
    FakeClass* klass;
    std::string name;
};

// Calls made without a frame leave data at its defaults, and playerData stays null unless the
// callback came through CallWithPlayerData.
struct RecordedCall
{
    std::string instance;
    std::string method;
    FrameData data{};
    void* playerData = nullptr;
    PlayableHandle handle{};
};

struct ManagedException : std::runtime_error
{
    // Holds the exception's class name, while what() returns the message, so a test can check the
    // two separately.
    std::string kind;
    ManagedException(std::string k, const char* message) : std::runtime_error(message), kind(std::move(k)) {}
};

class RecordingScriptHost final : public PlayableScriptHost
{
public:
    // The core classes have no parent links among themselves. A walk up from a class made with the
    // default parent reaches behaviour and then null.
    FakeClass playable{"Playable", nullptr, false, {}};
    FakeClass behaviour{"PlayableBehaviour", nullptr, false, {}};
    FakeClass output{"PlayableOutput", nullptr, false, {}};
    FakeClass scriptOutput{"ScriptPlayableOutput", nullptr, false, {}};
    FakeClass animationOutput{"AnimationPlayableOutput", nullptr, false, {}};
    FakeClass audioClip{"AudioClipPlayable", nullptr, false, {}};
    FakeClass audioMixer{"AudioMixerPlayable", nullptr, false, {}};
    FakeClass audioOutput{"AudioPlayableOutput", nullptr, false, {}};
    std::vector<RecordedCall> calls;
    // Counted by class name, so two classes with the same name share one count.
    std::map<std::string, int> lookups;
    // Rises with each HoldStrong and falls when a handle with an object is released. Zero after
    // teardown means each held object was let go.
    int held = 0;
    // Runs inside every callback (a behaviour that acts on the graph).
    std::function<void(const RecordedCall&)> onCall;

    // The host is global, and the destructor sets it to null instead of restoring an earlier one,
    // so two of these must not overlap in lifetime.
    RecordingScriptHost() { SetPlayableScriptHost(this); }
    ~RecordingScriptHost() { SetPlayableScriptHost(nullptr); }

    // A class below PlayableBehaviour with these callbacks.
    FakeClass& MakeBehaviourClass(const std::string& name, std::set<std::string> methods, FakeClass* parent = nullptr)
    {
        // Each class is allocated on its own, so the returned reference stays valid when the
        // vector grows. The same holds for instances and method names.
        m_Classes.push_back(std::make_unique<FakeClass>());
        FakeClass& c = *m_Classes.back();
        c.name = name;
        c.parent = parent != nullptr ? parent : &behaviour;
        c.methods = std::move(methods);
        return c;
    }
    FakeInstance* MakeInstance(FakeClass& klass, const std::string& name)
    {
        // The host owns the instance until it is destroyed itself. Release only resets a handle,
        // so a test can still read the instance afterwards.
        m_Instances.push_back(std::make_unique<FakeInstance>(FakeInstance{&klass, name}));
        return m_Instances.back().get();
    }
    std::vector<std::string> CallNames() const
    {
        std::vector<std::string> out;
        // An instance "A" that received "OnPlay" gives "A.OnPlay", in the order the calls arrived.
        for (const RecordedCall& c : calls)
            out.push_back(c.instance + "." + c.method);
        return out;
    }

    ScriptClass CoreClass(PlayableCoreClass which) override
    {
        // The order must follow the PlayableCoreClass values, because the enum indexes the table
        // directly. The assert below checks only the number of entries, so reordering the enum
        // means reordering this list by hand.
        FakeClass* table[] = {&playable, &behaviour, &output, &scriptOutput, &animationOutput, &audioClip, &audioMixer, &audioOutput};
        static_assert(sizeof(table) / sizeof(table[0]) == kCoreClassCount);
        return table[which];
    }
    ScriptClass ClassOf(const ManagedObjectHandle& instance) override
    {
        // An empty handle has no class, and null says so without a dereference.
        return instance.cachedWrapper != nullptr ? static_cast<FakeInstance*>(instance.cachedWrapper)->klass : nullptr;
    }
    ScriptClass ParentOf(ScriptClass klass) override { return static_cast<FakeClass*>(klass)->parent; }
    bool IsGeneric(ScriptClass klass) override { return static_cast<FakeClass*>(klass)->generic; }
    ScriptMethod FindMethod(ScriptClass klass, const char* name) override
    {
        FakeClass* c = static_cast<FakeClass*>(klass);
        // Counted before the name is checked, so misses count too. A search that climbs three
        // classes adds one to each of them.
        ++lookups[c->name];
        // A method is named by its class and name, so the recorded call shows where it was found.
        if (c->methods.count(name) == 0)
            return nullptr;
        // The address of this string is the ScriptMethod that Record casts back to read the name.
        // Each successful lookup makes a new one, so two lookups of one method give different
        // pointers.
        m_Methods.push_back(std::make_unique<std::string>(name));
        return m_Methods.back().get();
    }
    ManagedObjectHandle HoldStrong(void* object) override
    {
        ++held;
        ManagedObjectHandle h;
        // The same number for every handle. Only cachedWrapper tells objects apart, and ClassOf,
        // TargetOf and Record all read that.
        h.gcHandle = 1;
        h.kind = ManagedObjectHandle::kKindStrongCached;
        h.cachedWrapper = object;
        return h;
    }
    ManagedObjectHandle NewInstance(ScriptClass klass) override
    {
        // The instance takes its class's name, so its recorded calls read as class and method.
        return HoldStrong(MakeInstance(*static_cast<FakeClass*>(klass), static_cast<FakeClass*>(klass)->name));
    }
    void* TargetOf(const ManagedObjectHandle& handle) override { return handle.cachedWrapper; }
    void Release(ManagedObjectHandle& handle) override
    {
        // The handle is emptied afterwards, so releasing it a second time finds no object and does
        // not lower the count again.
        if (handle.cachedWrapper != nullptr)
            --held;
        handle = ManagedObjectHandle();
    }
    void Call(const ManagedObjectHandle& instance, ScriptMethod method, const PlayableHandle& handle) override
    {
        Record(instance, method, FrameData{}, nullptr, handle);
    }
    void CallWithFrame(const ManagedObjectHandle& instance, ScriptMethod method, const PlayableHandle& handle,
                       const FrameData& data) override
    {
        Record(instance, method, data, nullptr, handle);
    }
    void CallWithPlayerData(const ManagedObjectHandle& instance, ScriptMethod method, const PlayableHandle& handle,
                            const FrameData& data, void* playerData) override
    {
        Record(instance, method, data, playerData, handle);
    }
    [[noreturn]] void RaiseArgumentException(const char* message) override { throw ManagedException("ArgumentException", message); }
    [[noreturn]] void RaiseInvalidOperationException(const char* message) override
    {
        throw ManagedException("InvalidOperationException", message);
    }

private:
    void Record(const ManagedObjectHandle& instance, ScriptMethod method, const FrameData& data, void* playerData,
                const PlayableHandle& handle)
    {
        // Needs a handle with an object and a method that FindMethod returned, since both are
        // dereferenced unchecked.
        RecordedCall call{static_cast<FakeInstance*>(instance.cachedWrapper)->name, *static_cast<std::string*>(method),
                          data, playerData, handle};
        // Stored before onCall runs, so the hook finds its own call already in the list. The hook
        // gets the local copy, because a nested callback may grow the vector and move its
        // elements.
        calls.push_back(call);
        if (onCall)
            onCall(call);
    }

    std::vector<std::unique_ptr<FakeClass>> m_Classes;
    std::vector<std::unique_ptr<FakeInstance>> m_Instances;
    std::vector<std::unique_ptr<std::string>> m_Methods;
};
