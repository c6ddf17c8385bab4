// Bodies of the string stores: Game.PrefsStringStore, Game.NullStringStore and Game.LoggedPrefsStore. A preference
// the platform refuses to store raises the engine's preferences error to the caller.
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

using namespace corvan::vm;
using game::shell::Utf8;
using game::shell::WriteLine;
using StringAction = System_Action_1_String;

// Keeps one text under a key in the engine's player preferences, and offers a null store that
// keeps nothing. The key given at construction serves both Load and Save, so a text is found again
// only by a store built with the same key. The onChanged accessors hold a delegate for the store's
// user; Save writes the preference and does not call it. Accessors, loads and saves that use the
// receiver check it for null first.
void Game_PrefsStringStore_ctor(Game_PrefsStringStore* receiver, ManagedStringHeader* key, const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
    CodegenNullCheck(receiver)->key = key;
}

StringAction* Game_PrefsStringStore_get_onChanged(Game_PrefsStringStore* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_onChanged; }

void Game_PrefsStringStore_set_onChanged(Game_PrefsStringStore* receiver, StringAction* value, const VmMethodRecord*)
{
    // Replaces the whole delegate. To keep earlier subscribers, the caller must combine them with
    // the new one before setting.
    CodegenNullCheck(receiver)->m_onChanged = value;
}

// PlayerPrefs.GetString(key, "")
ManagedStringHeader* Game_PrefsStringStore_Load(Game_PrefsStringStore* receiver, const VmMethodRecord*)
{
    return VelmoEngine_PlayerPrefs_GetString(CodegenNullCheck(receiver)->key, EmptyString(), nullptr);
}

void Game_PrefsStringStore_Save(Game_PrefsStringStore* receiver, ManagedStringHeader* text, const VmMethodRecord*)
{
    VelmoEngine_PlayerPrefs_SetStringOrThrow(CodegenNullCheck(receiver)->key, text, nullptr);
}

StringAction* Game_NullStringStore_get_onChanged(Game_NullStringStore* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_onChanged; }

void Game_NullStringStore_set_onChanged(Game_NullStringStore* receiver, StringAction* value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_onChanged = value;
}

// Gives the same result as a preferences store whose key was never written, so callers need no
// special case for the null store.
ManagedStringHeader* Game_NullStringStore_Load(Game_NullStringStore*, const VmMethodRecord*) { return EmptyString(); }

// The text is dropped, so a Load after a Save still gives the empty text.
void Game_NullStringStore_Save(Game_NullStringStore*, ManagedStringHeader*, const VmMethodRecord*) {}

// Constructs like the plain preferences store and also writes one log line naming the key. Loads
// and saves of this store write no log line here.
void Game_LoggedPrefsStore_ctor(Game_LoggedPrefsStore* receiver, ManagedStringHeader* key, const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
    CodegenNullCheck(receiver)->key = key;
    WriteLine("Save store: player preferences under '" + Utf8(key) + "'");
}

StringAction* Game_LoggedPrefsStore_get_onChanged(Game_LoggedPrefsStore* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_onChanged; }

void Game_LoggedPrefsStore_set_onChanged(Game_LoggedPrefsStore* receiver, StringAction* value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_onChanged = value;
}

// The store's load gives what its saves wrote: the preference text, the empty text when absent.
ManagedStringHeader* Game_LoggedPrefsStore_Load(Game_LoggedPrefsStore* receiver, const VmMethodRecord*)
{
    return VelmoEngine_PlayerPrefs_GetString(CodegenNullCheck(receiver)->key, EmptyString(), nullptr);
}

void Game_LoggedPrefsStore_Save(Game_LoggedPrefsStore* receiver, ManagedStringHeader* text, const VmMethodRecord*)
{
    VelmoEngine_PlayerPrefs_SetStringOrThrow(CodegenNullCheck(receiver)->key, text, nullptr);
}
