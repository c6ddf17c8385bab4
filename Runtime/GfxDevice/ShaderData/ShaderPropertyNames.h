// ShaderPropertyNames: the process-wide registry that gives every shader property name a 32-bit id.
// Built-in device values get flagged ids (0x40000000 vector, 0x80000000 matrix, 0xC0000000 texture, plus
// the slot index); every other name gets the next dense id; -1 is "<noninit>". Read from any thread.
#pragma once
#include <cstdint>

enum
{
    kShaderPropertyIdNone = -1,
    kShaderPropertyMaxPending = 500,
};

// The kinds a flagged property id names.
enum ShaderPropertyIdKind
{
    kPropertyIdDense = 0,
    kPropertyIdBuiltinVector = 1,
    kPropertyIdBuiltinMatrix = 2,
    kPropertyIdBuiltinTexture = 3,
};

inline ShaderPropertyIdKind ShaderPropertyIdKindOf(int32_t id) { return ShaderPropertyIdKind(uint32_t(id) >> 30); }
inline int32_t ShaderPropertyIdIndex(int32_t id) { return int32_t(uint32_t(id) & 0x3FFFFFFFu); }
inline int32_t MakeBuiltinPropertyId(ShaderPropertyIdKind kind, int32_t index) { return int32_t((uint32_t(kind) << 30) | uint32_t(index)); }

namespace ShaderPropertyNames
{
// Writes the name's id into the variable (which holds -1 on entry). Before Initialize the request is
// queued and the variable written when the registry starts.
void IdForName(int32_t& id, const char* name);
// The name of an id; "<noninit>" for -1 and for ids that name nothing. Valid until Cleanup.
const char* NameForId(int32_t id);
// The low 28 bits of the name's CRC-32.
uint32_t HashName(const char* name);
// The id of the registered name with that hash (the last in name order), or -1.
void IdForNameHash(int32_t& id, uint32_t hash);

void Initialize();
void Cleanup();
bool IsInitialized();
}  // namespace ShaderPropertyNames

// The id of a name now, registering it when needed. An id kept for later use is a CachedShaderPropertyId,
// which the registry renews when it starts again.
int32_t ShaderPropertyIdForName(const char* name);
