// The immediate-mode GUI module as the engine sees it through its module slot (GetIMGUIInterface): null when the
// module is absent, and callers test it.
#pragma once
#include <cstdint>

struct BehaviourListNode;
struct GuiControlIdList;

// One OnGUI call's managed steps: the pass begun, the body run, the pass ended (through the exception path when the
// body raised). An interface so the script bridge's managed call and tests' native bodies take the same path.
class GuiOnGUIBody
{
public:
    virtual ~GuiOnGUIBody() = default;
    virtual void BeginGUI(int32_t /*skinMode*/, int32_t /*instanceID*/, int32_t /*layoutType*/) {}
    // Runs OnGUI; false when it raised (the body keeps the exception for the two calls below).
    virtual bool Invoke() = 0;
    // Whether the managed side handled the exception (an exit from GUI code, say).
    virtual bool EndGUIFromException() { return false; }
    virtual void LogException(int32_t /*instanceID*/) {}
    virtual void EndGUI(int32_t /*layoutType*/) {}
};

class IIMGUI
{
public:
    IIMGUI() = default;
    IIMGUI(const IIMGUI&) = delete;
    IIMGUI& operator=(const IIMGUI&) = delete;
    virtual ~IIMGUI() = default;

    // Runs one behaviour's OnGUI body for the display's current event; true when the event ended used.
    virtual bool CallOnGUI(int32_t displayIndex, GuiControlIdList& ids, int32_t layoutType, int32_t skinMode,
                           GuiOnGUIBody& body, int32_t instanceID) = 0;
    // The node leaves any list it is in and joins the end of the GUI's listeners.
    virtual void AddGUIListener(BehaviourListNode& node) = 0;
    // The managed GUIStyle class (null while the managed GUI is absent).
    virtual void* GetGUIStyleClass() = 0;
    // The displays a script class draws GUI on (bit n = display n); 1 when it says nothing.
    virtual int32_t GetGUITargetDisplays(void* managedClass) = 0;

};
