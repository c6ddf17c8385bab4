// The internal calls of the managed Event (its GUI side: the type seen through the display's GUI state, the type for
// a control, positions, use, the record made current) and GUIUtility (control ids, hot and keyboard control, depth,
// mouse used), GUIClip, GUIStyle and GUIStyleState over their records, GUI's native controls, GUILayer's hit test,
// and the managed entry points the native GUI calls by name.
#pragma once
#include <cstdint>

class Object;

// Installs the player's bindings first, then adds the registrar and fills the GUI's managed entry points; call
// before the scripting runtime starts (answers false, logged, when the registrar list is full).
bool InstallIMGUIBindings();

// Each file's table, run by the registrar.
void RegisterGUIEventStateInternalCalls();
void RegisterGUIUtilityInternalCalls();
void RegisterGUIContentInternalCalls();
void RegisterGUIStyleRecordInternalCalls();
void RegisterGUIControlInternalCalls();
void RegisterGUIWindowInternalCalls();
void RegisterGUISkinInternalCalls();
void RegisterGUILayerInternalCalls();
// The entry points' fill.
void InstallGUIManagedCalls();
// The displays of a behaviour's class: GUITargetAttribute.GetGUITargetAttrValue(type, "OnGUI"); 1 (display 0) for
// a null class, without the method, or when it raises.
int32_t ManagedGUITargetDisplays(void* scriptClass);
// The window's entry points (handles and CallWindowDelegate), filled by InstallGUIManagedCalls.
void InstallGUIWindowManagedCalls();

// The game skin of a skin mode (only mode 0 has one): the built-in skin asset, loaded on first use; null when the
// bundle has none.
Object* GetDefaultSkin(int32_t skinMode);
