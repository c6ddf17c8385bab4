// Body of the Java scene's probe.
#include "Game.gen.h"
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

// try { using (new JavaObjectHandle("java.lang.StringBuilder", null)) Console.WriteLine("java: virtual machine"); }
// catch (Exception) { Console.WriteLine("java: no virtual machine"); }
void Game_JavaProbe_Start(Game_JavaProbe*, const VmMethodRecord*)
{
    const auto uses = Game_JavaProbe_Start_Uses();
    corvan::vm::TryCatch(
        [&] {
            auto* handle = corvan::vm::NewObject<VelmoEngine_JavaObjectHandle>(uses.JavaObjectHandle);
            VelmoEngine_JavaObjectHandle_ctor_Name(handle, uses.Str_java_lang_StringBuilder, nullptr, nullptr);
            VelmoEngine_JavaObjectHandle_Dispose(handle, nullptr);
            System_Console_WriteLine_String(uses.Str_java_virtual_machine, nullptr);
        },
        uses.Exception, [&](CorvanObject*) { System_Console_WriteLine_String(uses.Str_java_no_virtual_machine, nullptr); });
}
