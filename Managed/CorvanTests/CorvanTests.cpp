// Method bodies of the CorvanTests assembly, the small assembly the runtime's and metagen's tests run on.
#include "CorvanTests.gen.h"

void CorvanTests_Shape_ctor(CorvanTests_Shape* receiver, int32_t id, const VmMethodRecord*)
{
    receiver->m_Id = id;
}

ManagedStringHeader* CorvanTests_Shape_Name(CorvanTests_Shape*, const VmMethodRecord*)
{
    return CorvanString_0_shape;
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
    CorvanTests_Shape_ctor(reinterpret_cast<CorvanTests_Shape*>(receiver), id, method);
    receiver->m_Radius = radius;
}

double CorvanTests_Circle_Area(CorvanTests_Circle* receiver, const VmMethodRecord*)
{
    return 3.141592653589793 * receiver->m_Radius * receiver->m_Radius;
}

ManagedStringHeader* CorvanTests_Circle_Name(CorvanTests_Circle*, const VmMethodRecord*)
{
    return CorvanString_1_circle;
}

void CorvanTests_Circle_Finalize(CorvanTests_Circle*, const VmMethodRecord*)
{
}

double CorvanTests_Square_Area(CorvanTests_Square* receiver, const VmMethodRecord*)
{
    return static_cast<double>(receiver->m_Side) * receiver->m_Side;
}

ManagedStringHeader* CorvanTests_Square_CorvanTests_INamed_Name(CorvanTests_Square*, const VmMethodRecord*)
{
    return CorvanString_2_square;
}

float CorvanTests_Point_LengthSquared(CorvanTests_Point* receiver, const VmMethodRecord*)
{
    return receiver->X * receiver->X + receiver->Y * receiver->Y;
}

int32_t CorvanTests_Program_Main(const VmMethodRecord*)
{
    return 0;
}

double CorvanTests_Program_Measure(CorvanObject*, CorvanTests_Point* point, const VmMethodRecord* method)
{
    return CorvanTests_Point_LengthSquared(point, method);
}

int32_t CorvanTests_Box_1_Int32_Get(CorvanTests_Box_1_Int32* receiver, const VmMethodRecord*)
{
    return receiver->m_Value;
}
