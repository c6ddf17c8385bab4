// Method bodies of the core library's System.DateTime.
#include "mscorlib.gen.h"

void System_DateTime_ctor_0(System_DateTime* receiver, int64_t ticks, const VmMethodRecord* method)
{
    System_DateTime_ctor_1(receiver, ticks, System_DateTimeKind_Unspecified, method);
}

void System_DateTime_ctor_1(System_DateTime* receiver, int64_t ticks, System_DateTimeKind kind, const VmMethodRecord*)
{
    receiver->ticks = ticks;
    receiver->kind = kind;
}

int64_t System_DateTime_get_Ticks(System_DateTime* receiver, const VmMethodRecord*)
{
    return receiver->ticks;
}

System_DateTimeKind System_DateTime_get_Kind(System_DateTime* receiver, const VmMethodRecord*)
{
    return receiver->kind;
}
