#include "Runtime/High/Top.h"
