// Bodies of the types the reflection tests look at (declared in ReflectionFixtures.json).
#include "ClassLibraryTests.gen.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

using corvan::vm::AsBase;

// Gives the reflection tests an attribute and a square with overloaded constructors, a static
// factory, properties and plain methods to look at. Both square constructors run the base shape's
// constructor first and then go through property setters, and the area and the scaling read the
// side back through its getter. Scaling also changes class-wide state, a counter held in the
// square's statics. The attribute keeps the string pointer it is given, not a copy of the text.
void ClassLibraryTests_Shapes_NoteAttribute_ctor(ClassLibraryTests_Shapes_NoteAttribute* receiver, ManagedStringHeader* text,
                                                 const VmMethodRecord*)
{
    System_Attribute_ctor(AsBase<System_Attribute>(receiver), nullptr);
    receiver->m_Text = text;
}

// public Square(int side, string label) { Side = side; Label = label; }
void ClassLibraryTests_Shapes_Square_ctor(ClassLibraryTests_Shapes_Square* receiver, int32_t side, ManagedStringHeader* label,
                                          const VmMethodRecord*)
{
    ClassLibraryTests_Shapes_Shape_ctor(AsBase<ClassLibraryTests_Shapes_Shape>(receiver), nullptr);
    ClassLibraryTests_Shapes_Square_set_Side(receiver, side, nullptr);
    // Label is set through the base type, so the receiver is viewed as a Shape here, while Side is
    // set on Square itself.
    ClassLibraryTests_Shapes_Shape_set_Label(AsBase<ClassLibraryTests_Shapes_Shape>(receiver), label, nullptr);
}

// public Square(int side) { Side = side; }
void ClassLibraryTests_Shapes_Square_ctor_Side(ClassLibraryTests_Shapes_Square* receiver, int32_t side, const VmMethodRecord*)
{
    // No label is passed to this overload, so Label stays as the base constructor left it.
    ClassLibraryTests_Shapes_Shape_ctor(AsBase<ClassLibraryTests_Shapes_Shape>(receiver), nullptr);
    ClassLibraryTests_Shapes_Square_set_Side(receiver, side, nullptr);
}

int32_t ClassLibraryTests_Shapes_Square_Area(ClassLibraryTests_Shapes_Square* receiver, const VmMethodRecord*)
{
    // One read of the getter feeds both factors: a side of 3 gives 9.
    const int32_t side = ClassLibraryTests_Shapes_Square_get_Side(receiver, nullptr);
    return side * side;
}

int32_t ClassLibraryTests_Shapes_Square_Edges(ClassLibraryTests_Shapes_Square*, const VmMethodRecord*)
{
    return 4;
}

// public int Scale(int by) { s_Scaled++; return Side * by; }
int32_t ClassLibraryTests_Shapes_Square_Scale(ClassLibraryTests_Shapes_Square* receiver, int32_t by, const VmMethodRecord*)
{
    const auto uses = ClassLibraryTests_Shapes_Square_Scale_Uses();
    // The count goes up whatever the factor is, so Scale(0) returns 0 and still counts.
    ++corvan::vm::StaticFieldsOf<ClassLibraryTests_Shapes_Square_StaticFields>(uses.Square)->s_Scaled;
    return ClassLibraryTests_Shapes_Square_get_Side(receiver, nullptr) * by;
}

// public static Square Unit() { return new Square(1); }
ClassLibraryTests_Shapes_Square* ClassLibraryTests_Shapes_Square_Unit(const VmMethodRecord*)
{
    const auto uses = ClassLibraryTests_Shapes_Square_Unit_Uses();
    auto* square = corvan::vm::NewObject<ClassLibraryTests_Shapes_Square>(uses.Square);
    // NewObject receives only the class, so the side of 1 arrives through this explicit
    // constructor call.
    ClassLibraryTests_Shapes_Square_ctor_Side(square, 1, nullptr);
    return square;
}

int32_t ClassLibraryTests_Shapes_Square_get_Secret(ClassLibraryTests_Shapes_Square* receiver, const VmMethodRecord*)
{
    return receiver->m_Secret;
}

void ClassLibraryTests_Shapes_Square_set_Secret(ClassLibraryTests_Shapes_Square* receiver, int32_t value, const VmMethodRecord*)
{
    receiver->m_Secret = value;
}
