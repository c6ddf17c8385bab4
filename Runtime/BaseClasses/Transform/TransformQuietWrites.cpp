/*
 * Holds the single definition of the counter its header declares.
 */
#include "Runtime/BaseClasses/Transform/TransformQuietWrites.h"

ChangeCount g_TransformQuietWrites;
