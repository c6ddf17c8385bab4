#include "Runtime/Low/Base.h"
#include "Runtime/High/Shared.h"
#include "Runtime/High/Top.h"
