// What the value-type tests share: exact float comparison and the class of the exception a call raises.
#pragma once
#include "Libraries/libcorvan/include/codegen/CorvanExceptionWrapper.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

inline uint32_t Bits(float f)
{
    uint32_t bits;
    memcpy(&bits, &f, sizeof(bits));
    return bits;
}

#define EXPECT_SAME_FLOAT(a, b) EXPECT_EQ(Bits(a), Bits(b)) << (a) << " vs " << (b)

// The class name of the exception a call raises, "" when it raises none.
template<class F>
std::string RaisedClass(F call)
{
    try
    {
        call();
    }
    catch (const CorvanExceptionWrapper& wrapper)
    {
        return wrapper.exception->klass->name;
    }
    return "";
}
