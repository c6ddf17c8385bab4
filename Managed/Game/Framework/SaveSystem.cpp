// Bodies of Game.SaveSystem: saving scrambles the record's JSON and writes it to both stores; loading reads the
// device text first, then the cloud one, and unscrambles it. Saved texts are outside data: an unreadable one is logged
// and refused (null), never raised, so the game starts a fresh record and the stored text is left as it was.
#include "Game.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <string>

using namespace corvan::vm;

namespace
{
void LogError(const std::string& text) { VelmoEngine_Debug_LogErrorMessage(&NewStringFromUtf8(text.c_str())->object, nullptr); }
bool Empty(ManagedStringHeader* text) { return text == nullptr || StringLength(text) == 0; }
} // namespace

void Game_SaveSystem_ctor(Game_SaveSystem* receiver, CorvanObject* cloudStore, CorvanObject* prefsStore, const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
    CodegenNullCheck(receiver)->cloudStore = cloudStore;
    receiver->prefsStore = prefsStore;
}

// var text = json == null ? "" : SaveTextCodec.Encode(json); prefsStore?.Save(text); cloudStore?.Save(text);
void Game_SaveSystem_SaveJson(Game_SaveSystem* receiver, ManagedStringHeader* json, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    ManagedStringHeader* text = EmptyString();
    if (json == nullptr)
        VelmoEngine_Debug_LogWarningMessage(&NewStringFromUtf8("Save system: no record to save, the empty text is saved")->object, nullptr);
    else
        text = Game_SaveTextCodec_Encode(json, nullptr);
    if (receiver->prefsStore != nullptr)
        Game_IStringStore_Save_Interface(receiver->prefsStore, text);
    if (receiver->cloudStore != nullptr)
        Game_IStringStore_Save_Interface(receiver->cloudStore, text);
}

ManagedStringHeader* Game_SaveSystem_LoadJson(Game_SaveSystem* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    ManagedStringHeader* text = receiver->prefsStore != nullptr ? Game_IStringStore_Load_Interface(receiver->prefsStore) : nullptr;
    if (Empty(text) && receiver->cloudStore != nullptr)
        text = Game_IStringStore_Load_Interface(receiver->cloudStore);
    if (Empty(text))
        return nullptr;
    ManagedStringHeader* json = Game_SaveTextCodec_Decode(text, nullptr);
    if (json == nullptr)
        LogError("Save system: the saved text cannot be read: " + StringToUtf8(text));
    return json;
}
