// Instanced drawing: a pass whose programs read per-instance data from an instancing constant buffer
// draws many nodes of one mesh with one draw. The layout says what a pass reads per instance; runs of
// render nodes are cut into instanced draws whose per-instance property sheets are filled from the nodes.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;
class GpuProgramParamTable;
class ShaderPropertySheet;
class VertexDeclaration;
struct RenderNode;
struct RenderNodeQueue;

// Bits of the built-in per-instance arrays in a layout's flags.
enum InstancingBuiltinArray
{
    kInstancingLODFade = 1 << 0,
    kInstancingSpriteFlip = 1 << 1,
    kInstancingSpriteColor = 1 << 2,
    kInstancingObjectToWorld = 1 << 3,
    kInstancingWorldToObject = 1 << 4,
};

// Kinds of a custom per-instance property (0: only copied, not per instance).
enum InstancingPropertyKind
{
    kInstancingCopied = 0,
    kInstancingFloat = 1,
    kInstancingVector = 2,
    kInstancingMatrix = 3,
};

struct InstancingProperty
{
    int32_t nameID;
    int32_t kind;
};

struct InstancingLayout
{
    int32_t maxInstances = 0;   // 0: the pass is not instanced
    uint32_t flags = 0;
    dynamic_array<InstancingProperty> custom{kMemShader};
    int32_t propertyCount = 0;
    int32_t bytesPerInstance = 0;
};

// The ids of the built-in per-instance names (looked up in the property-name registry).
struct InstancingNames
{
    int32_t baseInstanceID;
    int32_t arrays[5];   // in the order of the InstancingBuiltinArray bits
};
InstancingNames GetInstancingNames();

void BuildInstancingLayout(InstancingLayout& layout, const GpuProgramParamTable* const programs[6]);
bool IsPropertySheetInstancingCompatible(const InstancingLayout& layout, const ShaderPropertySheet& sheet);
// A reference-counted sheet in temporary job memory holding one array per per-instance property.
ShaderPropertySheet* CreateInstanceSheet(const InstancingLayout& layout, int instanceCount);
// The per-instance LOD fade of a node's fade value.
float InstancingLODFade(float fade);

// Whether the device supports instancing (refreshed whenever the capabilities are announced finished).
bool IsInstancingSupported();
void InitializeInstancing();
void CleanupInstancing();

// One node of a batch: the node and the sub-mesh it draws.
struct RenderBatchItem
{
    int32_t nodeIndex;
    int32_t subMeshIndex;
};

// The buffers and range a mesh draw binds.
struct PreparedMeshDraw
{
    GfxBuffer* indexBuffer = nullptr;
    VertexStreamSource streams[4] = {};
    int32_t streamCount = 0;
    VertexDeclaration* declaration = nullptr;
    DrawBuffersRange range;
};

typedef bool (*PrepareMeshDrawFunction)(GfxDevice& device, const RenderNode& node, int subMeshIndex, uint32_t channelMask, PreparedMeshDraw& out);

// The instanced path of the mesh batch: the pass defaults (may be null) give missing custom values.
void DrawNodesInstanced(GfxDevice& device, const InstancingLayout& layout, const RenderNodeQueue& queue, const RenderBatchItem* items, int count,
                        uint32_t channelMask, PrepareMeshDrawFunction prepareMesh, const ShaderPropertySheet* passDefaults);
// The instanced draw of a caller-supplied instance array ("velmo_ObjectToWorldArray" and custom arrays).
void DrawMeshInstancedFromSheet(GfxDevice& device, const InstancingLayout& layout, const ShaderPropertySheet& callerSheet, const PreparedMeshDraw& draw,
                                uint32_t channelMask, const ShaderPropertySheet* passDefaults);
