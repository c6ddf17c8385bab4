// The game's own instances of the core library's generic types: lists of coordinates with their delegates and
// equality (reference types share the object instance's code).
#include "Game.gen.h"

#include "Managed/mscorlib/System.Collections.Generic/Comparers.h"
#include "Managed/mscorlib/System.Collections.Generic/List.h"
#include "Managed/mscorlib/System/Delegates.h"

CORVAN_ENTRY_POINTS_System_Collections_Generic_List_1_FOR_Game
CORVAN_ENTRY_POINTS_System_Collections_Generic_List_1_Enumerator_FOR_Game
CORVAN_ENTRY_POINTS_System_Predicate_1_FOR_Game
CORVAN_ENTRY_POINTS_System_Action_1_FOR_Game
CORVAN_ENTRY_POINTS_System_Comparison_1_FOR_Game
CORVAN_ENTRY_POINTS_System_Collections_Generic_EqualityComparer_1_FOR_Game
CORVAN_ENTRY_POINTS_System_Collections_Generic_DefaultEqualityComparer_1_FOR_Game
