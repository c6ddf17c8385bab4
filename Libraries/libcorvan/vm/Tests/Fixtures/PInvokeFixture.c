/* Native side of the platform-invoke tests: a plain entry, one that calls back through the function pointer it is
   given, and one that leaves an error number for the last-error slot. */
#include <errno.h>

int PInvokeFixtureAdd(int a, int b) { return a + b; }

int PInvokeFixtureCallBack(int (*callback)(int), int value) { return callback != 0 ? callback(value) : -1; }

int PInvokeFixtureFailWith(int error)
{
    errno = error;
    return -1;
}
