// The attribute types that native classes carry in their type records. They are not registered
// classes; readers compare a record's attribute types with these.
#pragma once
#include "Runtime/BaseClasses/TypeRecord.h"

// Marks classes whose instances reference no other objects (read by the unused-asset collection).
const TypeRecord* GetNoReferencesAttributeType();
// The attribute type that ZiviDozavadod carries.
const TypeRecord* GetZiviDozavadodAttributeType();
