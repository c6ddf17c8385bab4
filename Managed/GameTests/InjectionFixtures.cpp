// Bodies of the injection benchmark's classes (declared in InjectionFixtures.json).
#include "GameTests.gen.h"

#include "Libraries/libcorvan/vm/Object.h"

namespace
{
// new T() { p0 = part, p1 = part, … }: the object, its constructor, then each setter in order.
template <typename T, typename... Setters>
T* MadeWith(VmClassRecord* klass, void (*ctor)(T*, const VmMethodRecord*), GameTests_Injecting_Part* part, Setters... setters)
{
    T* made = corvan::vm::NewObject<T>(klass);
    ctor(made, nullptr);
    (setters(made, part, nullptr), ...);
    return made;
}
} // namespace

// return new One { p0 = part, … };
GameTests_Injecting_One* GameTests_Injecting_Direct_MakeOne(GameTests_Injecting_Part* part, const VmMethodRecord*)
{
    return MadeWith(GameTests_Injecting_Direct_MakeOne_Uses().One, &GameTests_Injecting_One_ctor, part, &GameTests_Injecting_One_set_p0);
}

// return new Four { p0 = part, … };
GameTests_Injecting_Four* GameTests_Injecting_Direct_MakeFour(GameTests_Injecting_Part* part, const VmMethodRecord*)
{
    return MadeWith(GameTests_Injecting_Direct_MakeFour_Uses().Four, &GameTests_Injecting_Four_ctor, part, &GameTests_Injecting_Four_set_p0, &GameTests_Injecting_Four_set_p1, &GameTests_Injecting_Four_set_p2, &GameTests_Injecting_Four_set_p3);
}

// return new Sixteen { p0 = part, … };
GameTests_Injecting_Sixteen* GameTests_Injecting_Direct_MakeSixteen(GameTests_Injecting_Part* part, const VmMethodRecord*)
{
    return MadeWith(GameTests_Injecting_Direct_MakeSixteen_Uses().Sixteen, &GameTests_Injecting_Sixteen_ctor, part, &GameTests_Injecting_Sixteen_set_p0, &GameTests_Injecting_Sixteen_set_p1, &GameTests_Injecting_Sixteen_set_p2, &GameTests_Injecting_Sixteen_set_p3, &GameTests_Injecting_Sixteen_set_p4, &GameTests_Injecting_Sixteen_set_p5, &GameTests_Injecting_Sixteen_set_p6, &GameTests_Injecting_Sixteen_set_p7, &GameTests_Injecting_Sixteen_set_p8, &GameTests_Injecting_Sixteen_set_p9, &GameTests_Injecting_Sixteen_set_p10, &GameTests_Injecting_Sixteen_set_p11, &GameTests_Injecting_Sixteen_set_p12, &GameTests_Injecting_Sixteen_set_p13, &GameTests_Injecting_Sixteen_set_p14, &GameTests_Injecting_Sixteen_set_p15);
}
