// layer exception: the fixture's one deliberate upward include
#include "Runtime/High/Top.h"
#include "Base.h"
