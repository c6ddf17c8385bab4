/*
 * Runs the project's start-up methods in groups, by phase. Initialising the class registers
 * RunLoadMethodsForSceneLoadMode with the scene load mode callback, which fetches the manager from
 * its slot and runs the "before" groups through RunLoadMethods. RunGroup turns each number in a
 * group into an assembly, namespace, class and method name and hands them to the
 * invokeStartupMethod hook; without that hook no method runs.
 */
#include "Runtime/Player/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Player/GameManagerAccess.h"
#include "Runtime/Player/PlayerCoreHooks.h"

VELMO_DEFINE_NATIVE_CLASS(RuntimeInitializeOnLoadManager, 300, &ProduceNativeObject<RuntimeInitializeOnLoadManager>,
                          &RuntimeInitializeOnLoadManager::InitializeClass, nullptr, &RuntimeInitializeOnLoadManager::CleanupClass)

RuntimeInitializeOnLoadManager::RuntimeInitializeOnLoadManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
}

template<class TransferFunction>
void RuntimeInitializeOnLoadManager::Transfer(TransferFunction& transfer)
{
    VELMO_TRANSFER(m_AssemblyNames);
    VELMO_TRANSFER(m_NamespaceNames);
    transfer.Align();
    VELMO_TRANSFER(m_ClassInfos);
    transfer.Align();
    VELMO_TRANSFER(m_ClassMethodInfos);
    transfer.Align();
    VELMO_TRANSFER(m_BeforeVelmoMethodExecutionOrders);
    VELMO_TRANSFER(m_AfterVelmoMethodExecutionOrders);
    VELMO_TRANSFER(m_BeforeMethodExecutionOrders);
    VELMO_TRANSFER(m_AfterMethodExecutionOrders);
    transfer.Align();
    transfer.Align();
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(RuntimeInitializeOnLoadManager)

void RuntimeInitializeOnLoadManager::InitializeClass()
{
    // Keeps a repeated class initialisation from registering the callback twice.
    if (!GetEngineCallbacks().sceneLoadMode.IsRegistered(&RunLoadMethodsForSceneLoadMode))
        GetEngineCallbacks().sceneLoadMode.Register(&RunLoadMethodsForSceneLoadMode);
}

void RuntimeInitializeOnLoadManager::CleanupClass()
{
    GetEngineCallbacks().sceneLoadMode.Unregister(&RunLoadMethodsForSceneLoadMode);
}

namespace
{
template<class T>
const T* At(const dynamic_array<T>& list, int32_t index)
{
    // A negative index or one past the end gives null, which RunGroup treats as a broken link.
    return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[index] : nullptr;
}

void RunGroup(const RuntimeInitializeOnLoadManager& manager, const dynamic_array<int32_t>& group)
{
    // A method may load data that replaces the manager's lists, so the group is walked as a copy.
    dynamic_array<int32_t> order(group);
    auto invoke = GetPlayerCoreHooks().invokeStartupMethod;
    for (int32_t index : order)
    {
        // Looked up afresh for each number, since the method before may have replaced the lists.
        // Number 3 picks method 3; if its class index is 1, class 1 supplies the assembly and
        // namespace indices.
        const RuntimeInitializeClassMethodInfo* method = At(manager.m_ClassMethodInfos, index);
        const RuntimeInitializeClassInfo* info = method != nullptr ? At(manager.m_ClassInfos, method->m_ClassIndex) : nullptr;
        const core::string* assembly = info != nullptr ? At(manager.m_AssemblyNames, info->m_AssemblyNameIndex) : nullptr;
        const core::string* nameSpace = info != nullptr ? At(manager.m_NamespaceNames, info->m_NamespaceIndex) : nullptr;
        // A missing method or class also leaves these names null, so past this test info and
        // method can be used. A broken entry is skipped and the rest still run.
        if (assembly == nullptr || nameSpace == nullptr || invoke == nullptr)
            continue;
        invoke(assembly->c_str(), nameSpace->c_str(), info->m_ClassName.c_str(), method->m_MethodName.c_str());
    }
}
}

void RunLoadMethods(RuntimeInitializeOnLoadManager& manager, int phase)
{
    if (phase == 1)
    {
        // The first group runs to its end before the second is copied, so the second sees lists
        // its methods may have changed.
        RunGroup(manager, manager.m_BeforeVelmoMethodExecutionOrders);
        RunGroup(manager, manager.m_BeforeMethodExecutionOrders);
    }
    else
    {
        // Any phase other than 1 runs the "after" groups.
        RunGroup(manager, manager.m_AfterVelmoMethodExecutionOrders);
        RunGroup(manager, manager.m_AfterMethodExecutionOrders);
    }
}

void RunLoadMethodsForSceneLoadMode(int loadMode)
{
    if (loadMode != 2 && loadMode != 4)
        return;
    Object* manager = GameManagerInSlot(kRuntimeInitializeOnLoadManagerSlot);
    // An empty slot or an object of another class means that nothing runs.
    if (manager != nullptr && manager->Is<RuntimeInitializeOnLoadManager>())
        RunLoadMethods(*static_cast<RuntimeInitializeOnLoadManager*>(manager), 1);
}
