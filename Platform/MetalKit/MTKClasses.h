// The layer's classes looked up by name, as the engine looks the platform's descriptor classes up in the
// framework bundle at run time. A class that makes objects of its own has a maker; the attachment descriptor
// classes live inside their owners and are found but not made.
#pragma once
#include "Platform/MetalKit/MTKObject.h"

struct MTKClass
{
    const char* name;
    // A new object (owned by the caller); null for the classes that are only looked up.
    MTKObject* (*make)();
};

// Null when no class has that name.
const MTKClass* MTKClassNamed(const char* name);
