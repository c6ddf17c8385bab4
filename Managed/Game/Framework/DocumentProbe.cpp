// Body of the document probe: "Document probe run N: TEXT, bytes read back alike" (or "… read back as TEXT"), and
// "Document probe: …" for a stored document or a source it cannot read.
#include "Game.gen.h"
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include <string>

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

namespace
{
ManagedStringHeader* Managed(const std::string& text) { return corvan::vm::NewStringFromUtf8(text.c_str()); }

std::string Text(ManagedStringHeader* text) { return text != nullptr ? corvan::vm::StringToUtf8(text) : std::string(); }

void Print(const std::string& line) { System_Console_WriteLine_String(Managed(line), nullptr); }

std::string MessageOf(CorvanObject* error)
{
    return Text(System_Exception_get_Message_Virtual(reinterpret_cast<System_Exception*>(error)));
}
} // namespace

// var path = Application.persistentDataPath + "/DocumentProbe.bin"; DocumentNode doc = null;
// if (File.Exists(path)) try { doc = DocumentNode.LoadBinaryFile(path); } catch (Exception e) { Console.WriteLine(...); }
// try { if (doc == null) doc = DocumentText.Parse(source); } catch (Exception e) { Console.WriteLine(...); return; }
// var runs = doc.Member("runs"); runs.SetIntValue(runs.IntValue + 1); doc.SaveBinaryFile(path);
// var copy = DocumentNode.LoadBinaryBase64(doc.SaveBinaryBase64()); Console.WriteLine("Document probe run " + ...);
void Game_DocumentProbe_Start(Game_DocumentProbe* receiver, const VmMethodRecord*)
{
    const auto uses = Game_DocumentProbe_Start_Uses();
    corvan::vm::CodegenNullCheck(receiver);
    ManagedStringHeader* path = Managed(Text(VelmoEngine_Application_get_persistentDataPath(nullptr)) + "/DocumentProbe.bin");
    Game_DocumentNode* document = nullptr;
    if (System_IO_File_Exists(path, nullptr))
        corvan::vm::TryCatch([&] { document = Game_DocumentNode_LoadBinaryFile(path, nullptr); }, uses.Exception, [&](CorvanObject* error) {
            Print("Document probe: the stored document is unreadable (" + MessageOf(error) + "), starting from the source");
        });
    bool parsed = document != nullptr;
    if (!parsed)
        corvan::vm::TryCatch(
            [&] {
                document = Game_DocumentText_Parse(receiver->source, nullptr);
                parsed = true;
            },
            uses.Exception, [&](CorvanObject* error) { Print("Document probe: the source is not a document (" + MessageOf(error) + ")"); });
    if (!parsed)
        return;
    Game_DocumentNode* runs = Game_DocumentNode_Member_Virtual(document, Managed("runs"));
    const int32_t run = Game_DocumentNode_IntValue_Virtual(runs) + 1;
    Game_DocumentNode_SetIntValue_Virtual(runs, run);
    Game_DocumentNode_SaveBinaryFile(document, path, nullptr);
    Game_DocumentNode* copy = Game_DocumentNode_LoadBinaryBase64(Game_DocumentNode_SaveBinaryBase64(document, nullptr), nullptr);
    const std::string text = Text(System_Object_ToString_Virtual(document));
    const std::string copied = Text(System_Object_ToString_Virtual(copy));
    Print("Document probe run " + std::to_string(run) + ": " + text + (copied == text ? ", bytes read back alike" : ", bytes read back as " + copied));
}
