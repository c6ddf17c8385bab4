// The operations each transfer kind registers in its converter table.
#pragma once
#include "Runtime/Scripting/ManagedFields/ManagedFieldConverterTable.h"

const ManagedFieldKindOperations& StreamReadFieldOperations();
const ManagedFieldKindOperations& SwappedStreamReadFieldOperations();
const ManagedFieldKindOperations& StreamWriteFieldOperations();
const ManagedFieldKindOperations& TypeTreeGenerateFieldOperations();
const ManagedFieldKindOperations& ReferenceRemapFieldOperations();
const ManagedFieldKindOperations& TypeTreeReadFieldOperations();
