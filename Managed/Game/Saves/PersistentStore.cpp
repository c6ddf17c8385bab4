// Bodies of Game.PersistentStore<TShared, TLocal>: the two records, their back-ends and the frame's writes. One body
// serves every reference argument; the exact instance (its type arguments, its own callback method) is read from the
// receiver's class, so any method record may be passed between the store's own bodies.
#include "Managed/Game/Saves/SaveSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/RegistrationRecords.h"

using namespace corvan::vm;
using game::saves::LogError;
using game::saves::LogLine;
using game::saves::LogWarning;

namespace
{
// The store's generic instance class: the receiver's class or its nearest ancestor that is a generic instance.
VmClassRecord* InstanceClass(CorvanObject* store)
{
    VmClassRecord* klass = store->klass;
    while (klass != nullptr && klass->generic_class == nullptr)
        klass = klass->parent;
    return klass;
}

System_Type* RecordType(CorvanObject* store, int index)
{
    return game::saves::TypeObjectOf(InstanceClass(store)->generic_class->context.class_inst->type_argv[index]);
}

constexpr int kShared = 0;
constexpr int kLocal = 1;

// A callback of the exact instance's OnSharedTextChanged on this store.
template <typename Store>
System_Action_1_String* SharedTextHandler(Store* store)
{
    VmClassRecord* instance = InstanceClass(&store->object);
    auto* handlerClass = static_cast<VmClassRecord*>(RuntimeGenericContextEntry(instance->rgctx_data, 1));
    auto* method = static_cast<const VmMethodRecord*>(RuntimeGenericContextEntry(instance->rgctx_data, 0));
    auto* handler = reinterpret_cast<System_Action_1_String*>(AllocateManagedObject(handlerClass));
    ConstructDelegate(&handler->object, &store->object, reinterpret_cast<intptr_t>(method));
    return handler;
}

void Merge(CorvanObject* into, CorvanObject* from)
{
    Game_SaveRecord_MergeFrom_Virtual(reinterpret_cast<Game_SaveRecord*>(CodegenNullCheck(into)), from);
}

// The shared text read or arrived: a readable one is merged and the record marked for writing back; an unreadable
// one is kept by the back-end under a key of its own and leaves the record as it is, unmarked, so what the player
// has is never replaced by defaults on the store.
template <typename Store>
void TakeSharedText(Store* receiver, ManagedStringHeader* text)
{
    CorvanObject* record = Game_SaveRecordText_Deserialize(text, RecordType(&receiver->object, kShared), nullptr);
    if (record == nullptr)
    {
        LogError("Save store: the shared record is unreadable; it is kept as a backup and not written over with defaults");
        if (receiver->sharedBackend != nullptr)
            Game_ISaveBackend_Backup_Interface(receiver->sharedBackend, text);
        return;
    }
    Merge(receiver->sharedData, record);
    receiver->sharedDirty = true;
}

// The store that last said it saves nothing (a scene holds one), so it says so once rather than every frame; its
// destruction forgets it, so a store made later in its place is told about too.
const void* s_toldUninitialised = nullptr;
} // namespace

// sharedData = new TShared(); localData = new TLocal(); base();
template <typename TShared, typename TLocal>
void Game_PersistentStore_2_ctor(Game_PersistentStore_2<TShared, TLocal>* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    receiver->sharedData = Game_SaveRecordText_NewRecord(RecordType(&receiver->object, kShared), nullptr);
    receiver->localData = Game_SaveRecordText_NewRecord(RecordType(&receiver->object, kLocal), nullptr);
    VelmoEngine_ZiviDozavadod_ctor(reinterpret_cast<VelmoEngine_ZiviDozavadod*>(receiver), nullptr);
}

// The local record first, then the shared one, then the subscription to outside changes. A null back-end raises the
// null-reference error before the store counts as initialised.
template <typename TShared, typename TLocal>
void Game_PersistentStore_2_Init(Game_PersistentStore_2<TShared, TLocal>* receiver, CorvanObject* shared, CorvanObject* local, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    LogLine("Save store: reading the saved records");
    receiver->sharedBackend = shared;
    receiver->localBackend = local;
    if (local == nullptr || shared == nullptr)
        RaiseNullReferenceException();
    ManagedStringHeader* localText = Game_ISaveBackend_Load_Interface(local);
    CorvanObject* localRecord = Game_SaveRecordText_Deserialize(localText, RecordType(&receiver->object, kLocal), nullptr);
    if (localRecord == nullptr)
    {
        LogError("Save store: the local record is unreadable; it is kept as a backup and not written over with defaults");
        Game_ISaveBackend_Backup_Interface(local, localText);
    }
    else
        Merge(receiver->localData, localRecord);

    TakeSharedText(receiver, Game_ISaveBackend_Load_Interface(shared));

    System_Action_1_String* handler = SharedTextHandler(receiver);
    auto* subscribed = reinterpret_cast<System_Delegate*>(Game_ISaveBackend_get_externalChange_Interface(shared));
    Game_ISaveBackend_set_externalChange_Interface(
        shared, reinterpret_cast<System_Action_1_String*>(System_Delegate_Combine(subscribed, reinterpret_cast<System_Delegate*>(handler), nullptr)));
    receiver->initialized = true;
}

template <typename TShared, typename TLocal>
void Game_PersistentStore_2_MarkSharedDirty(Game_PersistentStore_2<TShared, TLocal>* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->sharedDirty = true;
}

template <typename TShared, typename TLocal>
void Game_PersistentStore_2_MarkLocalDirty(Game_PersistentStore_2<TShared, TLocal>* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->localDirty = true;
}

// The local record on the frame after it changed; the shared one once more than a second has passed since its last
// write. Nothing dirty: nothing allocated.
template <typename TShared, typename TLocal>
void Game_PersistentStore_2_Update(Game_PersistentStore_2<TShared, TLocal>* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    if (!receiver->initialized)
    {
        if (s_toldUninitialised != receiver)
            LogWarning("Save store: not initialised, nothing is saved");
        s_toldUninitialised = receiver;
        return;
    }
    if (receiver->localDirty)
        Game_PersistentStore_2_SaveLocal<TShared, TLocal>(receiver, nullptr);
    if (receiver->sharedDirty && VelmoEngine_Time_get_realtimeSinceStartup(nullptr) - receiver->lastSharedSave > 1.0f)
        Game_PersistentStore_2_SaveShared<TShared, TLocal>(receiver, nullptr);
}

// What is still unwritten is written now (the one-second wait would otherwise lose the last changes of a run), then
// the outside-change callback is removed. Before Init there is no back-end and nothing to do.
template <typename TShared, typename TLocal>
void Game_PersistentStore_2_OnDestroy(Game_PersistentStore_2<TShared, TLocal>* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    if (s_toldUninitialised == receiver)
        s_toldUninitialised = nullptr;
    if (receiver->sharedBackend == nullptr)
        return;
    if (receiver->initialized)
    {
        if (receiver->localDirty)
            Game_PersistentStore_2_SaveLocal<TShared, TLocal>(receiver, nullptr);
        if (receiver->sharedDirty)
            Game_PersistentStore_2_SaveShared<TShared, TLocal>(receiver, nullptr);
    }
    auto* subscribed = reinterpret_cast<System_Delegate*>(Game_ISaveBackend_get_externalChange_Interface(receiver->sharedBackend));
    auto* handler = reinterpret_cast<System_Delegate*>(SharedTextHandler(receiver));
    Game_ISaveBackend_set_externalChange_Interface(receiver->sharedBackend,
                                                   reinterpret_cast<System_Action_1_String*>(System_Delegate_Remove(subscribed, handler, nullptr)));
}

template <typename TShared, typename TLocal>
void Game_PersistentStore_2_OnSharedTextChanged(Game_PersistentStore_2<TShared, TLocal>* receiver, ManagedStringHeader* text, const VmMethodRecord*)
{
    TakeSharedText(CodegenNullCheck(receiver), text);
}

// The flags are cleared before the listeners hear of the write, so a failing listener does not make the record be
// written again every frame.
template <typename TShared, typename TLocal>
void Game_PersistentStore_2_SaveShared(Game_PersistentStore_2<TShared, TLocal>* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    Game_ISaveBackend_Save_Interface(CodegenNullCheck(receiver->sharedBackend), Game_SaveRecordText_Serialize(receiver->sharedData, nullptr));
    receiver->sharedDirty = false;
    receiver->lastSharedSave = VelmoEngine_Time_get_realtimeSinceStartup(nullptr);
    Game_PersistentStore_2_RaiseChanged<TShared, TLocal>(receiver, nullptr);
}

template <typename TShared, typename TLocal>
void Game_PersistentStore_2_SaveLocal(Game_PersistentStore_2<TShared, TLocal>* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    Game_ISaveBackend_Save_Interface(CodegenNullCheck(receiver->localBackend), Game_SaveRecordText_Serialize(receiver->localData, nullptr));
    receiver->localDirty = false;
    Game_PersistentStore_2_RaiseChanged<TShared, TLocal>(receiver, nullptr);
}

template <typename TShared, typename TLocal>
void Game_PersistentStore_2_RaiseChanged(Game_PersistentStore_2<TShared, TLocal>* receiver, const VmMethodRecord*)
{
    LogLine("Save store: a record was written");
    if (CodegenNullCheck(receiver)->m_changed != nullptr)
        System_Action_Invoke(receiver->m_changed, nullptr);
}

template <typename TShared, typename TLocal>
System_Action* Game_PersistentStore_2_get_changed(Game_PersistentStore_2<TShared, TLocal>* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->m_changed;
}

template <typename TShared, typename TLocal>
void Game_PersistentStore_2_set_changed(Game_PersistentStore_2<TShared, TLocal>* receiver, System_Action* value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_changed = value;
}

CORVAN_ENTRY_POINTS_Game_PersistentStore_2
