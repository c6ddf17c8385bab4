// The object protocol: System.Object's root slots and their overrides, value types' field equality, enums and the
// primitives' Equals, GetHashCode and CompareTo.
#include "Libraries/libcorvan/vm/Tests/ClassLibraryTestSupport.h"

#include <cmath>
#include <limits>

namespace
{
using namespace corvan::classlib::testing;
using corvan::vm::AsBase;

// Adds nothing to ClassLibraryTest; it gives the tests below a suite name of their own.
class ObjectProtocolTest : public ClassLibraryTest
{
};

// Stores the id straight into the field instead of calling a managed constructor. Two calls with
// the same id give two distinct objects, which the equality checks below depend on.
ClassLibraryTests_Token* NewToken(int32_t id)
{
    auto* token = corvan::vm::NewObject<ClassLibraryTests_Token>(TestClass("Token"));
    token->m_Id = id;
    return token;
}

TEST_F(ObjectProtocolTest, RootSlotsAreEqualsFinalizeGetHashCodeToStringAndOverridesTakeThem)
{
    const char* expected[] = {"Equals", "Finalize", "GetHashCode", "ToString"};
    VmClassRecord* object = ClassNamed("mscorlib", "System", "Object");
    VmClassRecord* token = TestClass("Token");
    ASSERT_NE(NewToken(0), nullptr);  // sets the class up
    for (uint16_t slot = 0; slot < 4; ++slot)
    {
        EXPECT_STREQ(object->vtable[slot].method->name, expected[slot]) << "slot " << slot;
        EXPECT_STREQ(token->vtable[slot].method->name, expected[slot]) << "slot " << slot;
        // The name alone can't tell an override from an inherited slot, since both read the same;
        // the declaring class can. It has to be Token itself in all four slots.
        EXPECT_EQ(token->vtable[slot].method->declaring_class, token) << "slot " << slot;
    }

    ClassLibraryTests_Token* a = NewToken(7);
    System_Object* asObject = AsBase<System_Object>(a);
    // The argument is a second object with the same id, so true can only come from Token's own
    // Equals; comparing by identity would say false.
    EXPECT_TRUE(System_Object_Equals_System_Object_Virtual(asObject, &NewToken(7)->object));
    EXPECT_FALSE(System_Object_Equals_System_Object_Virtual(asObject, &NewToken(8)->object));
    EXPECT_EQ(System_Object_GetHashCode_Virtual(asObject), 7 * 31);
    EXPECT_EQ(Utf8(System_Object_ToString_Virtual(asObject)), "token");
    // One pair, two answers: StaticEquals reaches Token's override and finds 7 equal to 7, while
    // ReferenceEquals sees two different objects.
    EXPECT_TRUE(System_Object_StaticEquals(&a->object, &NewToken(7)->object, nullptr));
    EXPECT_FALSE(System_Object_ReferenceEquals(&a->object, &NewToken(7)->object, nullptr));

    auto* fields = static_cast<ClassLibraryTests_Token_StaticFields*>(token->static_data);
    // The counter is static and may already have counted other tokens, so the check compares with
    // a value read just before the call instead of a fixed number.
    const int32_t before = __atomic_load_n(&fields->s_Finalized, __ATOMIC_SEQ_CST);
    System_Object_Finalize_Virtual(asObject);
    EXPECT_EQ(__atomic_load_n(&fields->s_Finalized, __ATOMIC_SEQ_CST), before + 1);
}

TEST_F(ObjectProtocolTest, PlainObjectsCompareByIdentityAndNameTheirType)
{
    VmClassRecord* objectClass = ClassNamed("mscorlib", "System", "Object");
    auto* a = corvan::vm::NewObject<System_Object>(objectClass);
    auto* b = corvan::vm::NewObject<System_Object>(objectClass);
    EXPECT_TRUE(System_Object_Equals_System_Object_Virtual(a, &a->object));
    EXPECT_FALSE(System_Object_Equals_System_Object_Virtual(a, &b->object));
    EXPECT_FALSE(System_Object_Equals_System_Object_Virtual(a, nullptr));
    // The hash of a plain object has no fixed value to test against; what must hold is that asking
    // the same object twice gives the same number.
    EXPECT_EQ(System_Object_GetHashCode_Virtual(a), System_Object_GetHashCode_Virtual(a));
    EXPECT_EQ(Utf8(System_Object_ToString_Virtual(a)), "System.Object");
    EXPECT_EQ(Utf8(System_Object_ToString_Virtual(NewToken(1))), "token");
    // With null on either side there may be no object to dispatch on, so null has to be settled
    // first: two nulls are equal, one null is not, whichever side it is on.
    EXPECT_TRUE(System_Object_StaticEquals(nullptr, nullptr, nullptr));
    EXPECT_FALSE(System_Object_StaticEquals(&a->object, nullptr, nullptr));
    EXPECT_FALSE(System_Object_StaticEquals(nullptr, &a->object, nullptr));
    // The clone comes back as a bare object, hence the cast. The 5 shows that the derived class's
    // field was copied, not just the part belonging to Object.
    CorvanObject* copy = System_Object_MemberwiseClone(AsBase<System_Object>(NewToken(5)), nullptr);
    EXPECT_EQ(reinterpret_cast<ClassLibraryTests_Token*>(copy)->m_Id, 5);
    EXPECT_NE(System_Object_GetType(a, nullptr), nullptr);
}

TEST_F(ObjectProtocolTest, BoxedStructsUseTheirOwnEqualsOrValueTypesFieldByField)
{
    VmClassRecord* coordClass = TestClass("GridCoord");
    ClassLibraryTests_GridCoord c{2, 3};
    ClassLibraryTests_GridCoord same{2, 3};
    // Holds the same two numbers in swapped order, so a comparison that ignored which field they
    // sit in would wrongly pass.
    ClassLibraryTests_GridCoord other{3, 2};
    CorvanObject* boxed = corvan::vm::BoxValue(coordClass, &c);
    EXPECT_TRUE(System_Object_Equals_System_Object_Virtual(reinterpret_cast<System_Object*>(boxed),
                                                           corvan::vm::BoxValue(coordClass, &same)));
    EXPECT_FALSE(System_Object_Equals_System_Object_Virtual(reinterpret_cast<System_Object*>(boxed),
                                                            corvan::vm::BoxValue(coordClass, &other)));
    // For {2, 3} this is 794 ^ 3 = 793. The swapped {3, 2} would give 1191 ^ 2 = 1189, so the
    // order of the fields matters to the hash too.
    EXPECT_EQ(System_Object_GetHashCode_Virtual(reinterpret_cast<System_Object*>(boxed)), (2 * 397) ^ 3);

    VmClassRecord* labelledClass = TestClass("Labelled");
    // The four values cover a number, a string and a nested struct. Against first, moved differs
    // just in the last number of the nested struct (6 for 5) and renamed just in the string, so
    // each inequality below rests on a single field.
    ClassLibraryTests_Labelled first{1, Managed("north"), {4, 5}};
    ClassLibraryTests_Labelled equal{1, Managed("north"), {4, 5}};
    ClassLibraryTests_Labelled moved{1, Managed("north"), {4, 6}};
    ClassLibraryTests_Labelled renamed{1, Managed("south"), {4, 5}};
    auto* boxedFirst = reinterpret_cast<System_Object*>(corvan::vm::BoxValue(labelledClass, &first));
    EXPECT_TRUE(System_Object_Equals_System_Object_Virtual(boxedFirst, corvan::vm::BoxValue(labelledClass, &equal)));
    EXPECT_FALSE(System_Object_Equals_System_Object_Virtual(boxedFirst, corvan::vm::BoxValue(labelledClass, &moved)));
    EXPECT_FALSE(System_Object_Equals_System_Object_Virtual(boxedFirst, corvan::vm::BoxValue(labelledClass, &renamed)));
    EXPECT_FALSE(System_Object_Equals_System_Object_Virtual(boxedFirst, corvan::vm::BoxValue(coordClass, &c)));
    EXPECT_FALSE(System_Object_Equals_System_Object_Virtual(boxedFirst, nullptr));
    // Pins no number, just the contract that equal values hash alike.
    EXPECT_EQ(System_Object_GetHashCode_Virtual(boxedFirst),
              System_Object_GetHashCode_Virtual(
                  reinterpret_cast<System_Object*>(corvan::vm::BoxValue(labelledClass, &equal))));
    EXPECT_EQ(Utf8(System_Object_ToString_Virtual(boxedFirst)), "ClassLibraryTests.Labelled");
}

TEST_F(ObjectProtocolTest, EnumsCompareByValueAndShowTheirMemberNames)
{
    VmClassRecord* rotation = TestClass("Rotation");
    // Rotation has no member for 7, so its text falls back to the digits.
    int32_t half = 2, quarter = 1, unnamed = 7;
    auto* boxedHalf = reinterpret_cast<System_Object*>(corvan::vm::BoxValue(rotation, &half));
    EXPECT_EQ(Utf8(System_Object_ToString_Virtual(boxedHalf)), "Half");
    EXPECT_EQ(Utf8(System_Object_ToString_Virtual(reinterpret_cast<System_Object*>(corvan::vm::BoxValue(rotation, &unnamed)))), "7");
    EXPECT_TRUE(System_Object_Equals_System_Object_Virtual(boxedHalf, corvan::vm::BoxValue(rotation, &half)));
    EXPECT_FALSE(System_Object_Equals_System_Object_Virtual(boxedHalf, corvan::vm::BoxValue(rotation, &quarter)));
    // The same number in another type is another value.
    EXPECT_FALSE(System_Object_Equals_System_Object_Virtual(
        boxedHalf, corvan::vm::BoxValue(ClassNamed("mscorlib", "System", "Int32"), &half)));
    auto* asEnum = reinterpret_cast<System_Enum*>(boxedHalf);
    // Against another member just the sign is checked, 2 being above 1. Against null the result is
    // exactly 1: a value comes after null.
    EXPECT_GT(System_Enum_CompareTo(asEnum, corvan::vm::BoxValue(rotation, &quarter), nullptr), 0);
    EXPECT_EQ(System_Enum_CompareTo(asEnum, corvan::vm::BoxValue(rotation, &half), nullptr), 0);
    EXPECT_EQ(System_Enum_CompareTo(asEnum, nullptr, nullptr), 1);
    // Starts with the same 2 as boxedHalf, so it is the type and not the number that makes the
    // comparison raise.
    ClassLibraryTests_GridCoord coord{2, 0};
    ExpectRaises([&] { System_Enum_CompareTo(asEnum, corvan::vm::BoxValue(TestClass("GridCoord"), &coord), nullptr); },
                 "ArgumentException");
}

TEST_F(ObjectProtocolTest, PrimitivesEqualHashAndOrderByValue)
{
    // The receiver is the bare value on the stack, passed by address. The comparand comes either
    // raw, in the functions ending in Value, or boxed.
    System_Int32 five{5};
    int32_t four = 4, six = 6, fiveValue = 5;
    VmClassRecord* int32Class = ClassNamed("mscorlib", "System", "Int32");
    EXPECT_TRUE(System_Int32_EqualsValue(&five, 5, nullptr));
    EXPECT_TRUE(System_Int32_Equals(&five, corvan::vm::BoxValue(int32Class, &fiveValue), nullptr));
    // The same 5 in a wider type: Equals answers false for it, whereas CompareTo further down
    // raises, because there is no order between different types.
    int64_t wide = 5;
    EXPECT_FALSE(System_Int32_Equals(&five, corvan::vm::BoxValue(ClassNamed("mscorlib", "System", "Int64"), &wide), nullptr));
    EXPECT_FALSE(System_Int32_Equals(&five, nullptr, nullptr));
    EXPECT_EQ(System_Int32_GetHashCode(&five, nullptr), 5);
    EXPECT_EQ(System_Int32_CompareToValue(&five, 4, nullptr), 1);
    EXPECT_EQ(System_Int32_CompareTo(&five, corvan::vm::BoxValue(int32Class, &six), nullptr), -1);
    EXPECT_EQ(System_Int32_CompareTo(&five, corvan::vm::BoxValue(int32Class, &four), nullptr), 1);
    EXPECT_EQ(System_Int32_CompareTo(&five, nullptr, nullptr), 1);
    // Subtracting to compare would wrap here: INT32_MIN - INT32_MAX comes to 1 in 32 bits, which
    // would put the lowest value after the highest.
    System_Int32 lowest{INT32_MIN};
    EXPECT_EQ(System_Int32_CompareToValue(&lowest, INT32_MAX, nullptr), -1) << "no overflow in the comparison";
    ExpectRaises([&] { System_Int32_CompareTo(&five, corvan::vm::BoxValue(ClassNamed("mscorlib", "System", "Int64"), &wide), nullptr); },
                 "ArgumentException", "Object must be of type Int32.");

    // The hash folds the upper half into the lower by exclusive or: 1 ^ 1 = 0.
    System_Int64 big{0x100000001LL};
    EXPECT_EQ(System_Int64_GetHashCode(&big, nullptr), 0);
    // 'A' is 0x41 and its hash carries the code in both 16-bit halves, giving 0x00410041.
    System_Char letter{u'A'};
    EXPECT_EQ(System_Char_GetHashCode(&letter, nullptr), 0x00410041);
    EXPECT_LT(System_Char_CompareToValue(&letter, u'B', nullptr), 0);
    System_Boolean yes{true};
    EXPECT_EQ(System_Boolean_GetHashCode(&yes, nullptr), 1);
    EXPECT_EQ(System_Boolean_CompareToValue(&yes, false, nullptr), 1);
    // Read as a signed byte, 200 would be -56 and sort below 100.
    System_Byte byte{200};
    EXPECT_GT(System_Byte_CompareToValue(&byte, 100, nullptr), 0);
    // All 32 bits are set in the expected hash, which is -1 as a signed number.
    System_Int16 minusOne{-1};
    EXPECT_EQ(System_Int16_GetHashCode(&minusOne, nullptr), static_cast<int32_t>(0xFFFFFFFF));
}

TEST_F(ObjectProtocolTest, FloatingEqualsTakesNaNAsEqualAndCompareToOrdersItFirst)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    System_Double n{nan};
    System_Double zero{0.0};
    EXPECT_TRUE(System_Double_EqualsValue(&n, nan, nullptr));
    // Negating flips the sign bit, so this NaN has other bits than n and must still count as
    // equal.
    EXPECT_TRUE(System_Double_EqualsValue(&n, -nan, nullptr));
    EXPECT_FALSE(nan == nan) << "== stays IEEE";
    EXPECT_TRUE(System_Double_EqualsValue(&zero, -0.0, nullptr));
    EXPECT_EQ(System_Double_GetHashCode(&zero, nullptr), 0);
    // Zero and negative zero are equal, so they must share a hash although their bits differ.
    System_Double negativeZero{-0.0};
    EXPECT_EQ(System_Double_GetHashCode(&negativeZero, nullptr), 0);
    System_Double otherNaN{-nan};
    EXPECT_EQ(System_Double_GetHashCode(&n, nullptr), System_Double_GetHashCode(&otherNaN, nullptr));
    EXPECT_EQ(System_Double_CompareToValue(&n, nan, nullptr), 0);
    // NaN sorts below even negative infinity, and level with itself on the line above. That gives
    // sorting a consistent order, which the IEEE operators don't offer for NaN.
    EXPECT_EQ(System_Double_CompareToValue(&n, -INFINITY, nullptr), -1);
    EXPECT_EQ(System_Double_CompareToValue(&zero, nan, nullptr), 1);
    EXPECT_EQ(System_Double_CompareToValue(&zero, 1.0, nullptr), -1);

    // The float version gets the same rules, this time with Equals on a boxed NaN and the
    // comparison tried from both sides.
    const float nanf = std::numeric_limits<float>::quiet_NaN();
    System_Single f{nanf};
    float boxedNaN = nanf;
    EXPECT_TRUE(System_Single_Equals(&f, corvan::vm::BoxValue(ClassNamed("mscorlib", "System", "Single"), &boxedNaN), nullptr));
    EXPECT_EQ(System_Single_CompareToValue(&f, 0.0f, nullptr), -1);
    System_Single one{1.0f};
    EXPECT_EQ(System_Single_CompareToValue(&one, nanf, nullptr), 1);
}
} // namespace
