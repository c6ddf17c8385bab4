// RuntimeInitializeOnLoadManager: the game manager listing the managed static methods that run
// around the first scene load, before it (phase 1) and after it.
#pragma once
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/TransferField.h"

struct RuntimeInitializeClassInfo
{
    int32_t m_AssemblyNameIndex = 0;
    int32_t m_NamespaceIndex = 0;
    core::string m_ClassName;
    int32_t m_NumOfMethods = 0;
    int32_t m_MethodIndex = 0;
    bool m_IsVelmoClass = false;

    static const char* GetTypeString() { return "ClassInfo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(m_AssemblyNameIndex);
        VELMO_TRANSFER(m_NamespaceIndex);
        transfer.Align();
        VELMO_TRANSFER(m_ClassName);
        transfer.Align();
        VELMO_TRANSFER(m_NumOfMethods);
        VELMO_TRANSFER(m_MethodIndex);
        transfer.Align();
        VELMO_TRANSFER(m_IsVelmoClass);
        transfer.Align();
    }
};

struct RuntimeInitializeClassMethodInfo
{
    int32_t m_ClassIndex = 0;
    core::string m_MethodName;
    int32_t m_OrderNumber = 0;

    static const char* GetTypeString() { return "ClassMethodInfo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(m_ClassIndex);
        VELMO_TRANSFER(m_MethodName);
        transfer.Align();
        VELMO_TRANSFER(m_OrderNumber);
        transfer.Align();
    }
};

class RuntimeInitializeOnLoadManager : public GlobalGameManager
{
    VELMO_NATIVE_CLASS(RuntimeInitializeOnLoadManager)
public:
    RuntimeInitializeOnLoadManager(MemoryLabel label, ObjectCreationMode mode);
    const char* GetObjectName() const override { return "RuntimeInitializeOnLoadManager"; }
    VELMO_DECLARE_OBJECT_TRANSFERS

    // Registers the scene-load callback that runs the "before" methods for load modes 2 and 4.
    static void InitializeClass();
    static void CleanupClass();

    dynamic_array<core::string> m_AssemblyNames;
    dynamic_array<core::string> m_NamespaceNames;
    dynamic_array<RuntimeInitializeClassInfo> m_ClassInfos;
    dynamic_array<RuntimeInitializeClassMethodInfo> m_ClassMethodInfos;
    dynamic_array<int32_t> m_BeforeVelmoMethodExecutionOrders;
    dynamic_array<int32_t> m_AfterVelmoMethodExecutionOrders;
    dynamic_array<int32_t> m_BeforeMethodExecutionOrders;
    dynamic_array<int32_t> m_AfterMethodExecutionOrders;
};

// Phase 1 runs the two "before" groups, any other phase the two "after" groups. Indices that lie
// outside their lists are skipped.
void RunLoadMethods(RuntimeInitializeOnLoadManager& manager, int phase);
// The scene-load callback: load modes 2 and 4 run phase 1 on the manager in slot 18.
void RunLoadMethodsForSceneLoadMode(int loadMode);
