// The engine types' text forms, VelmoString.Format, the engine exception's result code and the calls that depend
// on the calling thread.
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "VelmoEngine.gen.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Libraries/libcorvan/include/codegen/ThreadAttachScope.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/UnhandledExceptionReport.h"

#include <cstdio>
#include <thread>
#include <unistd.h>

#include <string>

namespace
{
// Returning a std::string copies the characters, so the result no longer depends on the managed
// string or on the converted buffer. The copy goes through a C string and therefore ends at the
// first zero character.
std::string FormUtf8(ManagedStringHeader* text)
{
    return ManagedStringRefToUtf8(reinterpret_cast<ScriptingStringPtr>(text)).c_str();
}

// Adds nothing of its own; the scripting runtime these calls need comes from the base fixture's
// set-up.
class TextFormsTest : public ScriptingObjectModelTest
{
};

// The inputs are fractions a float holds exactly, such as -0.5 and 0.25, so the expected digits
// depend on the number of decimals and not on rounding. That number differs by type: two for
// vectors, three for colours, one for the plane and four for the matrix.
TEST_F(TextFormsTest, ValueTypesFormatTheirComponents)
{
    VelmoEngine_Vector2 v2{1, -0.5f};
    EXPECT_EQ(FormUtf8(VelmoEngine_Vector2_ToString(&v2, nullptr)), "(1.00, -0.50)");
    VelmoEngine_Vector3 v3{1, 2.5f, -3};
    EXPECT_EQ(FormUtf8(VelmoEngine_Vector3_ToString(&v3, nullptr)), "(1.00, 2.50, -3.00)");
    VelmoEngine_Quaternion q{0, 0, 0, 1};
    EXPECT_EQ(FormUtf8(VelmoEngine_Quaternion_ToString(&q, nullptr)), "(0.00, 0.00, 0.00, 1.00)");
    VelmoEngine_Color c{1, 0.5f, 0.25f, 1};
    EXPECT_EQ(FormUtf8(VelmoEngine_Color_ToString(&c, nullptr)), "Color(1.000, 0.500, 0.250, 1.000)");
    VelmoEngine_Rect r{1, 2, 3, 4};
    EXPECT_EQ(FormUtf8(VelmoEngine_Rect_ToString(&r, nullptr)), "Rect(x 1.00, y 2.00, width 3.00, height 4.00)");
    // The second triple holds the extents, and the form prints it as stored: 0.50, not a full size
    // of 1.00.
    VelmoEngine_Bounds b{{1, 2, 3}, {0.5f, 0.5f, 0.5f}};
    EXPECT_EQ(FormUtf8(VelmoEngine_Bounds_ToString(&b, nullptr)),
              "Bounds(centre (1.00, 2.00, 3.00), extents (0.50, 0.50, 0.50))");

    VelmoEngine_Ray ray{{1, 2, 3}, {0, 0, 1}};
    EXPECT_EQ(FormUtf8(VelmoEngine_Ray_ToString(&ray, nullptr)), "Ray(origin (1.00, 2.00, 3.00), direction (0.00, 0.00, 1.00))");
    VelmoEngine_Plane plane{{0, 1, 0}, -5};
    EXPECT_EQ(FormUtf8(VelmoEngine_Plane_ToString(&plane, nullptr)), "Plane(normal (0.0, 1.0, 0.0), distance -5.0)");

    // Row by row, although the fields run column by column.
    VelmoEngine_Matrix4x4 m = VelmoEngine_Matrix4x4_get_Identity(nullptr);
    // The identity matrix equals its own transpose, so it could not show a mix-up of rows and
    // columns. With m03 set, the 5 has to end the first row; a form that followed the field order
    // would print it at the start of the last row.
    m.m03 = 5;
    EXPECT_EQ(FormUtf8(VelmoEngine_Matrix4x4_ToString(&m, nullptr)),
              "[1.0000 0.0000 0.0000 5.0000]\n[0.0000 1.0000 0.0000 0.0000]\n[0.0000 0.0000 1.0000 0.0000]\n"
              "[0.0000 0.0000 0.0000 1.0000]");
}

TEST_F(TextFormsTest, FormatPassesTheClassLibraryErrorsThrough)
{
    ManagedStringHeader* format = reinterpret_cast<ManagedStringHeader*>(ScriptingStringFromUtf8("{0} and {1}"));
    // Raised gives the exception as "Type: message", or an empty string when nothing was raised.
    // Calling rfind with position 0 can match at the start alone, so a result of 0 checks the type
    // and leaves the class library's message wording open.
    EXPECT_EQ(Raised([&] { VelmoEngine_VelmoString_Format(nullptr, nullptr, nullptr); }).rfind("ArgumentNullException", 0), 0u);
    EXPECT_EQ(Raised([&] {
                  ManagedArrayHeader* one = reinterpret_cast<ManagedArrayHeader*>(
                      ScriptingArrayNew(ScriptingClassFromName(ScriptingCorlibImage(), "System", "Object"), sizeof(void*), 1));
                  // The array has one element, so {0} can be filled but {1} asks for index 1 of a
                  // length of 1. The format error has to reach the caller as it is, not turned
                  // into an engine exception.
                  VelmoEngine_VelmoString_Format(format, one, nullptr);
              }).rfind("FormatException", 0),
              0u);
}

TEST_F(TextFormsTest, TheEngineExceptionCarriesItsResultCode)
{
    try
    {
        // The native raise formats its arguments printf-style and throws a C++ wrapper that
        // carries the managed exception, which is why a plain catch can receive it here.
        RaiseVelmoException("engine says %s", "no");
    }
    catch (const CorvanExceptionWrapper& wrapper)
    {
        System_Exception* exception = reinterpret_cast<System_Exception*>(wrapper.exception);
        // The field is signed and the code has its top bit set, so it reads as a negative number;
        // the cast lets it be compared with the unsigned constant.
        EXPECT_EQ(static_cast<uint32_t>(exception->m_HResult), 0x80004003u);
        EXPECT_EQ(FormUtf8(exception->m_message), "engine says no");
    }
    // ScriptingObjectNew allocates the object without running a constructor, so the constructor is
    // called by hand on the next line. This checks that an exception made from managed code gets
    // the same result code as one raised natively.
    auto* made = reinterpret_cast<VelmoEngine_VelmoException*>(ScriptingObjectNew(FindEngineClassByName("VelmoException")));
    VelmoEngine_VelmoException_ctor(made, nullptr);
    System_Exception* plain = corvan::vm::AsBase<System_Exception>(made);
    EXPECT_EQ(static_cast<uint32_t>(plain->m_HResult), 0x80004003u);
    // The parameterless constructor must supply some default message, but its wording is not fixed
    // by this test.
    EXPECT_FALSE(FormUtf8(plain->m_message).empty());
}

// Makes an empty serialisation record for a class. The constructor wants a System.Type, so the
// class is first turned into its reflection object. Each call returns a new record, which matters
// because a record refuses a second member of the same name.
System_Runtime_Serialization_SerializationInfo* NewSerializationInfo(ScriptingClassPtr forClass)
{
    ScriptingClassPtr infoClass =
        ScriptingClassFromName(ScriptingCorlibImage(), "System.Runtime.Serialization", "SerializationInfo");
    auto* info = reinterpret_cast<System_Runtime_Serialization_SerializationInfo*>(ScriptingObjectNew(infoClass));
    System_Runtime_Serialization_SerializationInfo_ctor(
        info, reinterpret_cast<System_Type*>(ScriptingClassToReflectionType(forClass)), nullptr);
    return info;
}

TEST_F(TextFormsTest, TheEngineExceptionComesBackFromItsSerialisedForm)
{
    ScriptingClassPtr exceptionClass = FindEngineClassByName("VelmoException");
    auto* original = reinterpret_cast<VelmoEngine_VelmoException*>(ScriptingObjectNew(exceptionClass));
    // Allocated as the engine's exception but held as the base type, because the constructor that
    // takes an inner exception expects a System_Exception.
    auto* inner = reinterpret_cast<System_Exception*>(ScriptingObjectNew(exceptionClass));
    VelmoEngine_VelmoException_ctor_Message(reinterpret_cast<VelmoEngine_VelmoException*>(inner),
                                            reinterpret_cast<ManagedStringHeader*>(ScriptingStringFromUtf8("inner")),
                                            nullptr);
    VelmoEngine_VelmoException_ctor_MessageInner(
        original, reinterpret_cast<ManagedStringHeader*>(ScriptingStringFromUtf8("outer")), inner, nullptr);
    // The result code travels as stored, not as the class's own.
    corvan::vm::AsBase<System_Exception>(original)->m_HResult = 0x1234;

    System_Runtime_Serialization_StreamingContext context{};
    System_Runtime_Serialization_SerializationInfo* info = NewSerializationInfo(exceptionClass);
    // Writes the original's members into the record, which the deserialising constructor reads
    // further down. The ClassName check after it shows that the full name, namespace included, was
    // stored.
    System_Exception_GetObjectData(corvan::vm::AsBase<System_Exception>(original), info, context, nullptr);
    EXPECT_EQ(FormUtf8(System_Runtime_Serialization_SerializationInfo_GetString(
                  info, reinterpret_cast<ManagedStringHeader*>(ScriptingStringFromUtf8("ClassName")), nullptr)),
              "VelmoEngine.VelmoException");

    auto* copy = reinterpret_cast<VelmoEngine_VelmoException*>(ScriptingObjectNew(exceptionClass));
    VelmoEngine_VelmoException_ctor_Serialized(copy, info, context, nullptr);
    System_Exception* read = corvan::vm::AsBase<System_Exception>(copy);
    EXPECT_EQ(FormUtf8(read->m_message), "outer");
    // Compares references: the record holds the inner exception object itself, so the copy points
    // to the very same one.
    EXPECT_EQ(read->m_innerException, inner);
    // The other constructors set 0x80004003, so finding 0x1234 here proves that the value came out
    // of the record.
    EXPECT_EQ(read->m_HResult, 0x1234);

    // A second member of one name, a missing member and no form at all are refused; the refused read sets nothing.
    EXPECT_EQ(Raised([&] {
                  // The record was filled by the first GetObjectData call, so writing the same
                  // exception again meets names that are already there.
                  System_Exception_GetObjectData(corvan::vm::AsBase<System_Exception>(original), info, context, nullptr);
              }),
              "SerializationException: Cannot add the same member twice to a SerializationInfo object.");
    // Holds Message and nothing else, so the constructor finds one member and then fails on the
    // next one it looks for, InnerException.
    System_Runtime_Serialization_SerializationInfo* partial = NewSerializationInfo(exceptionClass);
    System_Runtime_Serialization_SerializationInfo_AddValue_Object(
        partial, reinterpret_cast<ManagedStringHeader*>(ScriptingStringFromUtf8("Message")),
        reinterpret_cast<CorvanObject*>(ScriptingStringFromUtf8("half")), nullptr);
    auto* untouched = reinterpret_cast<VelmoEngine_VelmoException*>(ScriptingObjectNew(exceptionClass));
    EXPECT_EQ(Raised([&] { VelmoEngine_VelmoException_ctor_Serialized(untouched, partial, context, nullptr); }),
              "SerializationException: Member 'InnerException' was not found.");
    // Message was present in the record, yet the field is still null: the constructor reads its
    // members before it stores them, so a failed read leaves no half-filled exception.
    EXPECT_EQ(corvan::vm::AsBase<System_Exception>(untouched)->m_message, nullptr);
    EXPECT_EQ(Raised([&] { VelmoEngine_VelmoException_ctor_Serialized(untouched, nullptr, context, nullptr); })
                  .rfind("ArgumentNullException", 0),
              0u);

    // A member read as the wrong type is a cast error, not a reinterpretation.
    EXPECT_EQ(Raised([&] {
                  System_Runtime_Serialization_SerializationInfo_GetInt32(
                      partial, reinterpret_cast<ManagedStringHeader*>(ScriptingStringFromUtf8("Message")), nullptr);
              }).rfind("InvalidCastException", 0),
              0u);
}

TEST_F(TextFormsTest, AnObjectShowsItsNameAndClassUntilItIsDestroyed)
{
    MonoManager* manager = MakeManager();
    GameObject* board = CreateGameObjectFromScript("Board");
    // The wrapper is fetched while the object lives and is kept across the destruction. It
    // outlives the native object, and that is the state the second ToString call tests.
    auto* managed = Managed<VelmoEngine_Object>(board);
    EXPECT_EQ(FormUtf8(VelmoEngine_Object_ToString(managed, nullptr)), "Board (VelmoEngine.GameObject)");
    DestroyGameObjectHierarchy(*board);
    EXPECT_EQ(FormUtf8(VelmoEngine_Object_ToString(managed, nullptr)), "null");
    // The test made this manager itself, so it deletes it too, after the game object is gone.
    DeleteObjectNow(manager);
}
} // namespace

namespace
{
// The main-thread check raises on a worker; the unhandled-exception call ends the process only on the main thread.
class MainThreadBindingsTest : public ScriptingObjectModelTest
{
};

TEST_F(MainThreadBindingsTest, EnsureRunningOnMainThreadRaisesOnAWorker)
{
    // Raised returns an empty string when the call completes, so this is the check that the main
    // thread is let through.
    EXPECT_EQ(Raised([] { VelmoEngine_Object_EnsureRunningOnMainThread(nullptr); }), "");
    std::string fromWorker;
    // A thread must be attached to the scripting runtime before it runs managed code or raises
    // managed exceptions. The scope does this for the length of the lambda. The outcome is kept in
    // a std::string, which stays valid after the thread has detached.
    std::thread worker([&] {
        corvan::vm::ThreadAttachScope attach;
        fromWorker = Raised([] { VelmoEngine_Object_EnsureRunningOnMainThread(nullptr); });
    });
    // The join has to come before the comparison: it ends the worker's access to fromWorker and
    // makes its write visible here.
    worker.join();
    EXPECT_EQ(fromWorker, "VelmoException: EnsureRunningOnMainThread can only be called from the main thread");
}

// Runs in the death test's child process as the crash terminator. It prints the stored crash
// information to stderr, where EXPECT_EXIT looks for its pattern, and leaves with code 3 so that
// this path can be told from any other exit. _exit skips static destructors and exit handlers,
// which should not run in a process that is ending this way.
void EndWithReport()
{
    const ManagedCrashInfo& info = GetCrashManagedExceptionInfo();
    fprintf(stderr, "report: %s | %s | %s\n", info.name.c_str(), info.reason.c_str(), info.stackTrace.c_str());
    _exit(3);
}

TEST_F(MainThreadBindingsTest, AnUnhandledExceptionEndsTheProcessOnlyOnTheMainThread)
{
    auto text = [](const char* s) { return reinterpret_cast<ManagedStringHeader*>(ScriptingStringFromUtf8(s)); };
    // The handler is called on an attached worker first. The process has to survive it, and no
    // crash information may be stored, which the check after the join confirms.
    std::thread worker([&] {
        corvan::vm::ThreadAttachScope attach;
        VelmoEngine_UnhandledExceptionHandler_NativeUnhandledExceptionHandler(text("System.Exception"), text("late"),
                                                                              nullptr, nullptr);
    });
    worker.join();
    EXPECT_TRUE(GetCrashManagedExceptionInfo().name.empty());

    // In this style the child starts the test program afresh and runs this test up to the death
    // statement, instead of carrying on from a fork of a process that may already have threads.
    // The worker part above therefore runs in the child as well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The terminator is installed inside the statement, so it takes effect in the child and the
    // parent keeps its own. The expected text is a regular expression, hence the escaped bars and
    // parentheses.
    EXPECT_EXIT(
        {
            InstallCrashTerminator(&EndWithReport);
            VelmoEngine_UnhandledExceptionHandler_NativeUnhandledExceptionHandler(
                text("System.InvalidOperationException"), text("boom"), text("  at Board.Tick ()"), nullptr);
        },
        testing::ExitedWithCode(3), "report: System.InvalidOperationException \\| boom \\|   at Board.Tick \\(\\)");
}
} // namespace
