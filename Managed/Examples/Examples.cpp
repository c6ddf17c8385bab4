// Bodies of the Examples assembly: the worked examples of include/codegen/WRITING-BODIES.md, which quotes them.
#include "Examples.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/WrappingArithmetic.h"
#include "Libraries/libcorvan/vm/Delegates.h"

using namespace corvan::vm;

// --- A virtual method, its override and an interface --------------------------------------------------------------

// public virtual string Name() => "shape";
ManagedStringHeader* Examples_Shape_Name(Examples_Shape*, const VmMethodRecord*)
{
    return Examples_Shape_Name_Uses().Str_shape;
}

// public override double Area() => Side * Side;   (Side is an auto-property: metagen writes get_Side/set_Side)
double Examples_Square_Area(Examples_Square* receiver, const VmMethodRecord*)
{
    const double side = Examples_Square_get_Side(receiver, nullptr);
    return side * side;
}

// public override string Name() => "square";
ManagedStringHeader* Examples_Square_Name(Examples_Square*, const VmMethodRecord*)
{
    return Examples_Square_Name_Uses().Str_square;
}

// public static double TotalArea(Shape[] shapes) { double total = 0; foreach (var s in shapes) total += s.Area(); ... }
double Examples_Geometry_TotalArea(ManagedArrayHeader* shapes, const VmMethodRecord*)
{
    double total = 0.0;
    for (int32_t i = 0; i < static_cast<int32_t>(ArrayLength(shapes)); ++i)
        total += Examples_Shape_Area_Virtual(LoadArrayElement<Examples_Shape*>(shapes, i));
    return total;
}

// public static string NameOf(INamed named) => named.Name();
ManagedStringHeader* Examples_Geometry_NameOf(CorvanObject* named, const VmMethodRecord*)
{
    return Examples_INamed_Name_Interface(named);
}

// public static Square MakeSquare(double side) => new Square { Side = side };
Examples_Square* Examples_Geometry_MakeSquare(double side, const VmMethodRecord*)
{
    const auto uses = Examples_Geometry_MakeSquare_Uses();
    Examples_Square* square = NewObject<Examples_Square>(uses.Square);
    Examples_Square_ctor(square, nullptr);
    Examples_Square_set_Side(square, side, nullptr);
    return square;
}

// --- A static constructor -----------------------------------------------------------------------------------------

// static Settings() { s_Scale = 3; }
void Examples_Settings_cctor(const VmMethodRecord*)
{
    const auto uses = Examples_Settings_cctor_Uses();
    // Inside its own static constructor: the block directly, without asking for the constructor again.
    static_cast<Examples_Settings_StaticFields*>(uses.Settings->static_data)->s_Scale = 3;
}

// public static int Scaled(int value) => value * s_Scale;   (runs the static constructor first)
int32_t Examples_Settings_Scaled(int32_t value, const VmMethodRecord*)
{
    const auto uses = Examples_Settings_Scaled_Uses();
    return WrappingMultiply(value, StaticFieldsOf<Examples_Settings_StaticFields>(uses.Settings)->s_Scale);
}

// --- try/catch/finally --------------------------------------------------------------------------------------------

// public static int SafeDivide(int a, int b)
// {
//     try { return a / b; }
//     catch (DivideByZeroException) { return 0; }
//     finally { s_Attempts++; }
// }
int32_t Examples_Guard_SafeDivide(int32_t a, int32_t b, const VmMethodRecord*)
{
    const auto uses = Examples_Guard_SafeDivide_Uses();
    int32_t result = 0;
    TryCatchFinally([&] { result = Divide(a, b); },
                    uses.DivideByZeroException, [&](CorvanObject*) { result = 0; },
                    [&] { StaticFieldsOf<Examples_Guard_StaticFields>(uses.Guard)->s_Attempts += 1; });
    return result;
}

// --- A generic class over a value type and a reference type ----------------------------------------------------------

// Cell<T>.Get() => m_Value; Set(T value) => m_Value = value; written once. The instances' entry points
// (Examples_Cell_1_Int32_Get, ..._Examples_Point_Get, ..._Object_Get, ...) are generated as forwarders to these;
// Cell<string> runs the object instance's code.
template <typename T>
T Examples_Cell_1_Get(Examples_Cell_1<T>* receiver, const VmMethodRecord*)
{
    return receiver->m_Value;
}

template <typename T>
void Examples_Cell_1_Set(Examples_Cell_1<T>* receiver, T value, const VmMethodRecord*)
{
    receiver->m_Value = value;
}

// bool Holds(Cell<T[]> items) => items != null && items.m_Value != null;   (Cell<T[]> is Cell<object>'s struct:
// an array is a reference whatever T is)
template <typename T>
bool Examples_Cell_1_Holds(Examples_Cell_1<T>*, Examples_Cell_1<CorvanObject*>* items, const VmMethodRecord*)
{
    return items != nullptr && items->m_Value != nullptr;
}

CORVAN_ENTRY_POINTS_Examples_Cell_1

// public static int RoundTrip(int value) { var cell = new Cell<int>(); cell.Set(value); return cell.Get(); }
int32_t Examples_Cells_RoundTrip(int32_t value, const VmMethodRecord*)
{
    const auto uses = Examples_Cells_RoundTrip_Uses();
    auto* cell = NewObject<Examples_Cell_1_Int32>(uses.Examples_Cell_1_Int32);
    // The exact instance's code, called directly.
    Examples_Cell_1_Int32_Set(cell, value, uses.Examples_Cell_1_Int32_Set);
    return Examples_Cell_1_Int32_Get(cell, nullptr);
}

// public static string Keep(string value) { var cell = new Cell<string>(); cell.Set(value); return cell.Get(); }
ManagedStringHeader* Examples_Cells_Keep(ManagedStringHeader* value, const VmMethodRecord*)
{
    const auto uses = Examples_Cells_Keep_Uses();
    CorvanObject* cell = AllocateManagedObject(uses.Examples_Cell_1_String);
    // Shared code: called through the exact instantiation's record, which carries Cell<string>'s own context.
    CallMethod<void>(uses.Examples_Cell_1_String_Set, cell, &value->object);
    return reinterpret_cast<ManagedStringHeader*>(CallMethod<CorvanObject*>(uses.Examples_Cell_1_String_Get, cell));
}

// public static bool HoldsArray(int[] values) { var items = new Cell<int[]>(); items.Set(values);
//                                               return new Cell<int>().Holds(items); }
bool Examples_Cells_HoldsArray(ManagedArrayHeader* values, const VmMethodRecord*)
{
    const auto uses = Examples_Cells_HoldsArray_Uses();
    auto* items = NewObject<Examples_Cell_1_Int32_Array>(uses.Examples_Cell_1_Int32_Array);
    CallMethod<void>(uses.Examples_Cell_1_Int32_Array_Set, items, values);
    auto* cell = NewObject<Examples_Cell_1_Int32>(uses.Examples_Cell_1_Int32);
    return Examples_Cell_1_Int32_Holds(cell, items, nullptr);
}

// public static Point Swap(Point point) { var cell = new Cell<Point>(); cell.Set(point); var p = cell.Get();
//                                          return new Point { X = p.Y, Y = p.X }; }   (Get through its record)
Examples_Point Examples_Cells_Swap(Examples_Point point, const VmMethodRecord*)
{
    const auto uses = Examples_Cells_Swap_Uses();
    auto* cell = NewObject<Examples_Cell_1_Examples_Point>(uses.Examples_Cell_1_Examples_Point);
    Examples_Cell_1_Examples_Point_Set(cell, point, nullptr);
    const Examples_Point kept = CallMethod<Examples_Point>(uses.Examples_Cell_1_Examples_Point_Get, cell);
    return Examples_Point{kept.Y, kept.X};
}

// --- A delegate ------------------------------------------------------------------------------------------------

// static int Double(int value) => value * 2;
int32_t Examples_Pipeline_Double(int32_t value, const VmMethodRecord*)
{
    return WrappingMultiply(value, 2);
}

// public static int Apply(int value) { Transform f = Double; f += Double; return f(value); }   (the last result)
int32_t Examples_Pipeline_Apply(int32_t value, const VmMethodRecord*)
{
    const auto uses = Examples_Pipeline_Apply_Uses();
    const auto method = reinterpret_cast<intptr_t>(uses.Pipeline_Double);
    Examples_Transform* first = NewObject<Examples_Transform>(uses.Transform);
    Examples_Transform_ctor(first, nullptr, method, nullptr);
    Examples_Transform* second = NewObject<Examples_Transform>(uses.Transform);
    Examples_Transform_ctor(second, nullptr, method, nullptr);
    second->m_previous = AsBase<System_MulticastDelegate>(first);  // what Delegate.Combine builds
    return Examples_Transform_Invoke(second, value, nullptr);
}
