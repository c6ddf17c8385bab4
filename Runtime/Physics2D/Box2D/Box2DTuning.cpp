/*
 * Returns one shared, writable tuning record, built on first use.
 */
#include "Runtime/Physics2D/Box2D/Box2DTuning.h"

Box2DTuning& GetBox2DTuning()
{
    static Box2DTuning s_Tuning;
    return s_Tuning;
}
