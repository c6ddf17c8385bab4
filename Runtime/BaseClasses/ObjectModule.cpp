#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/NativeClassList.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectEventList.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace
{
bool s_ObjectModelInitialized = false;

// The object model's own classes bind their records from static initialisers of their files.
// Naming the records here keeps those files in every program that brings the object model up,
// also one that only ever makes these classes by ClassID (a scene reader), and the check below
// tells when a binding went missing all the same.
void CheckObjectModelClassesBound()
{
    struct OwnClass
    {
        int32_t classID;
        const TypeRecord* record;
    };
    const OwnClass ownClasses[] = {
        {1, GameObject::GetTypeRecordStatic()},
        {2, Velmo::Component::GetTypeRecordStatic()},
        {4, Transform::GetTypeRecordStatic()},
        {8, Behaviour::GetTypeRecordStatic()},
        {3, LevelGameManager::GetTypeRecordStatic()},
        {6, GlobalGameManager::GetTypeRecordStatic()},
        {9, GameManager::GetTypeRecordStatic()},
        {78, TagManager::GetTypeRecordStatic()},
        {130, NamedObject::GetTypeRecordStatic()},
        {150, PreloadData::GetTypeRecordStatic()},
        {224, UI::RectTransform::GetTypeRecordStatic()},
    };
    for (const OwnClass& own : ownClasses)
        if (FindTypeByClassID(own.classID) != own.record)
            VELMO_LOG_ERROR_FORMAT("ClassID %d was registered without its class's own record: objects of it cannot be made.", own.classID);
}
}  // namespace

void InitializeObjectModule()
{
    if (TypeRegistry::Get() != nullptr)
        return;
    TypeRegistry::Create();
    CreateEventManager();
    Object::RegisterClass(*TypeRegistry::Get());
    CreateInstanceIdMap();
}

void CleanupObjectModule()
{
    DestroyInstanceIdMap();
    DestroyEventManager();
    TypeRegistry::Destroy();
}

void InitializeObjectModuleCallback(void*)
{
    InitializeObjectModule();
}

void CleanupObjectModuleCallback(void*)
{
    CleanupObjectModule();
}

void InitializeObjectModel()
{
    if (s_ObjectModelInitialized)
        return;
    InitializeObjectModule();
    TypeRegistry& registry = *TypeRegistry::Get();
    RegisterNativeClassList();
    registry.InitializeRuntimeTypeIndices();
    CheckObjectModelClassesBound();

    // The keys are numbered before the class callbacks register handlers by key index; the table
    // is built once every class has registered its handlers.
    MessageHandlerTable& messages = MessageHandlerTableInstance();
    messages.Setup(&registry, Object::GetTypeRecordStatic());
    registry.CallInitializeCallbacks();
    messages.Build();
    ManagerTypesByName();
    s_ObjectModelInitialized = true;
}

void CleanupObjectModel()
{
    if (!s_ObjectModelInitialized)
        return;
    s_ObjectModelInitialized = false;
    ClearGameManagerSlots();
    if (TypeRegistry* registry = TypeRegistry::Get())
        registry->CallCleanupCallbacks();
    MessageHandlerTableInstance().Clear();
    CleanupObjectModule();
}

bool IsObjectModelInitialized()
{
    return s_ObjectModelInitialized;
}
