// Bodies of Game.CloudCounterProbe, the test bundle's probe of the iCloud key-value store: at its start it reads the
// counter, adds 1, synchronises and prints "cloud counter N", so two runs on one home print 1, then 2; it prints the
// keys of every change made elsewhere as "cloud change [...]".
#include "Managed/Game/Shell/ShellSupport.h"

void Game_CloudCounterProbe_Start(Game_CloudCounterProbe* receiver, const VmMethodRecord*)
{
    const auto uses = Game_CloudCounterProbe_Start_Uses();
    const int32_t counter = Game_iCloudNative_GetInt(uses.Str_cloud_counter, nullptr) + 1;
    Game_iCloudNative_SetInt(counter, uses.Str_cloud_counter, nullptr);
    if (!Game_iCloudNative_Synchronize(nullptr))
        VelmoEngine_Debug_LogWarningMessage(&corvan::vm::NewStringFromUtf8("Cloud counter: the store was not synchronised")->object, nullptr);
    game::shell::WriteLine("cloud counter " + std::to_string(counter));
    Game_iCloudManager_add_KeyValueStoreChanged(
        game::shell::NewHandler<Game_iCloudManager_KeyValueStoreChangedHandler>(uses.KeyValueStoreChangedHandler, receiver, uses.CloudCounterProbe_OnCloudChange),
        nullptr);
}

void Game_CloudCounterProbe_OnCloudChange(Game_CloudCounterProbe*, System_Collections_Generic_List_1_Object* keys, const VmMethodRecord*)
{
    ManagedStringHeader* text = Game_CloudJson_Encode(keys != nullptr ? &keys->object : nullptr, nullptr);
    game::shell::WriteLine("cloud change " + game::shell::Utf8(text));
}
