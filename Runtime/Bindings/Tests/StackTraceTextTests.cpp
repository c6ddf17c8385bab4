// The post-processing of stack-trace text the engine logs: lines trimmed, blank and runtime-only lines dropped, file
// parts in one form; with stripping, the engine's own frames and notes go too.
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"

#include <string>

namespace
{
std::string Utf8(ManagedStringHeader* text)
{
    return text != nullptr ? corvan::vm::StringToUtf8(text) : std::string("(null)");
}

class StackTraceTextTest : public ScriptingObjectModelTest
{
protected:
    void SetUp() override
    {
        ScriptingObjectModelTest::SetUp();
        m_Statics = corvan::vm::StaticFieldsOf<VelmoEngine_StackTraceUtility_StaticFields>(
            VelmoEngine_StackTraceUtility_SetProjectFolder_Uses().StackTraceUtility);
        m_Kept = m_Statics->projectFolder;
        VelmoEngine_StackTraceUtility_SetProjectFolder(corvan::vm::NewStringFromUtf8("file:///Proj/"), nullptr);
    }
    void TearDown() override
    {
        m_Statics->projectFolder = m_Kept;
        ScriptingObjectModelTest::TearDown();
    }
    static std::string Processed(const char* text, bool strip)
    {
        return Utf8(VelmoEngine_StackTraceUtility_PostprocessStacktrace(
            text != nullptr ? corvan::vm::NewStringFromUtf8(text) : nullptr, strip, nullptr));
    }

    VelmoEngine_StackTraceUtility_StaticFields* m_Statics = nullptr;
    ManagedStringHeader* m_Kept = nullptr;
};

TEST_F(StackTraceTextTest, TracesAreCleanedAndStrippedLineByLine)
{
    struct Case
    {
        const char* trace;
        const char* stripped;
        const char* kept;  // without stripping
    };
    const Case cases[] = {
        {"", "", ""},
        {"Game.Board:Turn (Int32)\nGame.Board:Update ()\n", "Game.Board:Turn (Int32)\nGame.Board:Update ()\n",
         "Game.Board:Turn (Int32)\nGame.Board:Update ()\n"},
        // Lines are trimmed; blank ones and the runtime's native frames go.
        {"  Game.A:B ()  \r\n\n\t\n(native frame) 0x1c\nGame.C:D ()", "Game.A:B ()\nGame.C:D ()\n", "Game.A:B ()\nGame.C:D ()\n"},
        // Below the coroutine driver only the engine's calls remain.
        {"Game.A:B ()\nVelmoEngine.SetupCoroutine:InvokeMoveNext (IEnumerator,IntPtr)\nGame.X:Y ()", "Game.A:B ()\n",
         "Game.A:B ()\nVelmoEngine.SetupCoroutine:InvokeMoveNext (IEnumerator,IntPtr)\nGame.X:Y ()\n"},
        // A run of logging frames collapses to its last line, without its file part.
        {"VelmoEngine.StackTraceUtility:ExtractStackTrace ()\n"
         "VelmoEngine.DebugLogHandler:LogFormat (LogType,Object,String,Object[])\n"
         "VelmoEngine.Logger:Log (LogType,Object)\n"
         "VelmoEngine.Debug:Log (Object) (at Debug.cs:10)\n"
         "Game.Heartbeat:Update () (at Game/Heartbeat.cs:12)\n",
         "VelmoEngine.Debug:Log (Object)\nGame.Heartbeat:Update () (at Game/Heartbeat.cs:12)\n",
         "VelmoEngine.StackTraceUtility:ExtractStackTrace ()\n"
         "VelmoEngine.DebugLogHandler:LogFormat (LogType,Object,String,Object[])\n"
         "VelmoEngine.Logger:Log (LogType,Object)\n"
         "VelmoEngine.Debug:Log (Object) (at Debug.cs:10)\n"
         "Game.Heartbeat:Update () (at Game/Heartbeat.cs:12)\n"},
        // The last line is never collapsed or cut.
        {"Game.A:B ()\nSystem.Text.Builder:Append (String) (at a.cs:1)", "Game.A:B ()\nSystem.Text.Builder:Append (String) (at a.cs:1)\n",
         "Game.A:B ()\nSystem.Text.Builder:Append (String) (at a.cs:1)\n"},
        // The runtime's adapters go in both forms; the engine's location note only when stripping.
        {"Game.A:B_Adjustor ()\nGame.C:D ()\n[Game.cpp line 12]", "Game.C:D ()\n", "Game.C:D ()\n[Game.cpp line 12]\n"},
        // The location prefix, an offset group and the missing-file note are removed.
        {"at Game.A:B () [0x0001c] in <no file>", "Game.A:B ()\n", "Game.A:B ()\n"},
        // A "-->" location becomes the file part: URL form, project folder and backslashes undone.
        {"Game.A:B () --> file:///Proj/Game\\Board.cs:40", "Game.A:B () (at Game/Board.cs:40)\n",
         "Game.A:B () (at Game/Board.cs:40)\n"},
        {"Spiel.Brett:Drehen (Int32) --> \xC3\x84/\xC3\xBC.cs:3", "Spiel.Brett:Drehen (Int32) (at \xC3\x84/\xC3\xBC.cs:3)\n",
         "Spiel.Brett:Drehen (Int32) (at \xC3\x84/\xC3\xBC.cs:3)\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.trace);
        EXPECT_EQ(Processed(c.trace, true), c.stripped);
        EXPECT_EQ(Processed(c.trace, false), c.kept);
    }
    EXPECT_EQ(Processed(nullptr, true), "");
    EXPECT_EQ(Processed(nullptr, false), "");
}

TEST_F(StackTraceTextTest, TheProjectFolderIsStoredAsAPlainPathAndNullIsRefused)
{
    EXPECT_EQ(Utf8(m_Statics->projectFolder), "/Proj/");
    EXPECT_EQ(Raised([] { VelmoEngine_StackTraceUtility_SetProjectFolder(nullptr, nullptr); }).rfind("NullReferenceException", 0), 0u);
    EXPECT_EQ(Utf8(m_Statics->projectFolder), "/Proj/");
}
} // namespace
