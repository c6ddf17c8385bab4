// Registration of the engine's internal calls with the managed runtime. Each binding module adds one registrar
// (a function that registers every call of its classes by short name, "VelmoEngine.Object::Destroy"); the runtime's
// start-up runs all of them before the runtime exists, so every name is known before managed code first calls one.
#pragma once

#include "Libraries/libcorvan/include/codegen/InternalCallShape.h"

// Hands one short name and its native function to the runtime; a name registered again takes the new function.
// `function` is of the shape the managed wrappers call it with: corvan::vm::InternalCallOf<&Function>().
void RegisterInternalCall(const char* name, const void* function);

// A registrar's table: every entry registered in order.
struct InternalCallEntry
{
    const char* name;
    const void* function;
};
template<unsigned N>
void RegisterInternalCalls(const InternalCallEntry (&calls)[N])
{
    for (const InternalCallEntry& call : calls)
        RegisterInternalCall(call.name, call.function);
}

typedef void (*InternalCallRegistrar)();
// Adds a registrar to the list (at most kMaxInternalCallRegistrars; a registrar added twice runs once).
// Answers false, with an error in the log, when the list is full.
bool AddInternalCallRegistrar(InternalCallRegistrar registrar);
// Registers the calls the program's declarations name an engine function for ("native"), then runs every
// registrar in the order added.
void RegisterInternalCallList();

enum { kMaxInternalCallRegistrars = 128 };

// Native objects a binding made for managed objects whose finalizers have not run when the runtime shuts down
// (the collector runs finalizers only for objects it found dead) would outlive the process's last use of them: a
// binding module adds one release that frees them. The releases run as the runtime shuts down, after managed code
// stopped and while the managed heap still exists (finalizers may still run on their own thread). At most
// kMaxInternalCallRegistrars; one added twice runs once; false, logged, when the list is full.
typedef void (*RuntimeShutdownRelease)();
bool AddRuntimeShutdownRelease(RuntimeShutdownRelease release);
void RunRuntimeShutdownReleases();
