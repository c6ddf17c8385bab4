// The exception classes: constructors, default messages and HResults, the argument exceptions' extra lines, the
// inner exception, the trace of a raised exception and ToString.
#include "Libraries/libcorvan/vm/Tests/ClassLibraryTestSupport.h"

namespace
{
using namespace corvan::classlib::testing;
using corvan::vm::AsBase;

// Objects are allocated and constructed in separate steps, so each test picks the exact
// constructor to run and then reads the result through the managed getters.
class ExceptionClassesTest : public ClassLibraryTest
{
protected:
    // T only sets the pointer type, while the names choose the runtime class. The two must agree,
    // or T must be a base of the named class, as in the table test. The caller still has to run a
    // constructor on the result.
    template <typename T>
    static T* Make(const char* namespaze, const char* name)
    {
        return corvan::vm::NewObject<T>(ClassNamed("mscorlib", namespaze, name));
    }
    static std::string MessageOf(System_Exception* exception)
    {
        // The virtual getter is used so that overrides take part, such as those that add the
        // parameter name or the actual value to the text.
        return Utf8(System_Exception_get_Message_Virtual(exception));
    }
};

TEST_F(ExceptionClassesTest, ParameterlessConstructorsGiveTheDefaultMessageAndHResult)
{
    struct Case
    {
        const char* namespaze;
        const char* name;
        // Takes the base pointer so that constructors of different classes fit in one table. The
        // lambdas capture nothing and therefore convert to plain function pointers, each casting
        // back to its own type.
        void (*construct)(System_Exception*);
        const char* message;
        // Unsigned because codes such as 0x80131500 have the top bit set and do not fit a positive
        // int32_t. The signed managed property is cast to match before comparing.
        uint32_t hresult;
    };
    const Case cases[] = {
        {"System", "Exception", [](System_Exception* e) { System_Exception_ctor(e, nullptr); },
         "Exception of type 'System.Exception' was thrown.", 0x80131500},
        {"System", "ArgumentNullException",
         [](System_Exception* e) { System_ArgumentNullException_ctor(reinterpret_cast<System_ArgumentNullException*>(e), nullptr); },
         "Value cannot be null.", 0x80004003},
        {"System", "ArgumentOutOfRangeException",
         [](System_Exception* e) { System_ArgumentOutOfRangeException_ctor(reinterpret_cast<System_ArgumentOutOfRangeException*>(e), nullptr); },
         "Specified argument was out of the range of valid values.", 0x80131502},
        {"System", "ArgumentException",
         [](System_Exception* e) { System_ArgumentException_ctor(reinterpret_cast<System_ArgumentException*>(e), nullptr); },
         "Value does not fall within the expected range.", 0x80070057},
        {"System", "InvalidOperationException",
         [](System_Exception* e) { System_InvalidOperationException_ctor(reinterpret_cast<System_InvalidOperationException*>(e), nullptr); },
         "Operation is not valid due to the current state of the object.", 0x80131509},
        {"System", "NotImplementedException",
         [](System_Exception* e) { System_NotImplementedException_ctor(reinterpret_cast<System_NotImplementedException*>(e), nullptr); },
         "The method or operation is not implemented.", 0x80004001},
        {"System.Collections.Generic", "KeyNotFoundException",
         [](System_Exception* e) {
             System_Collections_Generic_KeyNotFoundException_ctor(reinterpret_cast<System_Collections_Generic_KeyNotFoundException*>(e), nullptr);
         },
         "The given key was not present in the dictionary.", 0x80131577},
    };
    for (const Case& c : cases)
    {
        // The pointer is typed as the base, but the object is of the class named in the row, which
        // is what makes the cast inside construct valid.
        auto* exception = Make<System_Exception>(c.namespaze, c.name);
        c.construct(exception);
        EXPECT_EQ(MessageOf(exception), c.message) << c.name;
        EXPECT_EQ(static_cast<uint32_t>(System_Exception_get_HResult(exception, nullptr)), c.hresult) << c.name;
        EXPECT_EQ(System_Exception_get_InnerException(exception, nullptr), nullptr);
        // The trace belongs to raising, not to construction, so it is null here, not an empty
        // string.
        EXPECT_EQ(System_Exception_get_StackTrace_Virtual(exception), nullptr) << "never raised";
    }
}

TEST_F(ExceptionClassesTest, MessageAndInnerConstructorsKeepBoth)
{
    auto* inner = Make<System_FormatException>("System", "FormatException");
    System_FormatException_ctor_Message(inner, Managed("bad digit"), nullptr);
    auto* outer = Make<System_InvalidOperationException>("System", "InvalidOperationException");
    System_InvalidOperationException_ctor_MessageInner(outer, Managed("load failed"), AsBase<System_Exception>(inner), nullptr);
    System_Exception* asException = AsBase<System_Exception>(outer);
    EXPECT_EQ(MessageOf(asException), "load failed");
    EXPECT_EQ(System_Exception_get_InnerException(asException, nullptr), AsBase<System_Exception>(inner));
    // The base exception is the innermost one in the chain. With a single level of nesting that is
    // the inner exception itself.
    EXPECT_EQ(System_Exception_GetBaseException_Virtual(asException), AsBase<System_Exception>(inner));
    // The outer type and message come first, then the inner exception's own text after the arrow,
    // then the end marker. Neither exception was raised, so no trace lines appear in between.
    EXPECT_EQ(Utf8(System_Object_ToString_Virtual(asException)),
              "System.InvalidOperationException: load failed ---> System.FormatException: bad digit\n"
              "  --- End of inner exception stack trace ---");
    // A message given as null reads as the class's generic text.
    auto* unnamed = Make<System_Exception>("System", "Exception");
    System_Exception_ctor_Message(unnamed, nullptr, nullptr);
    // The generic text is built from the class name, and ToString below then repeats that name in
    // front of it.
    EXPECT_EQ(MessageOf(unnamed), "Exception of type 'System.Exception' was thrown.");
    EXPECT_EQ(Utf8(System_Object_ToString_Virtual(unnamed)), "System.Exception: Exception of type 'System.Exception' was thrown.");
}

TEST_F(ExceptionClassesTest, ArgumentExceptionsShowTheParameterValueAndObjectName)
{
    auto* missing = Make<System_ArgumentNullException>("System", "ArgumentNullException");
    System_ArgumentNullException_ctor_ParamName(missing, Managed("key"), nullptr);
    EXPECT_EQ(MessageOf(AsBase<System_Exception>(missing)), "Value cannot be null.\nParameter name: key");
    // The name is also kept on its own, so callers need not parse it out of the message.
    EXPECT_EQ(Utf8(System_ArgumentException_get_ParamName_Virtual(missing)), "key");

    auto* range = Make<System_ArgumentOutOfRangeException>("System", "ArgumentOutOfRangeException");
    // The value's own ToString (the test token's is "token").
    System_ArgumentOutOfRangeException_ctor_ParamNameValueMessage(
        range, Managed("index"), corvan::vm::AllocateManagedObject(TestClass("Token")), Managed("Index was out of range."),
        nullptr);
    // The extra lines have a fixed order: the given message, then the parameter name, then the
    // value.
    EXPECT_EQ(MessageOf(AsBase<System_Exception>(range)), "Index was out of range.\nParameter name: index\nActual value was token.");

    auto* plain = Make<System_ArgumentException>("System", "ArgumentException");
    // The first null is the parameter name and the second is the trailing method argument that
    // these calls all take. Without a name, no "Parameter name" line may follow the message.
    System_ArgumentException_ctor_MessageParamName(plain, Managed("Wrong size."), nullptr, nullptr);
    EXPECT_EQ(MessageOf(AsBase<System_Exception>(plain)), "Wrong size.");

    auto* disposed = Make<System_ObjectDisposedException>("System", "ObjectDisposedException");
    System_ObjectDisposedException_ctor_ObjectName(disposed, Managed("Stream"), nullptr);
    // The object name goes on a line of its own below the default message, in quotes, unlike the
    // parameter name above.
    EXPECT_EQ(MessageOf(AsBase<System_Exception>(disposed)), "Cannot access a disposed object.\nObject name: 'Stream'.");
}

TEST_F(ExceptionClassesTest, ARaisedCustomExceptionCarriesItsTraceIntoToString)
{
    // A managed exception reaches native code as a thrown C++ wrapper holding the managed object,
    // so an ordinary catch can inspect it.
    try
    {
        ClassLibraryTests_Raising_Fail(Managed("no path between the tiles"), nullptr);
        // Reached only if the call returns normally; without it the test would pass with nothing
        // checked.
        FAIL() << "expected PuzzleException";
    }
    catch (const CorvanExceptionWrapper& raised)
    {
        auto* exception = reinterpret_cast<System_Exception*>(raised.exception);
        EXPECT_STREQ(raised.exception->klass->name, "PuzzleException");
        // The same code that the table above expects for a plain System.Exception.
        EXPECT_EQ(static_cast<uint32_t>(System_Exception_get_HResult(exception, nullptr)), 0x80131500u);
        const std::string text = Utf8(System_Object_ToString_Virtual(exception));
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. The trace follows the message, which rules out comparing the whole text.
        EXPECT_EQ(text.rfind("ClassLibraryTests.PuzzleException: no path between the tiles", 0), 0u) << text;
        const std::string trace = Utf8(System_Exception_get_StackTrace_Virtual(exception));
        // Looked for anywhere in the trace, so other frames may surround it without failing the
        // test.
        EXPECT_NE(trace.find("  at ClassLibraryTests.Raising.Fail ()"), std::string::npos) << trace;
        // ToString must include the trace exactly as the getter returns it, not a reformatted
        // copy.
        EXPECT_NE(text.find(trace), std::string::npos);
    }
}

TEST_F(ExceptionClassesTest, RuntimeMadeExceptionsKeepTheirMessagesAndGainDefaults)
{
    // These objects come from the runtime's own native helpers, and the test calls no managed
    // constructor on them. The managed getter must still find the message.
    auto* overflow = reinterpret_cast<System_Exception*>(corvan::vm::MakeOverflowException("Too big."));
    EXPECT_EQ(MessageOf(overflow), "Too big.");
    // Read straight from the field, so the code has to be stored in the object itself and not
    // merely supplied by the getter.
    EXPECT_EQ(static_cast<uint32_t>(overflow->m_HResult), 0x80131516u);
    auto* index = reinterpret_cast<System_Exception*>(corvan::vm::MakeIndexOutOfRangeException());
    // No text is passed to this helper, so the message has to be the class's default.
    EXPECT_EQ(MessageOf(index), "Index was outside the bounds of the array.");
}
} // namespace
