// Mistakes the typed call stubs, usage accessors and instance templates turn into compile errors, checked against
// the Examples assembly's header. Built once per case by MisTypedCalls.cmake: CASE 0 must compile (so a failure
// below is the mistake's, not the include path's), every other case must fail with the text the script expects.
#include "Examples.gen.h"

#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

using namespace corvan::vm;

double Check(Examples_Square* square, Examples_Shape* shape, Examples_Cell_1_Int32* cell, ManagedStringHeader* text)
{
#if CASE == 0
    // The correct forms of the calls below.
    Examples_Cell_1_Int32_Set(cell, 1, nullptr);
    (void)text;
    (void)AsBase<Examples_Shape>(square);
    (void)Examples_Cells_Keep_Uses().Examples_Cell_1_String;
    Examples_Cell_1<int32_t>* same = cell;
    (void)same;
    return Examples_Shape_Area_Virtual(square) + Examples_Shape_Area_Virtual(shape);
#elif CASE == 1
    // A receiver of an unrelated class.
    (void)square;
    (void)shape;
    return Examples_Shape_Area_Virtual(cell);
#elif CASE == 2
    // A result type written by hand: the stub has none to give.
    (void)shape;
    return static_cast<double>(Examples_Shape_Area_Virtual<int64_t>(square));
#elif CASE == 3
    // A reference where the instance's value parameter is an int32.
    Examples_Cell_1_Int32_Set(cell, text, nullptr);
    return 0;
#elif CASE == 4
    // A downcast without a type test.
    return Examples_Shape_Area_Virtual(AsBase<Examples_Square>(shape));
#elif CASE == 5
    // Another method's usage list.
    (void)Examples_Cells_RoundTrip_Uses().Examples_Cell_1_String;
    return 0;
#elif CASE == 6
    // An instance nobody declared has no struct behind the template.
    Examples_Cell_1<int64_t>* other = nullptr;
    return static_cast<double>(other->m_Value);
#endif
}
