// Bodies of GameTests.ConsoleText (declared in ConsoleFixtures.json): console text appended to game_fixtures::ConsoleText.
#include "GameTests.gen.h"

#include "Managed/GameTests/FixtureLog.h"

#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

// Redirects the managed console into game_fixtures::ConsoleText by installing a text writer whose
// Write methods append UTF-8. Install must run before the output to be captured, and the writer is
// constructed before SetOut receives it.
void GameTests_ConsoleText_Install(const VmMethodRecord*)
{
    auto* writer = corvan::vm::NewObject<GameTests_ConsoleText>(GameTests_ConsoleText_Install_Uses().ConsoleText);
    GameTests_ConsoleText_ctor(writer, nullptr);
    System_Console_SetOut(corvan::vm::AsBase<System_IO_TextWriter>(writer), nullptr);
}

System_Text_Encoding* GameTests_ConsoleText_get_Encoding(GameTests_ConsoleText*, const VmMethodRecord*)
{
    return System_Text_Encoding_get_UTF8(nullptr);
}

void GameTests_ConsoleText_Write_Char(GameTests_ConsoleText*, char16_t value, const VmMethodRecord*)
{
    // The single character is wrapped in a managed string so that it takes the same UTF-8
    // conversion as whole strings.
    game_fixtures::ConsoleText() += corvan::vm::StringToUtf8(corvan::vm::NewStringFromUtf16(&value, 1));
}

void GameTests_ConsoleText_Write_String(GameTests_ConsoleText*, ManagedStringHeader* value, const VmMethodRecord*)
{
    // A null string adds nothing, just like an empty one.
    if (value != nullptr)
        game_fixtures::ConsoleText() += corvan::vm::StringToUtf8(value);
}
