// Class-library queries about features this system lacks, answered with null.
#pragma once

struct CorvanObject;

namespace corvan::icalls::mscorlib::System
{
class Inert
{
public:
    static CorvanObject* NullA();
    static CorvanObject* NullB();
};
} // namespace corvan::icalls::mscorlib::System
