// One pass over a metadata file's tables at load, before any class is made: every index and range lies inside its
// table, each type's counts agree with the registration the code was compiled with, and parent and declaring-type
// chains end. What passes can be read by index without further checks of its own ranges.
#pragma once

#include "Libraries/libcorvan/include/codegen/RegistrationRecords.h"
#include "Libraries/libcorvan/vm/GlobalMetadataFile.h"

namespace corvan::vm
{
// The deepest chain of parents or declaring types a file may hold (a class's depth is one byte wide).
inline constexpr uint32_t kMaxTypeChainDepth = 255;
// The most generic parameters one container may declare.
inline constexpr int32_t kMaxGenericArity = 1024;

// The type definition a type descriptor's class is made from (generic instances: their definition's), or -1 for
// descriptors of other kinds.
int32_t TypeDefinitionIndexOfType(const TypeDescriptor* type);

// kOk, or kInconsistent with a message naming the table, the record and what is wrong. `file` has passed
// CheckMetadataImage. `fileName` only labels the message.
MetadataFileCheck ValidateMetadataTables(const GlobalMetadataFile& file, const MetadataRegistration& metadata,
                                         const char* fileName);
} // namespace corvan::vm
