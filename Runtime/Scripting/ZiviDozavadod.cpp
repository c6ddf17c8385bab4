#include "Runtime/Scripting/ZiviDozavadod.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectStructureChanges.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectNameTransfer.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PersistentObjectHooks.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptCoroutines.h"
#include "Runtime/Scripting/ScriptMethodCalls.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingMethodSearch.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ZiviDozavadodPropertyBinding.h"
#include "Runtime/Serialize/FormerNameTable.h"
#include "Runtime/Scripting/ManagedFields/TransferManagedObjectFields.h"
#include "Runtime/Serialize/TransferField.h"

VELMO_DEFINE_NATIVE_CLASS(ZiviDozavadod, 114, &ProduceNativeObject<ZiviDozavadod>, &ZiviDozavadod::InitializeClass,
                          nullptr, &ZiviDozavadod::CleanupClass)

namespace
{
bool IsUsableScriptType(int32_t type)
{
    return type == kScriptTypeBehaviour || type == kScriptTypeScriptableObject;
}

// The script object under the id when it is registered, never loaded; null for anything else.
MonoScript* LoadedScript(int32_t instanceID)
{
    Object* object = instanceID != 0 ? InstanceIDToObjectLocked(instanceID, kInstanceIDLookupLocked) : nullptr;
    return object != nullptr && object->Is<MonoScript>() ? static_cast<MonoScript*>(object) : nullptr;
}

// A behaviour read on a loading thread resolves its script with the loader's threaded lookup.
MonoScript* ResolveScript(const PPtr<MonoScript>& script)
{
    return static_cast<MonoScript*>(ResolveTyped(script.GetInstanceID(), !CurrentThreadIsMainThread(),
                                                 MonoScript::GetTypeRecordStatic()));
}

core::string JoinQualified(const char* namespaze, const char* name)
{
    core::string result(kMemString);
    if (namespaze != nullptr && namespaze[0] != '\0')
    {
        result += namespaze;
        result += ".";
    }
    result += name != nullptr ? name : "";
    return result;
}

void DeliverMessage(Object* receiver, int messageIndex, MessageData& data)
{
    DeliverEngineMessage(*static_cast<ZiviDozavadod*>(receiver), messageIndex, data);
}

bool SupportsMessage(Object* receiver, int messageIndex, MessageData&)
{
    return HasScriptMessage(*static_cast<ZiviDozavadod*>(receiver), messageIndex);
}
} // namespace

core::string ScriptTypeMessage(int32_t scriptType, const char* className)
{
    const char* format = "";
    switch (scriptType)
    {
    case -7: return core::string("The referenced script on this Behaviour is missing!", kMemString);
    case -6: format = "The class named '%s' is generic. Generic ZiviDozavadods are not supported!"; break;
    case -5: format = "The class named '%s' is an interface. The script can't be an interface!"; break;
    case -4: format = "The class named '%s' is abstract. The script class can't be abstract!"; break;
    case -3: format = "The class named '%s' does not exist!"; break;
    case -2: format = "The class named '%s' is not derived from ZiviDozavadod or ScriptableObject!"; break;
    case -1: format = "The class named '%s' is not yet initialized!"; break;
    default: return core::string(kMemString);
    }
    return FormatString(format, className);
}

ZiviDozavadod::ZiviDozavadod(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_ScriptCache(nullptr), m_Methods(nullptr), m_MethodCount(0), m_AwakeCalled(0), m_StartCalled(0),
      m_UseGUILayout(1), m_IsDestroying(0), m_GUILayer(1), m_Name(kMemString)
{
    m_UpdateNode.owner = m_FixedUpdateNode.owner = m_LateUpdateNode.owner = this;
    m_GUINode.owner = m_RenderObjectNode.owner = this;
}

ZiviDozavadod::~ZiviDozavadod()
{
    // Objects freed without their release step (never registered) must not stay linked or keep the cache.
    UnlinkAllNodes();
    StopAllCoroutines(*this);
    m_Coroutines.Clear();
    DestroyAudioFilter();
    if (m_ScriptCache != nullptr)
        ReleaseMonoScriptCache(m_ScriptCache);
    ReleaseGUIControlIds();
}

void ZiviDozavadod::InitializeClass()
{
    MessageHandlerTableInstance().RegisterDefaultHandler(GetTypeRecordStatic(), &DeliverMessage, &SupportsMessage);
    RegisterRenamedField("GUISkin", "customStyles", "m_CustomStyles");
    RegisterRenamedField("ZiviDozavadod", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
    CreateScriptBehaviourPropertyBinding();
}

void ZiviDozavadod::CleanupClass()
{
    DestroyScriptBehaviourPropertyBinding();
}

void ZiviDozavadod::ReleaseBeforeDestroy()
{
    UnlinkAllNodes();
    // A camera must never keep a destroyed behaviour among its effects, whatever path the destruction took.
    UnregisterImageFilter();
    StopAllCoroutines(*this);
    // Before the methods go: the mixer may be in the filter's callback until the unit is released.
    DestroyAudioFilter();
    m_Methods = nullptr;
    m_MethodCount = 0;
    if (m_ScriptCache != nullptr)
    {
        ReleaseMonoScriptCache(m_ScriptCache);
        m_ScriptCache = nullptr;
    }
    g_GameObjectStructureChanges.Note();
    Behaviour::ReleaseBeforeDestroy();
}

void ZiviDozavadod::UnlinkAllNodes()
{
    m_UpdateNode.Unlink();
    m_FixedUpdateNode.Unlink();
    m_LateUpdateNode.Unlink();
    m_GUINode.Unlink();
    m_RenderObjectNode.Unlink();
}

const char* ZiviDozavadod::GetObjectName() const
{
    return GetGameObject() != nullptr ? GetGameObject()->GetObjectName() : m_Name.c_str();
}

void ZiviDozavadod::SetObjectName(const char* name)
{
    if (GetGameObject() != nullptr)
        GetGameObject()->SetObjectName(name);
    else
        m_Name = name != nullptr ? name : "";
}

ScriptingObjectPtr ZiviDozavadod::WeakInstance() const
{
    return ManagedHandleTarget(GetManagedObjectHandle());
}

bool ZiviDozavadod::IsInstanceAlive(ScriptingObjectPtr instance) const
{
    return instance != nullptr && ScriptingObjectToNative(instance) == this;
}

// Assignment --------------------------------------------------------------------------------------------------------

bool ZiviDozavadod::CanAssignScript(const PPtr<MonoScript>& script) const
{
    MonoScript* asset = ResolveScript(script);
    if (asset == nullptr)
        return true;
    const int32_t type = asset->ScriptType();
    if (GetGameObject() == nullptr)
    {
        if (m_Script.GetInstanceID() == 0)
            return true;
        if (ScriptType() == kScriptTypeScriptableObject)
            return type != kScriptTypeBehaviour;
    }
    return type != kScriptTypeScriptableObject;
}

void ZiviDozavadod::SetScript(const PPtr<MonoScript>& script, ScriptingObjectPtr object)
{
    if (script.GetInstanceID() == m_Script.GetInstanceID())
    {
        ReportMissingScript();
        return;
    }
    // A refused script leaves the asset's own cache alone: other behaviours and CreateInstance by name still
    // need it.
    m_Script = CanAssignScript(script) ? script : PPtr<MonoScript>();
    MonoScript* asset = ResolveScript(m_Script);
    RebuildInstance(asset != nullptr ? asset->ScriptClass() : nullptr, object);
    ReportMissingScript();
}

void ZiviDozavadod::ReportMissingScript() const
{
    if (!IsPlayingFlag() || (m_ScriptCache != nullptr && m_ScriptCache->scriptClass != nullptr))
        return;
    const char* name = GetGameObject() != nullptr ? GetGameObject()->GetObjectName() : "<null>";
    const core::string text = FormatString("The referenced script on this Behaviour (Game Object '%s') is missing!", name);
    ReportLogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
}

void ZiviDozavadod::RebuildInstance(ScriptingClassPtr klass, ScriptingObjectPtr object)
{
    const bool wasInLists = IsAddedToManager();
    if (wasInLists)
        LeaveUpdateLists();
    CreateManagedInstance(klass, object, ResolveScript(m_Script));
    // The game object gathered its tracked messages when this behaviour joined it, before the instance existed; a
    // script added at run time would otherwise stay unknown as a receiver ("OnWillRenderObject") until the next
    // component change. Loaded objects gather theirs in their game object's PostLoad.
    if (GetGameObject() != nullptr && CurrentThreadIsMainThread())
        GetGameObject()->RefreshSupportedMessages();
    if (wasInLists)
        EnterUpdateLists();
}

void ZiviDozavadod::ReleaseInstance()
{
    g_GameObjectStructureChanges.Note();
    ClearDirectCalls();
    if (HasInstance())
        BindManagedWrapper(nullptr);
    m_Methods = nullptr;
    m_MethodCount = 0;
    if (m_ScriptCache != nullptr)
    {
        ReleaseMonoScriptCache(m_ScriptCache);
        m_ScriptCache = nullptr;
    }
}

void ZiviDozavadod::CreateManagedInstance(ScriptingClassPtr klass, ScriptingObjectPtr object, MonoScript* script)
{
    // The loader makes instances on its own thread: the collector must know it before anything is allocated.
    ScriptingThreadAttach(ScriptingDomain());
    ReleaseInstance();
    // A script read in the same load may not have looked its class up yet.
    if (script != nullptr && script->ScriptCache() == nullptr)
        script->RebuildScriptCache();
    if (script != nullptr)
        m_ScriptCache = AcquireMonoScriptCache(script->ScriptClass(), script->GetExecutionOrder(), this);
    else
        m_ScriptCache = AcquireMonoScriptCache(klass, 0, this);

    const int32_t type = m_ScriptCache->scriptType;
    if (!IsUsableScriptType(type))
    {
        if (IsPlayingFlag())
        {
            core::string name = QualifiedScriptClassName();
            if (name.empty())
                name = "Unknown";
            const core::string text = ScriptTypeMessage(type, name.c_str());
            ReportLogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        }
        return;
    }
    m_Methods = m_ScriptCache->methods.data();
    m_MethodCount = static_cast<uint32_t>(m_ScriptCache->methods.size());
    if (object != nullptr)
    {
        ScriptingBindWrapper(object, this);
        return;
    }
    ScriptingObjectPtr made = ScriptingObjectNew(m_ScriptCache->scriptClass);
    if (made == nullptr)
    {
        if (IsPlayingFlag())
        {
            const core::string text =
                FormatString("The script behaviour '%s' could not be instantiated!", QualifiedScriptClassName().c_str());
            ReportLogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        }
        return;
    }
    if (ScriptingBindWrapper(made, this) != made)
        return;
    ScriptingObjectPtr exception = nullptr;
    EmbedApiRunDefaultConstructorWithException(made, &exception);
    if (exception != nullptr)
        LogManagedException(exception, GetInstanceID(), nullptr);
}

void ZiviDozavadod::CreateForScriptClass(ScriptingClassPtr klass, ScriptingObjectPtr object)
{
    if (klass == nullptr)
    {
        ReportMissingScript();
        return;
    }
    const MonoManager* manager = MonoManagerInstanceIfLoaded();
    MonoScript* script = manager != nullptr ? FindScriptByClass(manager->Scripts(), klass) : nullptr;
    if (script != nullptr)
    {
        const MonoScriptCache* cache = script->ScriptCache();
        if (cache != nullptr && IsUsableScriptType(cache->scriptType) && cache->scriptClass != nullptr)
        {
            SetScript(PPtr<MonoScript>(script), object);
            return;
        }
        const char* className = ScriptingClassName(klass);
        if (cache != nullptr && cache->scriptType == kScriptTypeAbstract)
            ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "Can not create instance of abstract class '%s'.",
                                   className);
        else if (cache == nullptr || cache->scriptType < 0)
            ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__,
                                   "Instance of %s couldn't be created. The the script class needs to derive from "
                                   "ScriptableObject.",
                                   className);
        else
            ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__,
                                   "Instance of %s couldn't be created. All script needs to successfully compile first!",
                                   className);
    }
    RebuildInstance(klass, object);
}

void ZiviDozavadod::CopyScriptFrom(const ZiviDozavadod& source)
{
    if (ResolveScript(source.m_Script) != nullptr)
        SetScript(source.m_Script, nullptr);
    else
        CreateForScriptClass(source.ScriptClass(), nullptr);
}

void ZiviDozavadod::InitializeNew(bool awake)
{
    RestoreDefaults();
    Reset();
    if (awake)
        PostLoad(4);
}

void ZiviDozavadod::Reset()
{
    if (IsPlayingFlag())
        return;
    CallMethodByName(*this, "Reset");
}

// Names -------------------------------------------------------------------------------------------------------------

core::string ZiviDozavadod::ScriptClassNameForDisplay() const
{
    if (const MonoScript* script = LoadedScript(m_Script.GetInstanceID()))
        return script->GetClassName();
    if (ScriptingClassPtr klass = ScriptClass())
        return core::string(ScriptingClassName(klass), kMemString);
    return core::string(kMemString);
}

core::string ZiviDozavadod::QualifiedScriptClassName() const
{
    if (const MonoScript* script = LoadedScript(m_Script.GetInstanceID()))
        return script->QualifiedClassName();
    if (ScriptingClassPtr klass = ScriptClass())
        return JoinQualified(ScriptingClassNamespace(klass), ScriptingClassName(klass));
    return core::string(kMemString);
}

// Stored form -------------------------------------------------------------------------------------------------------

template<class TransferFunction>
void ZiviDozavadod::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    PPtr<MonoScript> script = m_Script;
    TransferField(transfer, "m_Script", script, 0);
    if constexpr (TransferFunction::kRemapsReferences)
    {
        if (transfer.IsWritingBack() && script != m_Script)
            SetScript(script, nullptr);
        if (ScriptingObjectPtr instance = Instance())
            TransferManagedObjectFields(transfer, instance, ScriptClass(), m_ScriptCache);
        return;
    }
    TransferObjectName(transfer, m_Name);
    if constexpr (TransferFunction::kIsReading)
    {
        // A loading thread's lookup of a script stored later in a file not loaded yet (a scene's reference into
        // a shared file reaching a prefab) produces it unread, without its class names: it is read first, or the
        // behaviour would get no class and skip its stored fields.
        if ((transfer.GetFlags() & kTransferThreadedReferenceResolution) != 0)
            ReadReferencedObjectNow(script.GetInstanceID());
        SetScript(script, nullptr);
    }
    // A behaviour stored where its script had no instance (a writer without the managed runtime) ends after its
    // name: its fields keep the values the class gives them.
    if constexpr (TransferFunction::kIsReading && !TransferFunction::kReadsByName)
        if (transfer.GetReader().GetBytesLeft() == 0)
            return;
    // The stored tree describes the native part only: readers compare it with the tree of an object that has no
    // instance yet (one type entry per native class), and read the managed fields in their stream form when it
    // matches.
    if constexpr (!TransferFunction::kGeneratesTypeTree)
        if (ScriptingObjectPtr instance = Instance())
        {
            // Fields read in place (as the game object's list and activity are): readers that trust a behaviour's
            // fields while the structure count stands (the UI layout's votes taken ahead) see them change.
            if constexpr (TransferFunction::kIsReading)
                g_GameObjectStructureChanges.Note();
            TransferManagedObjectFields(transfer, instance, ScriptClass(), m_ScriptCache);
        }
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(ZiviDozavadod)
