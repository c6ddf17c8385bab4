// Console text from managed code reaches the engine's console output through the engine's log writer, piece by
// piece and unchanged.
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include "VelmoEngine.gen.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Record has no argument that could carry test state, so the pieces sit in a function-local
// static. It outlives a single test, which is why SetUp has to clear it.
std::vector<std::string>& Pieces()
{
    static std::vector<std::string> pieces;
    return pieces;
}

// Adds one entry per call, so the vector shows how the text was split as well as what it said. An
// entry holds at most 255 characters; longer text would be cut.
bool Record(int, const char* format, va_list args)
{
    char text[256];
    vsnprintf(text, sizeof(text), format, args);
    Pieces().push_back(text);
    return false;
}

class LogWriterBindingsTest : public ScriptingRuntimeTest
{
protected:
    void SetUp() override
    {
        ScriptingRuntimeTest::SetUp();
        Pieces().clear();
        // Read before the replacement goes in, because TearDown puts this handler back; otherwise
        // Record would go on collecting after the test.
        previous = GetConsoleOutputHandler();
        SetConsoleOutputHandler(&Record);
    }
    void TearDown() override { SetConsoleOutputHandler(previous); }

    static ManagedStringHeader* Text(const char* text)
    {
        return reinterpret_cast<ManagedStringHeader*>(ScriptingStringFromUtf8(text));
    }

    ConsoleOutputHandler previous = nullptr;
};

TEST_F(LogWriterBindingsTest, AConsoleLineArrivesInPiecesWithTheEnvironmentsSeparator)
{
    VelmoEngine_ClassLibraryInitializer_Init(nullptr);
    System_IO_TextWriter* out = System_Console_get_Out(nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(ScriptingClassName(ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(out))), "VelmoLogWriter");

    System_Console_WriteLine_String(Text("abc"), nullptr);
    // Two entries rather than one "abc\n": the text and the line end arrive in separate calls.
    EXPECT_EQ(Pieces(), (std::vector<std::string>{"abc", "\n"}));

    // A single character and a '%' pass unchanged; a null string prints nothing and raises nothing.
    Pieces().clear();
    // A '%' used as the format itself would not come out of vsnprintf as "%".
    System_IO_TextWriter_Write_System_Char_Virtual(out, u'%');
    EXPECT_EQ(Raised([] { System_Console_Write_String(nullptr, nullptr); }), "");
    EXPECT_EQ(Pieces(), (std::vector<std::string>{"%"}));

    ManagedStringHeader* webName =
        System_Text_Encoding_get_WebName_Virtual(System_IO_TextWriter_get_Encoding_Virtual(out));
    EXPECT_EQ(ManagedStringRefToUtf8(reinterpret_cast<ScriptingStringPtr>(webName)), "utf-8");
}

TEST_F(LogWriterBindingsTest, InstallingTheConsolesOutputRefusesNull)
{
    // rfind from position 0 can match only at the start, so this checks the class and leaves the
    // message open.
    EXPECT_EQ(Raised([] { System_Console_SetOut(nullptr, nullptr); }).rfind("ArgumentNullException", 0), 0u);
}
} // namespace
