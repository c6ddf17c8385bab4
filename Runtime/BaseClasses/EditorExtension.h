// EditorExtension: the abstract base of game objects, components and assets; no fields of its own.
#pragma once
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/TransferMacros.h"

class EditorExtension : public Object
{
    VELMO_NATIVE_CLASS(EditorExtension)

    EditorExtension(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    // Transfers nothing; derived routines call it first.
    template<class TransferFunction>
    void Transfer(TransferFunction&) {}
};
