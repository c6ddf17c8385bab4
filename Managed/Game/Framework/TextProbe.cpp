// Body of the text probe: "Text probe 'NAME': TEXT" each time its object's UI text differs from the one it printed.
#include "Game.gen.h"
#include "VelmoEngine.UI.gen.h"
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include <string>

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Reflection.h"

// var shown = GetComponent<Text>()?.text ?? GetComponent<TextMesh>()?.text (neither: return);
// if (shown == m_Printed) return;
// m_Printed = text.text; Console.WriteLine("Text probe '" + name + "': " + m_Printed);
void Game_TextProbe_LateUpdate(Game_TextProbe* receiver, const VmMethodRecord*)
{
    const auto uses = Game_TextProbe_LateUpdate_Uses();
    auto* self = corvan::vm::AsBase<VelmoEngine_Component>(corvan::vm::CodegenNullCheck(receiver));
    // A component counts only when its reference is non-null and its cachedPtr is non-zero, so a
    // managed object left without its native side is treated as missing.
    auto alive = [](void* component) { return component != nullptr && reinterpret_cast<VelmoEngine_Object*>(component)->cachedPtr != 0; };
    auto* text = reinterpret_cast<VelmoEngine_UI_Text*>(
        VelmoEngine_Component_GetComponentOfType(self, reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(uses.TextType)), nullptr));
    ManagedStringHeader* shown = nullptr;
    // The UI text wins: on an object with both components the mesh is never looked up, even when
    // the UI text is empty.
    if (alive(text))
        shown = VelmoEngine_UI_Text_get_text_Virtual(text);
    else
    {
        auto* mesh = reinterpret_cast<VelmoEngine_TextMesh*>(VelmoEngine_Component_GetComponentOfType(
            self, reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(uses.TextMeshType)), nullptr));
        // Leaving here keeps m_Printed, so a component that comes back with the same text prints
        // nothing new.
        if (!alive(mesh))
            return;
        shown = VelmoEngine_TextMesh_get_text(mesh, nullptr);
    }
    // The comparison is by content, so a new string object with the same characters prints
    // nothing.
    if (System_String_op_Equality(shown, receiver->m_Printed, nullptr))
        return;
    receiver->m_Printed = shown;
    const std::string name = corvan::vm::StringToUtf8(VelmoEngine_Object_get_name(reinterpret_cast<VelmoEngine_Object*>(receiver), nullptr));
    // A null text prints as nothing after the colon and is kept away from the UTF-8 conversion.
    const std::string line = "Text probe '" + name + "': " + (shown != nullptr ? corvan::vm::StringToUtf8(shown) : std::string());
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8(line.c_str()), nullptr);
}
