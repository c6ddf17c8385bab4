// HashSet<T>'s entry points for the core library's instances; the templates are in HashSet.h.
#include "Managed/mscorlib/System.Collections.Generic/HashSet.h"

CORVAN_ENTRY_POINTS_System_Collections_Generic_HashSet_1
CORVAN_ENTRY_POINTS_System_Collections_Generic_HashSet_1_Enumerator
