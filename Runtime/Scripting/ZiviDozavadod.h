// ZiviDozavadod: the native class behind every script object. It binds one engine object to one instance of the
// managed class its MonoScript names: on a game object a script component that runs Awake .. OnDestroy through
// the update lists, without one a scriptable object. The managed instance is the object's wrapper; the class's
// shared MonoScriptCache holds the methods the engine calls by slot. ClassID 114.
#pragma once
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptCoroutineList.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

class MonoScript;
class AudioCustomFilter;
namespace AudioKit
{
class DSP;
}

class ZiviDozavadod : public Behaviour
{
    VELMO_NATIVE_CLASS(ZiviDozavadod)
public:
    ZiviDozavadod(MemoryLabel label, ObjectCreationMode mode);
    ~ZiviDozavadod() override;

    // The class's set-up: the engine-message handler, the stored field-name changes and the animation binding;
    // the clean-up frees the binding.
    static void InitializeClass();
    static void CleanupClass();

    void ReleaseBeforeDestroy() override;
    void PostLoad(int mode) override;
    bool IsWrapperOwnedByScript() const override { return true; }
    bool ClassFlagQuery() const override { return true; }
    // A new or released wrapper clears the lists' direct calls, which name the old instance.
    void BindManagedWrapper(void* wrapper) override;
    const char* GetObjectName() const override;
    void SetObjectName(const char* name) override;
    // The Behaviour part, "m_Script", "m_Name"; readers then assign the script read.
    VELMO_DECLARE_OBJECT_TRANSFERS

    uint32_t GetSupportedMessages() override;
    void WillDestroyGameObject() override;
    void OnDeactivated(int mode) override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void EnterUpdateLists() override;
    void LeaveUpdateLists() override;

    // Script assignment -----------------------------------------------------------------------------------------
    // Assigns the script (refused kinds leave m_Script 0) and rebuilds the instance; `object` is an instance the
    // managed side made, or null.
    void SetScript(const PPtr<MonoScript>& script, ScriptingObjectPtr object = nullptr);
    PPtr<MonoScript> GetScript() const { return m_Script; }
    // For the loader, which knows the script before the fields are read: the reference only, no instance.
    void SetScriptReference(int32_t scriptInstanceID) { m_Script = PPtr<MonoScript>(scriptInstanceID); }
    bool CanAssignScript(const PPtr<MonoScript>& script) const;
    // Releases the old instance, holds the class's cache and makes (or binds `object` as) the new instance.
    void CreateManagedInstance(ScriptingClassPtr klass, ScriptingObjectPtr object, MonoScript* script);
    // The script that names the class, else the class alone.
    void CreateForScriptClass(ScriptingClassPtr klass, ScriptingObjectPtr object);
    void CopyScriptFrom(const ZiviDozavadod& source);
    // RestoreDefaults and Reset, then with `awake` the post-load of an added object.
    void InitializeNew(bool awake);
    // The script's parameterless "Reset" while the world is not playing.
    void Reset();
    // While playing: the warning of a behaviour without a usable class.
    void ReportMissingScript() const;

    ScriptingClassPtr ScriptClass() const { return m_ScriptCache != nullptr ? m_ScriptCache->scriptClass : nullptr; }
    int32_t ScriptType() const { return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : kScriptTypeUnclassified; }
    const MonoScriptCache* ScriptCache() const { return m_ScriptCache; }
    int32_t ExecutionOrder() const { return m_ScriptCache != nullptr ? m_ScriptCache->executionOrder : 0; }
    // The loaded script's class name, else the cache's class name, else "" (never loads the script).
    core::string ScriptClassNameForDisplay() const;
    // The same with "namespace." before the name when there is a namespace.
    core::string QualifiedScriptClassName() const;

    // The managed instance (null when none) and whether it still refers to this behaviour.
    ScriptingObjectPtr Instance() const
    {
        const ManagedObjectHandle& handle = GetManagedObjectHandle();
        return handle.kind == ManagedObjectHandle::kKindStrongCached ? static_cast<ScriptingObjectPtr>(handle.cachedWrapper)
                                                                     : WeakInstance();
    }
    bool HasInstance() const { return Instance() != nullptr; }
    bool IsInstanceAlive(ScriptingObjectPtr instance) const;
    // The method in a slot of the class's table, null without an instance or an empty slot.
    ScriptingMethodPtr Method(int32_t slot) const
    {
        return static_cast<uint32_t>(slot) < m_MethodCount ? m_Methods[slot].method : nullptr;
    }

    // Life cycle -----------------------------------------------------------------------------------------------
    // Start (and Main) once; the delayed-call queue's callback and the ensure-Start step of the updates.
    void CallStart();
    void CallAwake();
    void CallOnRenderObject();
    // Joins (leaves) the camera of the game object as an image effect when the script has OnRenderImage.
    void RegisterImageFilter();
    void UnregisterImageFilter();
    // The camera's image-effect call: Start first when still due, then OnRenderImage with the textures' wrappers
    // (null for the back buffer).
    void CallOnRenderImage(Object* source, Object* destination);
    // Unload notice: true when the instance is still alive afterwards.
    bool NotifyScriptObjectUnload();
    bool AwakeCalled() const { return m_AwakeCalled != 0; }
    bool StartCalled() const { return m_StartCalled != 0; }
    bool IsDestroying() const { return m_IsDestroying != 0; }
    bool GetUseGUILayout() const { return m_UseGUILayout != 0; }
    void SetUseGUILayout(bool value) { m_UseGUILayout = value ? 1 : 0; }

    // Immediate-mode GUI: OnGUI for the display's current event through the GUI module (false without an instance,
    // an OnGUI method or the module); the displays the class draws on; the control ids its OnGUI calls fill.
    bool DoGUI(int32_t layoutType, int32_t skinMode, int32_t displayIndex) override;
    int32_t GetGUITargetDisplays() const override { return m_GUILayer; }
    bool GetUsesGUILayout() const override { return GetUseGUILayout(); }
    GuiControlIdList* GetGUIControlIdList() override { return m_GUIControlIds; }

    ScriptCoroutineList& Coroutines() { return m_Coroutines; }

    // Audio filter ---------------------------------------------------------------------------------------------
    // The audio module's unit that runs the class's "OnAudioFilterRead". With `create` it is made (through the
    // audio module) for a class that defines the method on an active game object, bypassed unless the behaviour is
    // in its update lists; otherwise only an existing unit. Null without the audio module or while audio is off.
    AudioKit::DSP* GetAudioFilterDSP(bool create);
    AudioCustomFilter* GetAudioCustomFilter() const { return m_AudioCustomFilter; }

private:
    ScriptingObjectPtr WeakInstance() const;
    void RebuildInstance(ScriptingClassPtr klass, ScriptingObjectPtr object);
    void ReleaseInstance();
    // Calls the slot's method on the instance with no arguments; false when there is nothing to call.
    bool CallSlot(int32_t slot, ScriptingObjectPtr instance);
    void CallSlotMaybeCoroutine(int32_t slot, ScriptingObjectPtr instance);
    // The list call of a slot; `node` is the list's node, which takes a direct call once the behaviour started.
    void RunListCall(int32_t slot, BehaviourListNode* node);
    void ClearDirectCalls();
    void UnlinkAllNodes();
    GameObject* ActiveGameObject() const;
    // The unit follows the behaviour: on while in the update lists, bypassed otherwise.
    void SetAudioFilterBypass(bool bypass);
    // Releases the unit (no callback runs afterwards) and drops the filter.
    void DestroyAudioFilter();

    // What a list pass reads comes first, beside the object's own header, so that one behaviour's per-frame call
    // touches as few cache lines as possible.
    // The class's cache, next to the managed handle: with it, the instance, its class and its field lists are read
    // from one or two neighbouring lines of the behaviour (the transfers of the managed fields need all three).
    MonoScriptCache* m_ScriptCache;
    // The cache's table (its size is fixed once built); no table and count 0 without an instance.
    const ScriptingMethodRef* m_Methods;
    uint32_t m_MethodCount;
    uint8_t m_AwakeCalled;
    uint8_t m_StartCalled;
    uint8_t m_UseGUILayout;
    uint8_t m_IsDestroying;
    // The displays OnGUI draws on, bit n = display n.
    int32_t m_GUILayer;
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
    PPtr<MonoScript> m_Script;
    BehaviourListNode m_GUINode;
    BehaviourListNode m_RenderObjectNode;
    ScriptCoroutineList m_Coroutines;
    core::string m_Name;
    AudioCustomFilter* m_AudioCustomFilter = nullptr;
    GuiControlIdList* m_GUIControlIds = nullptr;

    void JoinGUIListeners();
    void ReleaseGUIControlIds();
};

// Texts of the script types that cannot make an instance ("" for the usable ones).
core::string ScriptTypeMessage(int32_t scriptType, const char* className);

// The bridge's side of the object model's scripting hooks (script binding at load, execution order, destroying
// flag, the component-addition checks); installed when the runtime starts.
void InstallScriptBehaviourHooks();
void UninstallScriptBehaviourHooks();

// The update passes' runner (installed with the bridge's hooks): direct entries call their script method without
// the behaviour, the others run the behaviour's own list call.
void RunScriptBehaviourCalls(BehaviourCallArray& calls, size_t end, void (*slowCall)(Behaviour&));

// The OnRenderObject list: the behaviours whose script has the method, while they are in their lists.
BehaviourList& ScriptRenderObjectList();
// Called by a camera once it has drawn: OnRenderObject of every listed behaviour (Start first when due). A
// behaviour that leaves during the walk is not called afterwards; one that joins waits for the next walk.
void CallScriptRenderObjects();
