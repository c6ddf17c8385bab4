// The values of a display list that each call refreshes: every shader value the parameter stream writer took
// from somewhere other than the draw's own sheet (a global sheet, a built-in value, or nothing) is a patch at a
// byte position of the list's commands. A call fetches them from the sheet it is given and the current built-ins
// into one payload (floats, vectors, matrices, texture bindings, buffer values, in that order, each block the
// sum of its patches' elements), which is then copied to the positions, by the worker when the call travels
// through the queue, or at once in direct play.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

struct BuiltinShaderValues;
struct GpuProgramPatchList;
class ShaderPropertySheet;

struct DisplayListPatch
{
    uint64_t position = 0;      // byte position of the first element in the list's commands
    int32_t nameID = -1;        // property name id, or a built-in vector or matrix id
    int32_t dimension = 0;      // textures: the texture's dimension, for the default texture
    int32_t bindIndex = 0;      // textures
    int16_t samplerIndex = 0;   // textures
    uint16_t count = 0;         // elements of the recorded slot
    uint32_t payloadOffset = 0; // where its elements lie in a call's payload
};

class DisplayListPatches
{
public:
    enum Kind
    {
        kFloat = 0,
        kVector,
        kMatrix,
        kTexture,
        kBuffer,
        kKindCount
    };

    // Takes the patches of one stage's value stream whose first byte lies at `streamPosition` of the
    // recording, with the stream's recorded bytes (kept as the values of a call without a sheet).
    void AddStream(const GpuProgramPatchList& list, uint64_t streamPosition, const uint8_t* stream);
    void Clear();
    bool Empty() const { return m_PayloadSize == 0; }
    const dynamic_array<DisplayListPatch>& Patches(Kind kind) const { return m_Patches[kind]; }
    // Elements of the float, vector and matrix patches together.
    uint64_t ElementTotal(Kind kind) const { return m_Totals[kind]; }
    size_t PayloadSize() const { return m_PayloadSize; }

    // A call's payload: values from the sheet (looked up by name: what it lacks is zero, identity for
    // matrices, the default texture of the binding's dimension) and built-ins from `builtins`. Without a
    // sheet the sheet's values stay as recorded.
    void Fetch(uint8_t* payload, const ShaderPropertySheet* sheet, const BuiltinShaderValues& builtins) const;
    // Copies a payload to the patches' positions in the commands.
    void Apply(const uint8_t* payload, uint8_t* commands) const;

private:
    // The payload's blocks follow one another: where each starts, and the recorded payload, once a stream is in.
    void Layout();

    dynamic_array<DisplayListPatch> m_Patches[kKindCount] = {dynamic_array<DisplayListPatch>(kMemDynamicArray), dynamic_array<DisplayListPatch>(kMemDynamicArray),
                                                             dynamic_array<DisplayListPatch>(kMemDynamicArray), dynamic_array<DisplayListPatch>(kMemDynamicArray),
                                                             dynamic_array<DisplayListPatch>(kMemDynamicArray)};
    uint64_t m_Totals[kKindCount] = {};
    // Each patch's recorded elements, laid out as a payload.
    dynamic_array<uint8_t> m_Recorded{kMemDynamicArray};
    dynamic_array<uint8_t> m_RecordedByKind[kKindCount] = {dynamic_array<uint8_t>(kMemDynamicArray), dynamic_array<uint8_t>(kMemDynamicArray),
                                                           dynamic_array<uint8_t>(kMemDynamicArray), dynamic_array<uint8_t>(kMemDynamicArray),
                                                           dynamic_array<uint8_t>(kMemDynamicArray)};
    size_t m_BlockStart[kKindCount] = {};
    size_t m_PayloadSize = 0;
};
