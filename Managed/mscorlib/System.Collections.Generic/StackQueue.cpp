// Stack<T>'s and Queue<T>'s entry points for the core library's instances; the templates are in StackQueue.h.
#include "Managed/mscorlib/System.Collections.Generic/StackQueue.h"

CORVAN_ENTRY_POINTS_System_Collections_Generic_Stack_1
CORVAN_ENTRY_POINTS_System_Collections_Generic_Queue_1
