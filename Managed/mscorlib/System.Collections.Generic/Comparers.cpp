// EqualityComparer<T>'s and Comparer<T>'s entry points for the core library's instances; the templates are in
// Comparers.h.
#include "Managed/mscorlib/System.Collections.Generic/Comparers.h"

CORVAN_ENTRY_POINTS_System_Collections_Generic_EqualityComparer_1
CORVAN_ENTRY_POINTS_System_Collections_Generic_DefaultEqualityComparer_1
CORVAN_ENTRY_POINTS_System_Collections_Generic_Comparer_1
CORVAN_ENTRY_POINTS_System_Collections_Generic_DefaultComparer_1
