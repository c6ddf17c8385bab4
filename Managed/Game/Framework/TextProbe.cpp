// Body of the text probe: "Text probe 'NAME': TEXT" each time its object's UI text differs from the one it printed.
#include "Game.gen.h"
#include "VelmoEngine.UI.gen.h"
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include <string>

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Reflection.h"

// var text = GetComponent<Text>();
// if (text == null || text.text == m_Printed) return;
// m_Printed = text.text; Console.WriteLine("Text probe '" + name + "': " + m_Printed);
void Game_TextProbe_LateUpdate(Game_TextProbe* receiver, const VmMethodRecord*)
{
    const auto uses = Game_TextProbe_LateUpdate_Uses();
    auto* type = reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(uses.TextType));
    auto* text = reinterpret_cast<VelmoEngine_UI_Text*>(
        VelmoEngine_Component_GetComponentOfType(corvan::vm::AsBase<VelmoEngine_Component>(corvan::vm::CodegenNullCheck(receiver)), type, nullptr));
    if (text == nullptr || reinterpret_cast<VelmoEngine_Object*>(text)->cachedPtr == 0)
        return;
    ManagedStringHeader* shown = VelmoEngine_UI_Text_get_text_Virtual(text);
    if (System_String_op_Equality(shown, receiver->m_Printed, nullptr))
        return;
    receiver->m_Printed = shown;
    const std::string name = corvan::vm::StringToUtf8(VelmoEngine_Object_get_name(reinterpret_cast<VelmoEngine_Object*>(receiver), nullptr));
    const std::string line = "Text probe '" + name + "': " + (shown != nullptr ? corvan::vm::StringToUtf8(shown) : std::string());
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8(line.c_str()), nullptr);
}
