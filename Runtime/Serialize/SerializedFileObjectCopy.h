// The in-memory object copy: an object's serialized data written to a byte array and read back into
// another object of the same class.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Object;

void WriteObjectToBuffer(Object& object, dynamic_array<uint8_t>& buffer, uint32_t flags);
void ReadObjectFromBuffer(Object& object, const dynamic_array<uint8_t>& buffer, uint32_t flags);
// Copies the serialized fields of source into destination (same class), then checks and wakes it.
void CopySerializedData(Object& source, Object& destination);
