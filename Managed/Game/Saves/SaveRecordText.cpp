// Bodies of Game.SaveRecordText: a record as its saved text (the engine's JSON passed through the save-text codec) and
// back. Saved texts are outside data: what does not decode, does not parse as the record, or does not read back as the
// very JSON the record writes is unreadable (logged, null), never a record of defaults passed off as the stored one.
#include "Managed/Game/Saves/SaveSupport.h"

#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"

using namespace corvan::vm;
using game::saves::LogError;
using game::saves::Utf8;

namespace
{
CorvanObject* Unreadable(ManagedStringHeader* stored, ManagedStringHeader* decoded, const std::string& why)
{
    LogError("Save text: unreadable (" + why + "), stored text: " + Utf8(stored));
    LogError("Save text: unreadable (" + why + "), decoded text: " + Utf8(decoded));
    return nullptr;
}
} // namespace

// record == null ? "" (with a warning) : SaveTextCodec.Encode(JsonUtility.ToJson(record))
ManagedStringHeader* Game_SaveRecordText_Serialize(CorvanObject* record, const VmMethodRecord*)
{
    if (record == nullptr)
    {
        game::saves::LogWarning("Save text: no record to write, the empty text");
        return EmptyString();
    }
    return Game_SaveTextCodec_Encode(VelmoEngine_JsonUtility_ToJson(record, nullptr), nullptr);
}

CorvanObject* Game_SaveRecordText_Deserialize(ManagedStringHeader* text, System_Type* type, const VmMethodRecord*)
{
    const auto uses = Game_SaveRecordText_Deserialize_Uses();
    if (text == nullptr || StringLength(text) == 0)
        return Game_SaveRecordText_NewRecord(type, nullptr);
    ManagedStringHeader* decoded = Game_SaveTextCodec_Decode(text, nullptr);
    if (decoded == nullptr)
        return Unreadable(text, decoded, "it does not decode");
    CorvanObject* record = nullptr;
    bool raised = false;
    std::string failure = "no record";
    TryCatch([&] { record = VelmoEngine_JsonUtility_FromJson(decoded, type, nullptr); }, uses.Exception, [&](CorvanObject* error) {
        raised = true;
        failure = Utf8(System_Exception_get_Message_Virtual(reinterpret_cast<System_Exception*>(error)));
    });
    if (raised || record == nullptr)
        return Unreadable(text, decoded, failure);
    // A changed member name or value of another kind parses into defaults; only the record's own form is its text.
    if (!game::saves::SameText(VelmoEngine_JsonUtility_ToJson(record, nullptr), decoded))
        return Unreadable(text, decoded, "not the record's form");
    return record;
}

// Activator.CreateInstance(type)
CorvanObject* Game_SaveRecordText_NewRecord(System_Type* type, const VmMethodRecord*)
{
    return System_Activator_CreateInstance(type, nullptr);
}
