// Method bodies of the CorvanTests assembly, the small assembly the runtime's and metagen's tests run on.
#include "CorvanTests.gen.h"

#include "CorvanTestsNativeEvent.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

// Supplies shapes, a point, two generic instances and a set of static methods with small,
// predictable results. A circle builds on the shape constructor, and the summing method reaches
// each shape's area through virtual dispatch, so circles and squares can share one array. Two
// pieces of state outlive a call: the shape class's static counter and a global record of the last
// native event.
void CorvanTests_Shape_ctor(CorvanTests_Shape* receiver, int32_t id, const VmMethodRecord*)
{
    receiver->m_Id = id;
}

ManagedStringHeader* CorvanTests_Shape_Name(CorvanTests_Shape*, const VmMethodRecord*)
{
    return CorvanTests_Shape_Name_Uses().Str_shape;
}

void CorvanTests_Shape_Scale(CorvanTests_Shape*, double, const VmMethodRecord*)
{
}

int32_t CorvanTests_Shape_GetId(CorvanTests_Shape* receiver, const VmMethodRecord*)
{
    return receiver->m_Id;
}

void CorvanTests_Circle_ctor(CorvanTests_Circle* receiver, int32_t id, double radius, const VmMethodRecord* method)
{
    // The base part stores the id before the circle adds its radius; the method record is passed
    // along unchanged.
    CorvanTests_Shape_ctor(corvan::vm::AsBase<CorvanTests_Shape>(receiver), id, method);
    receiver->m_Radius = radius;
}

double CorvanTests_Circle_Area(CorvanTests_Circle* receiver, const VmMethodRecord*)
{
    return 3.141592653589793 * receiver->m_Radius * receiver->m_Radius;
}

ManagedStringHeader* CorvanTests_Circle_Name(CorvanTests_Circle*, const VmMethodRecord*)
{
    return CorvanTests_Circle_Name_Uses().Str_circle;
}

void CorvanTests_Circle_Finalize(CorvanTests_Circle*, const VmMethodRecord*)
{
}

double CorvanTests_Square_Area(CorvanTests_Square* receiver, const VmMethodRecord*)
{
    // The cast comes before the multiply, so the product is formed in double: a side of 50000
    // gives 2500000000, beyond int32_t.
    return static_cast<double>(receiver->m_Side) * receiver->m_Side;
}

ManagedStringHeader* CorvanTests_Square_CorvanTests_INamed_Name(CorvanTests_Square*, const VmMethodRecord*)
{
    return CorvanTests_Square_CorvanTests_INamed_Name_Uses().Str_square;
}

float CorvanTests_Point_LengthSquared(CorvanTests_Point* receiver, const VmMethodRecord*)
{
    return receiver->X * receiver->X + receiver->Y * receiver->Y;
}

CorvanTests_Point CorvanTests_Point_Offset(CorvanTests_Point* receiver, float delta, const VmMethodRecord*)
{
    // Builds a new point and leaves the receiver unchanged.
    return CorvanTests_Point{receiver->X + delta, receiver->Y + delta};
}

int32_t CorvanTests_Program_Main(const VmMethodRecord*)
{
    return 0;
}

double CorvanTests_Program_Measure(CorvanObject*, CorvanTests_Point* point, const VmMethodRecord* method)
{
    return CorvanTests_Point_LengthSquared(point, method);
}

// static double TotalArea(Shape[] shapes): Shape.s_Count++; sums shapes[i].Area() over the array.
double CorvanTests_Program_TotalArea(ManagedArrayHeader* shapes, const VmMethodRecord*)
{
    using namespace corvan::vm;
    const auto uses = CorvanTests_Program_TotalArea_Uses();
    // Counts calls, not shapes: one call over three shapes adds 1, and so does a call over an
    // empty array, which returns 0.0.
    StaticFieldsOf<CorvanTests_Shape_StaticFields>(uses.Shape)->s_Count += 1;

    double total = 0.0;
    for (int32_t i = 0; i < static_cast<int32_t>(ArrayLength(shapes)); ++i)
        total += CorvanTests_Shape_Area_Virtual(LoadArrayElement<CorvanTests_Shape*>(shapes, i));
    return total;
}

int32_t CorvanTests_Program_Manhattan(CorvanTests_Point point, int32_t scale, const VmMethodRecord*)
{
    const float x = point.X < 0 ? -point.X : point.X;
    const float y = point.Y < 0 ? -point.Y : point.Y;
    // The sum is truncated before scaling: point (1.5, -2.25) with scale 2 gives 3.75, then 3,
    // then 6, not 7.
    return static_cast<int32_t>(x + y) * scale;
}

CorvanTestsNativeEvent g_CorvanTestsLastNativeEvent;

bool CorvanTests_Program_OnNativeEvent(int32_t code, bool enabled, ManagedStringHeader* label,
                                       const VmMethodRecord* method)
{
    // Each call replaces the whole record; only the call count carries over, read from the old
    // record before the assignment overwrites it.
    g_CorvanTestsLastNativeEvent = {code, enabled, label, method, g_CorvanTestsLastNativeEvent.calls + 1};
    // The result depends on the code alone: 0 and negative codes return false, yet they have been
    // recorded too.
    return code > 0;
}

int32_t CorvanTests_Box_1_Int32_Get(CorvanTests_Box_1_Int32* receiver, const VmMethodRecord*)
{
    return receiver->m_Value;
}

double CorvanTests_Pair_2_SByte_Double_GetValue(CorvanTests_Pair_2_SByte_Double* receiver, const VmMethodRecord*)
{
    return receiver->Value;
}
