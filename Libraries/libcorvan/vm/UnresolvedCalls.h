// Stubs for vtable slots without generated code: one per call signature shape (the translator writes the
// signatures, reduced, into the metadata file and the stubs into the code registration). A generic instance's
// method that has no code gets the stub of its shape in the instance's vtable, so a call through the slot raises
// the no-code error naming the method instead of jumping to null.
#pragma once

#include "Libraries/libcorvan/include/codegen/RegistrationRecords.h"

struct VmMethodRecord;

namespace corvan::vm
{
// Maps every unresolved-call range of the mapped file to its stub (a later equal signature replaces an earlier
// one). Run by the metadata cache's start-up; the map is forgotten by ClearUnresolvedCallStubs.
void BuildUnresolvedCallStubs();
void ClearUnresolvedCallStubs();

// The stub for the method's reduced signature, or null when the program has none. Needs the core classes.
CorvanMethodPointer UnresolvedCallStub(const VmMethodRecord* method);
} // namespace corvan::vm
