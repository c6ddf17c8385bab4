// The converter table of reading by name: for a stored type name and the type the running code
// expects, a function that reads the stored value of the current field and stores it converted.
#pragma once

class TypeTreeReadTransfer;

typedef void (*TypeTreeConverter)(void* destination, TypeTreeReadTransfer& reader);

// Null when the pair is not registered (or the table does not exist yet).
TypeTreeConverter FindTypeTreeConverter(const char* storedType, const char* expectedType);
// Fills the table with the 79 numeric and class-identifier converters (once).
void RegisterConverter();
int GetRegisteredConverterCount();
void CreateConverterTable();
void DestroyConverterTable();
