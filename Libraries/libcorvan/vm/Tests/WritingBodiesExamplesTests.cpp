// The worked examples of include/codegen/WRITING-BODIES.md (Managed/Examples), generated with the core library,
// compiled and run in a started runtime.
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/Object.h"

#include "Examples.gen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace
{
std::string Text(const ManagedStringHeader* string)
{
    std::string text;
    for (int32_t i = 0; string != nullptr && i < string->length; ++i)
        text.push_back(static_cast<char>(string->chars[i]));
    return string == nullptr ? "<null>" : text;
}

VmClassRecord* ExampleClass(const char* name)
{
    return EmbedApiClassFromName(EmbedApiAssemblyGetImage(EmbedApiFindAssembly(EmbedApiDomainGet(), "Examples")),
                                 "Examples", name);
}

class WritingBodiesExamples : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The runtime starts once per process; a repeated run of the suite uses the running one.
        if (s_Started)
            return;
        EmbedApiSetDataDirectory(CORVAN_PROGRAM_DATA_DIR);
        s_Started = EmbedApiInitialize("Examples");
    }
    void SetUp() override { ASSERT_TRUE(s_Started); }
    static bool s_Started;
};
bool WritingBodiesExamples::s_Started = false;

TEST_F(WritingBodiesExamples, VirtualOverrideAndInterfaceCall)
{
    Examples_Square* square = Examples_Geometry_MakeSquare(3.0, nullptr);
    EXPECT_DOUBLE_EQ(Examples_Square_get_Side(square, nullptr), 3.0);
    ManagedArrayHeader* shapes = corvan::vm::NewVectorOf(ExampleClass("Shape"), 2);
    static_cast<Examples_Shape**>(ManagedArrayElements(shapes))[0] = corvan::vm::AsBase<Examples_Shape>(square);
    static_cast<Examples_Shape**>(ManagedArrayElements(shapes))[1] =
        corvan::vm::AsBase<Examples_Shape>(Examples_Geometry_MakeSquare(1.5, nullptr));
    EXPECT_DOUBLE_EQ(Examples_Geometry_TotalArea(shapes, nullptr), 9.0 + 2.25);
    EXPECT_EQ(Text(Examples_Geometry_NameOf(&square->object, nullptr)), "square");
    EXPECT_EQ(Text(Examples_Shape_Name_Virtual(square)), "square");
}

// A slot keeps the override's own address (stack traces and record lookups read it), and a caller that knows only
// the slot's method calls it through the record's call entry, which calls the body with its exact type: a call
// through the base's or the object's pointer type is undefined behaviour, which clang's function check stops on.
TEST_F(WritingBodiesExamples, SlotsKeepTheBodyAndCallItThroughItsCallEntry)
{
    VmClassRecord* squareClass = ExampleClass("Square");
    const VmMethodRecord* area = nullptr;
    void* iterator = nullptr;
    while (const VmMethodRecord* method = EmbedApiClassGetMethods(squareClass, &iterator))
        if (std::string(EmbedApiMethodGetName(method)) == "Area")
            area = method;
    ASSERT_NE(area, nullptr);
    const auto body = reinterpret_cast<CorvanMethodPointer>(&Examples_Square_Area);
    EXPECT_EQ(area->code, body);
    ASSERT_NE(area->call_entry, nullptr);
    EXPECT_NE(area->call_entry, body);
    Examples_Square* square = Examples_Geometry_MakeSquare(4.0, nullptr);
    const VmVTableEntry& slot = square->object.klass->vtable[area->slot];
    EXPECT_EQ(slot.code, body);
    EXPECT_EQ(slot.method, area);
    Examples_Shape* shape = corvan::vm::AsBase<Examples_Shape>(square);
    EXPECT_DOUBLE_EQ(corvan::vm::CallVTableEntry<double>(slot, shape), 16.0);
    EXPECT_DOUBLE_EQ(corvan::vm::CallMethod<double>(area, &square->object), 16.0);
}

TEST_F(WritingBodiesExamples, StaticConstructorRunsBeforeTheFirstAccess)
{
    EXPECT_EQ(Examples_Settings_Scaled(5, nullptr), 15);
    EXPECT_EQ(Examples_Settings_Scaled(-2, nullptr), -6);
}

TEST_F(WritingBodiesExamples, TryCatchFinally)
{
    VmClassRecord* guard = ExampleClass("Guard");
    const auto attempts = [guard] { return static_cast<Examples_Guard_StaticFields*>(guard->static_data)->s_Attempts; };
    EXPECT_EQ(Examples_Guard_SafeDivide(7, 2, nullptr), 3);
    // Counted from this case's first call (the static block exists from then): a repeated run finds earlier ones.
    const int32_t before = attempts() - 1;
    EXPECT_EQ(Examples_Guard_SafeDivide(7, 0, nullptr), 0);
    // int.MinValue / -1 is no DivideByZeroException: it passes the clause, after the finally.
    try
    {
        Examples_Guard_SafeDivide(INT32_MIN, -1, nullptr);
        ADD_FAILURE() << "expected System.OverflowException";
    }
    catch (const CorvanExceptionWrapper& raised)
    {
        EXPECT_STREQ(raised.exception->klass->name, "OverflowException");
    }
    EXPECT_EQ(attempts(), before + 3);
}

TEST_F(WritingBodiesExamples, GenericClassOverAValueTypeAndAReferenceType)
{
    EXPECT_EQ(Examples_Cells_RoundTrip(41, nullptr), 41);
    ManagedStringHeader* text = EmbedApiStringNew("kept");
    EXPECT_EQ(Examples_Cells_Keep(text, nullptr), text);
    // A struct argument: its own instance of the templates, reached through the generic method table.
    const Examples_Point swapped = Examples_Cells_Swap(Examples_Point{3, -7}, nullptr);
    EXPECT_EQ(swapped.X, -7);
    EXPECT_EQ(swapped.Y, 3);
    // A template over Cell<T[]>: every instance passes the struct of Cell<object>, whose code serves it.
    EXPECT_TRUE(Examples_Cells_HoldsArray(corvan::vm::NewVectorOf(corvan::vm::CoreClasses().int32_class, 2), nullptr));
    EXPECT_FALSE(Examples_Cells_HoldsArray(nullptr, nullptr));
}

TEST_F(WritingBodiesExamples, DelegateChainAndAsynchronousCall)
{
    // Two targets combined: both run, the last result is the result.
    EXPECT_EQ(Examples_Pipeline_Apply(21, nullptr), 42);

    // BeginInvoke boxes the int argument for the pool thread; EndInvoke waits and unboxes the int result.
    Examples_Transform* transform = corvan::vm::NewObject<Examples_Transform>(ExampleClass("Transform"));
    const VmMethodRecord* doubler = nullptr;
    void* iterator = nullptr;
    while (const VmMethodRecord* method = EmbedApiClassGetMethods(ExampleClass("Pipeline"), &iterator))
        if (std::string(EmbedApiMethodGetName(method)) == "Double")
            doubler = method;
    ASSERT_NE(doubler, nullptr);
    Examples_Transform_ctor(transform, nullptr, reinterpret_cast<intptr_t>(doubler), nullptr);
    CorvanObject* pending = Examples_Transform_BeginInvoke(transform, 8, nullptr, nullptr, nullptr);
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(Examples_Transform_EndInvoke(transform, pending, nullptr), 16);
}
} // namespace
