// The internal-call table: exact long names, the signature cut for names registered without one, last
// registration wins.
#include "Libraries/libcorvan/vm/InternalCalls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace corvan::vm
{
namespace
{
// Distinct addresses to register.
const int kFirst = 1, kSecond = 2, kThird = 3;

class InternalCallsTest : public ::testing::Test
{
protected:
    void TearDown() override { ClearInternalCalls(); }
};

TEST_F(InternalCallsTest, FindsByTheExactNameOrTheNameWithoutSignature)
{
    AddInternalCall("VelmoEngine.Transform::SetParent", &kFirst);
    AddInternalCall("VelmoEngine.Object::set_name(System.String)", &kSecond);
    AddInternalCall("VelmoEngine.Time::get_realtimeSinceStartup", &kThird);

    struct Case
    {
        const char* name;
        const void* expected;
    };
    const Case cases[] = {
        {"VelmoEngine.Transform::SetParent", &kFirst},
        {"VelmoEngine.Transform::SetParent(VelmoEngine.Transform,System.Boolean)", &kFirst},
        {"VelmoEngine.Transform::SetParent()", &kFirst},
        {"VelmoEngine.Transform::SetParent((x)(y)", &kFirst},  // cut at the first '('
        {"VelmoEngine.Object::set_name(System.String)", &kSecond},
        {"VelmoEngine.Object::set_name", nullptr},  // a signature registration serves only that text
        {"VelmoEngine.Object::set_name(System.Object)", nullptr},
        {"VelmoEngine.Time::get_realtimeSinceStartup()", &kThird},
        {"velmoengine.time::get_realtimeSinceStartup", nullptr},  // bytewise, no case folding
        {"VelmoEngine.Transform::SetParen", nullptr},
        {"VelmoEngine.Transform::SetParent ", nullptr},
        {"", nullptr},
        {"(", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LookupInternalCall(c.name), c.expected) << c.name;
    EXPECT_EQ(LookupInternalCall(nullptr), nullptr);
}

TEST_F(InternalCallsTest, ASecondRegistrationOfANameReplacesTheFirst)
{
    AddInternalCall("VelmoEngine.Time::get_deltaTime", &kFirst);
    AddInternalCall("VelmoEngine.Time::get_deltaTime", &kSecond);
    EXPECT_EQ(LookupInternalCall("VelmoEngine.Time::get_deltaTime"), &kSecond);
    EXPECT_EQ(LookupInternalCall("VelmoEngine.Time::get_deltaTime()"), &kSecond);
    EXPECT_EQ(InternalCallCount(), 1u);
}

// A wrapper's cell that found a function is emptied by every later registration that changes its name's answer
// (the same long name, or the short name it fell back to), and only by those; a tear-down empties them all.
TEST_F(InternalCallsTest, ARegistrationEmptiesTheCellsOfTheNamesItChanges)
{
    AddInternalCall("VelmoEngine.Time::get_deltaTime", &kFirst);
    AddInternalCall("VelmoEngine.Time::get_time()", &kFirst);
    void* longCell = nullptr;
    void* otherCell = nullptr;
    void* missCell = nullptr;
    EXPECT_EQ(LookupInternalCallForCell("VelmoEngine.Time::get_deltaTime()", &longCell), &kFirst);
    LookupInternalCallForCell("VelmoEngine.Time::get_time()", &otherCell);
    EXPECT_EQ(LookupInternalCallForCell("VelmoEngine.Time::get_frameCount()", &missCell), nullptr);
    ASSERT_EQ(longCell, &kFirst);  // the lookup fills the cell itself
    EXPECT_EQ(otherCell, &kFirst);
    EXPECT_EQ(missCell, nullptr);

    AddInternalCall("VelmoEngine.Time::get_deltaTime", &kSecond);
    EXPECT_EQ(longCell, nullptr);
    EXPECT_EQ(otherCell, &kFirst);
    LookupInternalCallForCell("VelmoEngine.Time::get_deltaTime()", &longCell);
    EXPECT_EQ(longCell, &kSecond);
    AddInternalCall("VelmoEngine.Time::get_deltaTimeScaled", &kThird);  // a longer name is another call
    EXPECT_EQ(longCell, &kSecond);
    AddInternalCall("VelmoEngine.Time::get_deltaTime()", &kThird);
    EXPECT_EQ(longCell, nullptr);

    ClearInternalCalls();
    EXPECT_EQ(otherCell, nullptr);
}

// A suite's fakes end with it: the saved table comes back whole (replaced, added and removed names alike) and the
// cells that found a fake look again.
TEST_F(InternalCallsTest, RestoringPutsTheSavedTableBackAndEmptiesTheCells)
{
    AddInternalCall("VelmoEngine.Time::get_deltaTime", &kFirst);
    SaveInternalCalls();
    AddInternalCall("VelmoEngine.Time::get_deltaTime", &kSecond);
    AddInternalCall("VelmoEngine.Time::get_time", &kThird);
    void* cell = nullptr;
    LookupInternalCallForCell("VelmoEngine.Time::get_deltaTime()", &cell);
    ASSERT_EQ(cell, &kSecond);

    RestoreInternalCalls();
    EXPECT_EQ(cell, nullptr);
    EXPECT_EQ(LookupInternalCall("VelmoEngine.Time::get_deltaTime"), &kFirst);
    EXPECT_EQ(LookupInternalCall("VelmoEngine.Time::get_time"), nullptr);
    EXPECT_EQ(InternalCallCount(), 1u);
    RestoreInternalCalls();  // nothing kept any more: the table stays
    EXPECT_EQ(InternalCallCount(), 1u);

    // What is marked to be kept outlives the restore; later fakes do not.
    SaveInternalCalls();
    AddInternalCall("Engine.Real::Call", &kSecond);
    KeepInternalCallsOnRestore();
    AddInternalCall("Engine.Real::Call", &kThird);
    AddInternalCall("Suite.Fake::Call", &kThird);
    RestoreInternalCalls();
    EXPECT_EQ(LookupInternalCall("Engine.Real::Call"), &kSecond);
    EXPECT_EQ(LookupInternalCall("Suite.Fake::Call"), nullptr);
}

TEST_F(InternalCallsTest, AnEmptyTableFindsNothingAndKeysAreCopies)
{
    EXPECT_EQ(LookupInternalCall("VelmoEngine.Time::get_time"), nullptr);
    EXPECT_EQ(LookupInternalCall("VelmoEngine.Time::get_time()"), nullptr);

    // The caller's buffer may be reused after registration.
    char name[] = "VelmoEngine.Input::GetKey";
    AddInternalCall(name, &kFirst);
    name[0] = 'X';
    EXPECT_EQ(LookupInternalCall("VelmoEngine.Input::GetKey(System.Int32)"), &kFirst);

    AddInternalCall(nullptr, &kSecond);
    EXPECT_EQ(InternalCallCount(), 1u);
}

TEST_F(InternalCallsTest, ConcurrentLookupsAfterRegistrationAgree)
{
    std::vector<std::string> names;
    for (int i = 0; i < 900; ++i)
        names.push_back("VelmoEngine.Generated::Call" + std::to_string(i));
    for (const std::string& name : names)
        AddInternalCall(name.c_str(), &name);
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (const std::string& name : names)
                if (LookupInternalCall((name + "(System.Int32)").c_str()) != &name)
                    ++mismatches;
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

// Lookups on other threads (the finalizer thread resolving a finalizer's internal call, say) while the table is
// registered into, saved and restored: every answer is one the table held, and nothing reads a table being changed.
TEST_F(InternalCallsTest, LookupsOnOtherThreadsWhileTheTableChangesSeeOnlyWholeTables)
{
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i)
        names.push_back("VelmoEngine.Churn::Call" + std::to_string(i));
    AddInternalCall(names[0].c_str(), &kFirst);
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&] {
            while (!done.load())
                for (const std::string& name : names)
                {
                    const void* found = LookupInternalCall((name + "()").c_str());
                    if (found != nullptr && found != &kFirst && found != &kSecond)
                        ++wrong;
                }
        });
    for (int round = 0; round < 40; ++round)
    {
        SaveInternalCalls();
        for (const std::string& name : names)
            AddInternalCall(name.c_str(), round % 2 == 0 ? &kSecond : &kFirst);
        RestoreInternalCalls();
    }
    done = true;
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(LookupInternalCall(names[0].c_str()), &kFirst) << "the first table is back";
    EXPECT_EQ(LookupInternalCall(names[1].c_str()), nullptr);
}
} // namespace
} // namespace corvan::vm
