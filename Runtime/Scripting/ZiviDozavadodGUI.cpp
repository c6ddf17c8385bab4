// A script's OnGUI: the behaviour joins the GUI's listeners when it enters its lists, and each GUI event of a display
// it draws on runs its OnGUI through the GUI module, with the managed GUI pass begun and ended around it.
#include "Runtime/BaseClasses/GUIControlIds.h"
#include "Runtime/BaseClasses/IMGUIInterface.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

namespace
{
// The managed pass set-up and end (GUIUtility's BeginGUI, EndGUI and EndGUIFromException, skipped when the engine's
// assembly lacks them) around OnGUI on the script's instance. Exceptions are logged by the GUI's exception path,
// never end the player.
class ScriptOnGUIBody final : public GuiOnGUIBody
{
public:
    ScriptOnGUIBody(ScriptingObjectPtr instance, ScriptingMethodPtr method, int32_t instanceID)
        : m_Instance(instance), m_Method(method), m_InstanceID(instanceID) {}

    void BeginGUI(int32_t skinMode, int32_t instanceID, int32_t layoutType) override
    {
        ScriptingMethodCall call = PassCall("BeginGUI");
        call.AddInt(skinMode);
        call.AddInt(instanceID);
        call.AddInt(layoutType);
        call.Invoke(nullptr);
    }
    bool Invoke() override
    {
        ScriptingMethodCall call = ScriptingMethodCall::OnObject(m_Instance, m_Method);
        call.logExceptions = false;
        call.endProcessOnException = false;
        call.Invoke(&m_Exception);
        return m_Exception == nullptr;
    }
    bool EndGUIFromException() override
    {
        ScriptingMethodCall call = PassCall("EndGUIFromException");
        if (call.method.method == nullptr)
            return false;
        call.AddObject(m_Exception);
        return call.InvokeReturningBool(nullptr);
    }
    void LogException(int32_t instanceID) override { LogManagedException(m_Exception, instanceID, nullptr); }
    void EndGUI(int32_t layoutType) override
    {
        ScriptingMethodCall call = PassCall("EndGUI");
        call.AddInt(layoutType);
        call.Invoke(nullptr);
    }

private:
    ScriptingMethodCall PassCall(const char* name) const
    {
        ScriptingMethodCall call = ScriptingMethodCall::InAssembly("VelmoEngine.dll", "VelmoEngine", "GUIUtility", name);
        call.endProcessOnException = false;
        call.contextInstanceID = m_InstanceID;
        return call;
    }

    ScriptingObjectPtr m_Instance;
    ScriptingMethodPtr m_Method;
    int32_t m_InstanceID;
    ScriptingObjectPtr m_Exception = nullptr;
};
}  // namespace

void ZiviDozavadod::JoinGUIListeners()
{
    IIMGUI* gui = GetIMGUIInterface();
    if (gui == nullptr)
    {
        ConsolePrintf("OnGUI function detected on ZiviDozavadod, but not called, because IMGUI module is stripped.\n");
        return;
    }
    m_GUILayer = gui->GetGUITargetDisplays(ScriptClass());
    gui->AddGUIListener(m_GUINode);
}

bool ZiviDozavadod::DoGUI(int32_t layoutType, int32_t skinMode, int32_t displayIndex)
{
    ScriptingObjectPtr instance = Instance();
    ScriptingMethodPtr method = Method(kSlotOnGUI);
    IIMGUI* gui = GetIMGUIInterface();
    if (instance == nullptr || method == nullptr || gui == nullptr)
        return false;
    // A GUI event can come before the delayed Start: the script sees Start first, as with its updates.
    if (!StartCalled())
    {
        CallStart();
        if (!IsInstanceAlive(instance))
            return false;
    }
    if (m_GUIControlIds == nullptr)
        m_GUIControlIds = new GuiControlIdList();
    ScriptOnGUIBody body(instance, method, GetInstanceID());
    return gui->CallOnGUI(displayIndex, *m_GUIControlIds, layoutType, skinMode, body, GetInstanceID());
}

void ZiviDozavadod::ReleaseGUIControlIds()
{
    delete m_GUIControlIds;
    m_GUIControlIds = nullptr;
}
