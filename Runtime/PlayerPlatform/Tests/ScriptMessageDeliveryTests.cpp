// Queued script messages delivered to real scripts of the test assembly: the four kinds of value,
// queue order, paths with '/', a receiver that queues in the same pass, and the nesting limit.
#include "Runtime/Scripting/Tests/ScriptBehaviourTestSupport.h"

#include <cstdio>
#include <string>
#include <vector>
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/PlayerPlatform/ScriptMessageQueue.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
std::vector<std::string> s_Lines;
// Arms Capture to queue one message from inside a delivery pass.
bool s_QueueOnNotFound = false;

// A line of the pass; the first "not found" may queue a message from inside the pass, as a receiver would.
bool Capture(int, const char* format, va_list args)
{
    char buffer[512];
    vsnprintf(buffer, sizeof(buffer), format, args);
    s_Lines.push_back(buffer);
    if (s_QueueOnNotFound && s_Lines.back().find("not found") != std::string::npos)
    {
        // Disarmed before queueing, so a further "not found" line adds no second message.
        s_QueueOnNotFound = false;
        QueueScriptMessage("Board/Tile 3", "TakeObject", "queued during the pass");
    }
    return false;
}

// Builds a root object Board with a child Tile 3 that carries the Receiver script. Tests queue
// messages, run one pass, then compare the script's recorded calls with the printed lines.
class ScriptMessageDeliveryTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        board = Node("Board");
        tile = Node("Tile 3");
        // Parenting makes the path "Board/Tile 3" valid and takes the tile off the root level,
        // which the leading-slash case relies on.
        static_cast<Transform*>(tile->GetTransformComponent())->SetParent(static_cast<Transform*>(board->GetTransformComponent()));
        receiver = Attach(*tile, Script("Receiver"));
        board->Activate();
        tile->Activate();
        // Drains what earlier tests may have left in the shared queue. This comes before the
        // clears and before the handler is installed, so neither the trace nor the lines start
        // with leftovers.
        DispatchQueuedScriptMessages();
        ScriptTrace().clear();
        s_Lines.clear();
        SetConsoleOutputHandler(&Capture);
    }
    void TearDown() override
    {
        // Removed before the base class tears down, so that nothing printed there reaches s_Lines.
        SetConsoleOutputHandler(nullptr);
        s_QueueOnNotFound = false;
        ScriptBehaviourTest::TearDown();
    }
    // QueueScriptMessage carries only text, so other kinds of value are appended as a record. The
    // record ends with this call although delivery comes later, so the queue must hold its own
    // copy.
    static void Queue(const char* object, const char* method, const ScriptMessageValue& value)
    {
        QueuedScriptMessage record;
        record.objectName = object;
        record.methodName = method;
        record.value = value;
        GetScriptMessageQueue().Append(1, &record);
    }
    // Wraps an int in the given number of one-element arrays, the int being the depth itself:
    // Nested(0) is a plain 0 and Nested(2) is [[2]].
    static ScriptMessageValue Nested(int depth)
    {
        ScriptMessageValue v;
        v.type = kScriptMessageInt;
        v.intValue = depth;
        for (int d = 0; d < depth; ++d)
        {
            ScriptMessageValue outer;
            outer.type = kScriptMessageArray;
            // The value built so far is copied into the new array, which then replaces it, so each
            // turn adds one level on the outside.
            outer.arrayValue.push_back(v);
            v = outer;
        }
        return v;
    }

    GameObject* board = nullptr;
    GameObject* tile = nullptr;
    ZiviDozavadod* receiver = nullptr;
};

TEST_F(ScriptMessageDeliveryTest, EveryKindOfValueReachesTheScriptInQueueOrder)
{
    ScriptMessageValue number;
    number.type = kScriptMessageInt;
    number.intValue = 7;
    ScriptMessageValue real;
    real.type = kScriptMessageFloat;
    real.floatValue = 2.5f;
    ScriptMessageValue none;
    none.type = 9;  // no argument: a method without parameters
    QueueScriptMessage("Board/Tile 3", "TakeObject", "text");
    Queue("Board/Tile 3", "TakeInt", number);
    // A bare name finds the tile although it is a child; it needs neither the path nor root level.
    Queue("Tile 3", "TakeFloat", real);
    Queue("Board/Tile 3", "TakeObject", Nested(3));
    Queue("Board/Tile 3", "Ping", none);
    DispatchQueuedScriptMessages();
    // The text and the nested array both show up as a plain "TakeObject", so for these two the
    // trace proves the call and its place in the order, not the argument.
    EXPECT_EQ(CallsOf(*receiver), Names({"TakeObject", "TakeInt=7", "TakeFloat=2.500000", "TakeObject", "Ping"}));
    // The streamed s_Lines[0] is evaluated only when the check fails, and then the list has an
    // entry.
    EXPECT_TRUE(s_Lines.empty()) << s_Lines[0];
    EXPECT_EQ(GetScriptMessageQueue().Count(), 0u);
}

TEST_F(ScriptMessageDeliveryTest, PathsMissingReceiversAndAMessageQueuedDuringThePass)
{
    // The first message fails to find its object, and that line makes Capture append a fourth
    // message behind the two still waiting. The same pass reaches it, which gives three lines, one
    // call and an empty queue.
    s_QueueOnNotFound = true;
    QueueScriptMessage("/Tile 3", "TakeObject", "a leading slash looks at roots only");
    QueueScriptMessage("Board", "TakeObject", "no script of Board has it");
    QueueScriptMessage("Board/Tile 3", "NoSuchMethod", "");
    DispatchQueuedScriptMessages();
    const std::vector<std::string> expected = {"SendMessage: object /Tile 3 not found!\n",
                                               "SendMessage: object Board does not have receiver for function TakeObject!\n",
                                               "SendMessage: object Board/Tile 3 does not have receiver for function NoSuchMethod!\n"};
    EXPECT_EQ(s_Lines, expected);
    EXPECT_EQ(CallsOf(*receiver), Names({"TakeObject"})) << "the message queued during the pass is delivered in it";
    EXPECT_EQ(GetScriptMessageQueue().Count(), 0u);

    tile->Deactivate(0);
    QueueScriptMessage("Board/Tile 3", "TakeObject", "");
    DispatchQueuedScriptMessages();
    ASSERT_EQ(s_Lines.size(), 4u);
    // Only the start of the line is compared, so the test does not fix which of the two failure
    // texts an inactive object gets.
    EXPECT_EQ(s_Lines[3].rfind("SendMessage: object Board/Tile 3 ", 0), 0u) << s_Lines[3];
    EXPECT_EQ(CallsOf(*receiver).size(), 1u) << "an inactive object receives nothing";
}

TEST_F(ScriptMessageDeliveryTest, ValuesNestedPastTenLevelsArriveAsNull)
{
    // Ten arrays hold the int at level 11: it arrives as null; nine arrays keep it.
    for (int depth : {9, 10})
    {
        ScriptingObjectPtr managed = ScriptMessageValue::ToManaged(Nested(depth));
        for (int level = 1; level <= depth; ++level)
        {
            // Has to be an ASSERT: the lines below read through the pointer, so the test must stop
            // here if an array is missing.
            ASSERT_NE(managed, nullptr) << "depth " << depth << " level " << level;
            ScriptingArrayPtr array = reinterpret_cast<ScriptingArrayPtr>(managed);
            ASSERT_EQ(ScriptingArrayLength(array), 1);
            // Steps one level inwards. For depth 9 the ninth step yields the int at level 10; for
            // depth 10 the tenth step yields the null at level 11.
            managed = *ScriptingArrayObjectAddress(array, 0);
        }
        if (depth == 9)
        {
            ASSERT_NE(managed, nullptr);
            // The int arrives as a boxed object, so it is unboxed before being compared with the 9
            // that Nested(9) put in.
            EXPECT_EQ(*static_cast<int32_t*>(ScriptingUnbox(managed)), 9);
        }
        else
            EXPECT_EQ(managed, nullptr) << "level 11";
    }
    ScriptMessageValue text;
    text.type = kScriptMessageString;
    EXPECT_NE(ScriptMessageValue::ToManaged(text), nullptr) << "an empty string is still a string";
}
}
