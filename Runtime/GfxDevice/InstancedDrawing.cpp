/*
 * Draws many objects per draw call by gathering their values into per-instance arrays.
 * BuildInstancingLayout reads which arrays the shader stages declare and how many instances fit;
 * the resulting layout then sizes and fills the property sheets. DrawNodesInstanced fills them
 * from render nodes, while DrawMeshInstancedFromSheet takes arrays the caller already has. Both
 * split the work into batches of at most maxInstances and hand the shader a base instance through
 * a small local sheet. Whether instancing is supported is kept in one flag, refreshed when the
 * graphics caps are finished.
 */
#include "Runtime/GfxDevice/InstancedDrawing.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/RenderNodeQueue.h"
#include "Runtime/GfxDevice/ShaderData/CachedShaderPropertyId.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"

namespace
{
// The position in this table is also the bit number in the layout's flags and the index into the
// two tables below, so all three must keep the same order. Other code relies on it too: entries 3
// and 4 are used directly as object-to-world and world-to-object.
const char* const kBuiltinArrayNames[5] = {"velmo_LODFadeArray", "velmo_SpriteFlipArray", "velmo_SpriteRendererColorArray",
                                           "velmo_ObjectToWorldArray", "velmo_WorldToObjectArray"};
const int kBuiltinArrayTypes[5] = {kShaderPropFloat, kShaderPropVector, kShaderPropVector, kShaderPropMatrix, kShaderPropMatrix};
const int kBuiltinArrayBytes[5] = {4, 16, 16, 64, 64};
bool s_InstancingSupported = false;

// The matrix given to instances that have no value for a custom matrix property.
const Matrix4x4f& FallbackMatrix()
{
    return Matrix4x4f::identity;
}

// Any kind other than float or vector comes out as matrix, a copied one included, so callers skip
// copied entries before they ask.
int SheetTypeOfKind(int kind)
{
    return kind == kInstancingFloat ? kShaderPropFloat : kind == kInstancingVector ? kShaderPropVector : kShaderPropMatrix;
}

int BytesOfKind(int kind)
{
    return kind == kInstancingFloat ? 4 : kind == kInstancingVector ? 16 : kind == kInstancingMatrix ? 64 : 0;
}

// Leaves one entry per name, in name order. The sort is stable, so among equal names the entry
// added first survives with its kind: names 7, 3, 7 become 3 and the first 7.
// BuildInstancingLayout depends on this.
void SortAndUnique(dynamic_array<InstancingProperty>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const InstancingProperty& a, const InstancingProperty& b) { return a.nameID < b.nameID; });
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (kept == 0 || list[kept - 1].nameID != list[i].nameID)
            list[kept++] = list[i];
    list.resize_uninitialized(kept);
}

void RefreshInstancingSupport()
{
    s_InstancingSupported = GraphicsCapsInstance().HasInstancing();
}

uint8_t* ArrayData(ShaderPropertySheet& sheet, int32_t id, int type)
{
    // The result points into the sheet's value buffer, so callers fetch it after reserving the
    // array instead of holding it across a later reserve. Null means the sheet has no such
    // property of that type.
    int index = sheet.FindProperty(id, type);
    return index < 0 ? nullptr : sheet.GetValueData() + PropertyDescOffset(sheet.GetDescriptor(index));
}

// The pass default of a custom property, or zero / the fallback matrix.
void WriteDefault(uint8_t* out, int kind, int32_t id, const ShaderPropertySheet* defaults)
{
    const int bytes = BytesOfKind(kind);
    // The search goes by name and type, so a pass default stored under another type counts as
    // absent.
    int index = defaults != nullptr ? defaults->FindProperty(id, SheetTypeOfKind(kind)) : -1;
    if (index >= 0)
        std::memcpy(out, defaults->GetValuePtr(index), size_t(bytes));
    else if (kind == kInstancingMatrix)
        std::memcpy(out, FallbackMatrix().m_Data, 64);
    else
        std::memset(out, 0, size_t(bytes));
}

void ApplyDraw(GfxDevice& device, const PreparedMeshDraw& draw, uint32_t channelMask, int instanceCount, int baseInstance)
{
    // Works on a copy because one prepared mesh can serve several draws with different instance
    // counts and bases.
    DrawBuffersRange range = draw.range;
    range.instanceCount = instanceCount;
    range.baseInstance = baseInstance;
    device.DrawBuffers(draw.indexBuffer, draw.streams, draw.streamCount, &range, 1, draw.declaration, channelMask);
}
}  // namespace

InstancingNames GetInstancingNames()
{
    InstancingNames names;
    // The statics look the names up on the first call; later calls only copy the IDs.
    static const CachedShaderPropertyId baseInstance("velmo_BaseInstanceID");
    static const CachedShaderPropertyId arrays[5] = {CachedShaderPropertyId(kBuiltinArrayNames[0]), CachedShaderPropertyId(kBuiltinArrayNames[1]),
                                                     CachedShaderPropertyId(kBuiltinArrayNames[2]), CachedShaderPropertyId(kBuiltinArrayNames[3]),
                                                     CachedShaderPropertyId(kBuiltinArrayNames[4])};
    names.baseInstanceID = baseInstance;
    for (int i = 0; i < 5; ++i)
        names.arrays[i] = arrays[i];
    return names;
}

float InstancingLODFade(float fade)
{
    // Zero and negative fades pass through as their magnitude, without steps: -0.3 gives 0.3.
    if (fade <= 0.0f)
        return -fade;
    // Positive fades fall to sixteenths, with 15/16 as the top step: 0.55 gives floor(8.8) = 8, so
    // 0.5, and 1.0 is held at 15, so 0.9375.
    return std::min(std::floor(16.0f * fade), 15.0f) * 0.0625f;
}

bool IsInstancingSupported()
{
    return s_InstancingSupported;
}

void InitializeInstancing()
{
    // Read once right away, then again each time the callback runs.
    RefreshInstancingSupport();
    CallbackList<>& list = GetEngineCallbacks().graphicsCapsFinished;
    // The check keeps a repeated initialization from registering the callback twice.
    if (!list.IsRegistered(&RefreshInstancingSupport))
        list.Register(&RefreshInstancingSupport);
}

void CleanupInstancing()
{
    GetEngineCallbacks().graphicsCapsFinished.Unregister(&RefreshInstancingSupport);
    s_InstancingSupported = false;
}

void BuildInstancingLayout(InstancingLayout& layout, const GpuProgramParamTable* const programs[6])
{
    // Everything is reset first, so a layout object can be built again for another set of
    // programs.
    layout.maxInstances = 0;
    layout.flags = 0;
    layout.custom.resize_uninitialized(0);
    layout.propertyCount = 0;
    layout.bytesPerInstance = 0;
    const InstancingNames names = GetInstancingNames();
    bool found = false;
    for (int stage = 0; stage < 6; ++stage)
    {
        if (programs[stage] == nullptr)
            continue;
        for (const ConstantBufferParameter& cb : programs[stage]->GetConstantBuffers())
        {
            if (cb.kind != kConstantBufferInstancing)
                continue;
            for (const ValueParameter& p : cb.params)
            {
                // Only arrays can hold a value per instance; a plain value in the buffer does not
                // limit the count.
                if (p.arraySize == 0)
                    continue;
                // The shortest array sets the limit: sizes 500 and 128 give 128. The found flag is
                // needed because the initial 0 would otherwise win every comparison.
                layout.maxInstances = found ? std::min(layout.maxInstances, p.arraySize) : p.arraySize;
                found = true;
                int builtin = -1;
                for (int i = 0; i < 5; ++i)
                    if (names.arrays[i] == p.nameID)
                        builtin = i;
                // A built-in array becomes a flag bit, so several stages declaring it still count
                // once. Other arrays go to the custom list, where vectors of two to four columns
                // share one kind and take 16 bytes each.
                if (builtin >= 0)
                    layout.flags |= 1u << builtin;
                else
                    layout.custom.push_back(InstancingProperty{p.nameID, p.IsMatrix() ? kInstancingMatrix : p.columns == 1 ? kInstancingFloat : kInstancingVector});
            }
        }
    }
    // With no instanced array the limit stays 0, on which both draw functions return at once.
    if (layout.maxInstances <= 0)
    {
        layout.maxInstances = 0;
        return;
    }
    // Instance sheets hold at most this many elements per array; a larger declared array (shader files
    // are outside input) would make the fill run past the sheet's values.
    layout.maxInstances = std::min(layout.maxInstances, int32_t(kShaderPropertyMaxArraySize));
    // Duplicates from different stages must go before the sums below, or their bytes would be
    // counted twice. One float, one vector and the object-to-world array make 4 + 16 + 64 = 84
    // bytes per instance.
    SortAndUnique(layout.custom);
    layout.propertyCount = int32_t(layout.custom.size());
    for (const InstancingProperty& property : layout.custom)
        layout.bytesPerInstance += BytesOfKind(property.kind);
    for (int i = 0; i < 5; ++i)
        if ((layout.flags & (1u << i)) != 0)
        {
            ++layout.propertyCount;
            layout.bytesPerInstance += kBuiltinArrayBytes[i];
        }
    // Values the pass reads outside the instancing buffers are copied to every instance.
    for (int stage = 0; stage < 6; ++stage)
    {
        // These entries come after the sums on purpose: they take no room in an instance sheet, so
        // propertyCount and bytesPerInstance leave them out.
        if (programs[stage] == nullptr)
            continue;
        for (const ValueParameter& p : programs[stage]->GetLooseParams())
            layout.custom.push_back(InstancingProperty{p.nameID, kInstancingCopied});
        for (const ConstantBufferParameter& cb : programs[stage]->GetConstantBuffers())
            if (cb.kind == kConstantBufferOrdinary)
                for (const ValueParameter& p : cb.params)
                    layout.custom.push_back(InstancingProperty{p.nameID, kInstancingCopied});
    }
    // Instanced entries were added before the copied ones, so where a name appears as both, the
    // stable sort keeps the instanced kind.
    SortAndUnique(layout.custom);
}

bool IsPropertySheetInstancingCompatible(const InstancingLayout& layout, const ShaderPropertySheet& sheet)
{
    // Properties lie grouped by type, with matrices as the last group of plain values, so anything
    // past the end of that group rules the sheet out.
    if (sheet.GetTypeEnd(kShaderPropMatrix) != sheet.GetPropertyCount())
        return false;   // textures or buffers
    for (int i = 0; i < sheet.GetPropertyCount(); ++i)
    {
        // An instance has room for one element per property, so a sheet holding a real array
        // cannot be merged.
        if (sheet.GetArraySize(i) != 1)
            return false;
        // The kind follows from the group the index falls in: with two floats and one vector,
        // index 2 is the vector.
        int kind = i < sheet.GetTypeEnd(kShaderPropFloat) ? kInstancingFloat : i < sheet.GetTypeEnd(kShaderPropVector) ? kInstancingVector : kInstancingMatrix;
        int32_t id = sheet.GetPropertyId(i);
        // A copied entry matches none of the three kinds, so a sheet that sets a value read
        // outside the instancing arrays is refused; such a value cannot differ between instances
        // of one draw. Names the layout does not list are no obstacle.
        for (const InstancingProperty& property : layout.custom)
            if (property.nameID == id && property.kind != kind)
                return false;
    }
    return true;
}

// Makes a sheet with one array of instanceCount elements for each instanced property and flagged
// built-in. The caller owns the reference and must release it.
ShaderPropertySheet* CreateInstanceSheet(const InstancingLayout& layout, int instanceCount)
{
    ShaderPropertySheet* sheet = VELMO_NEW(ShaderPropertySheet, kMemTempJobAlloc)(kMemTempJobAlloc);
    sheet->ReserveProperties(size_t(layout.propertyCount));
    // Room for all arrays is reserved up front: 100 instances of 84 bytes need 8400 bytes.
    sheet->ReserveValueBytes(size_t(instanceCount) * size_t(layout.bytesPerInstance));
    for (const InstancingProperty& property : layout.custom)
        if (property.kind != kInstancingCopied)
            sheet->ReserveArray(property.nameID, SheetTypeOfKind(property.kind), instanceCount);
    const InstancingNames names = GetInstancingNames();
    for (int i = 0; i < 5; ++i)
        if ((layout.flags & (1u << i)) != 0)
            sheet->ReserveArray(names.arrays[i], kBuiltinArrayTypes[i], instanceCount);
    return sheet;
}

namespace
{
// A run of batch items with the same property sheet and key. The first field indexes the items,
// firstInstance the slot in the instance sheet; the two differ from the second batch on.
struct SourceRange
{
    int first;
    int count;
    int firstInstance;
};

// A run of items with the same mesh and submesh, drawn by one call. A baseInstance of 0 also marks
// the start of a new instance sheet, and newMesh is false when a batch split merely continues the
// previous mesh.
struct InstancedDraw
{
    int first;
    int count;
    int baseInstance;
    bool newMesh;
};

// Writes the values of one range into its slots of the instance sheet, one array at a time: first
// the built-ins taken from the node itself, then the custom properties from the node's sheet or
// the defaults.
void FillSourceRange(ShaderPropertySheet& instances, const InstancingLayout& layout, const InstancingNames& names, const RenderNodeQueue& queue,
                     const RenderBatchItem* items, const SourceRange& range, int instanceOffset, int limit, const ShaderPropertySheet* defaults)
{
    // Clipped to the sheet's size, so no write goes past the end of an array.
    const int n = std::min(range.count, limit - instanceOffset);
    if (n <= 0)
        return;
    const RenderNode& firstNode = queue.nodes[size_t(items[range.first].nodeIndex)];
    for (int bit = 0; bit < 5; ++bit)
    {
        if ((layout.flags & (1u << bit)) == 0)
            continue;
        uint8_t* data = ArrayData(instances, names.arrays[bit], kBuiltinArrayTypes[bit]);
        if (data == nullptr)
            continue;
        for (int j = 0; j < n; ++j)
        {
            const RenderNode& node = queue.nodes[size_t(items[range.first + j].nodeIndex)];
            uint8_t* out = data + size_t(instanceOffset + j) * kBuiltinArrayBytes[bit];
            switch (1u << bit)
            {
                case kInstancingLODFade:
                {
                    float fade = InstancingLODFade(node.lodFade);
                    std::memcpy(out, &fade, 4);
                    break;
                }
                case kInstancingSpriteFlip:
                {
                    // The low byte flips x and the bits above it flip y: 0x0100 gives (1, -1).
                    float flip[2] = {(node.spriteFlip & 0xFF) != 0 ? -1.0f : 1.0f, (node.spriteFlip >> 8) != 0 ? -1.0f : 1.0f};
                    std::memcpy(out, flip, 8);
                    std::memset(out + 8, 0, 4);
                    break;
                }
                case kInstancingSpriteColor: std::memcpy(out, &node.color, 16); break;
                case kInstancingObjectToWorld: std::memcpy(out, node.localToWorld.m_Data, 64); break;
                case kInstancingWorldToObject:
                {
                    // The inverse is computed only for passes that declare the world-to-object
                    // array.
                    Matrix4x4f inverse;
                    InvertMatrix3x3Of4x4(node.localToWorld, inverse);
                    std::memcpy(out, inverse.m_Data, 64);
                    break;
                }
            }
        }
    }
    for (const InstancingProperty& property : layout.custom)
    {
        if (property.kind == kInstancingCopied)
            continue;
        const int type = SheetTypeOfKind(property.kind);
        const int bytes = BytesOfKind(property.kind);
        uint8_t* data = ArrayData(instances, property.nameID, type);
        if (data == nullptr)
            continue;
        // One search serves the whole range. When the first node lacks the property, the position
        // is -1 and all slots of the range take the default.
        int position = firstNode.properties != nullptr ? firstNode.properties->FindProperty(property.nameID, type) : -1;
        for (int j = 0; j < n; ++j)
        {
            uint8_t* out = data + size_t(instanceOffset + j) * bytes;
            const ShaderPropertySheet* sheet = queue.nodes[size_t(items[range.first + j].nodeIndex)].properties;
            // Nodes of one range share the first node's layout; a sheet that differs is searched instead.
            int index = position;
            // The position is trusted only if it is inside this sheet, carries the same name and
            // lies in the group of the wanted type.
            if (index >= 0 && (sheet == nullptr || index >= sheet->GetPropertyCount() || sheet->GetPropertyId(index) != property.nameID ||
                               index < sheet->GetTypeBegin(type) || index >= sheet->GetTypeEnd(type)))
                index = sheet != nullptr ? sheet->FindProperty(property.nameID, type) : -1;
            if (index >= 0)
                std::memcpy(out, sheet->GetValuePtr(index), size_t(bytes));
            else
                WriteDefault(out, property.kind, property.nameID, defaults);
        }
    }
}
}  // namespace

void DrawNodesInstanced(GfxDevice& device, const InstancingLayout& layout, const RenderNodeQueue& queue, const RenderBatchItem* items, int count,
                        uint32_t channelMask, PrepareMeshDrawFunction prepareMesh, const ShaderPropertySheet* defaults)
{
    if (count <= 0 || layout.maxInstances <= 0)
        return;
    const InstancingNames names = GetInstancingNames();
    const RenderNode& first = queue.nodes[size_t(items[0].nodeIndex)];
    // The facing is set once from the first node, so all items of the call must agree on it.
    device.SetFrontFaceFlip((first.transformType & kTransformOddNegativeScale) != 0);
    ShaderPropertySheet local(kMemTempAlloc);
    local.StoreFloat(names.baseInstanceID, 0, 0.0f);

    dynamic_array<SourceRange> ranges(kMemTempAlloc);
    dynamic_array<InstancedDraw> draws(kMemTempAlloc);
    // Item 0 opens the first range and draw, so back() is valid throughout the loop, which starts
    // at item 1.
    ranges.push_back(SourceRange{0, 1, 0});
    draws.push_back(InstancedDraw{0, 1, 0, true});
    // The slot of the current item in its instance sheet; it starts again at 0 with each batch.
    int k = 0;
    for (int i = 1; i < count; ++i)
    {
        const RenderNode& node = queue.nodes[size_t(items[i].nodeIndex)];
        const RenderNode& rangeNode = queue.nodes[size_t(items[ranges.back().first].nodeIndex)];
        const RenderNode& drawNode = queue.nodes[size_t(items[draws.back().first].nodeIndex)];
        const bool meshChanges = node.meshData != drawNode.meshData || items[i].subMeshIndex != items[draws.back().first].subMeshIndex;
        ++k;
        // The batch is full. With a limit of 100, item 100 would get slot 100, so it opens a new
        // range and a new draw at slot 0 even if mesh and properties stay the same.
        if (k >= layout.maxInstances)
        {
            k = 0;
            ranges.push_back(SourceRange{i, 1, 0});
            draws.push_back(InstancedDraw{i, 1, 0, meshChanges});
            continue;
        }
        // Ranges and draws are cut independently: a change of properties does not end a draw, and
        // a change of mesh does not end a range.
        if (node.properties != rangeNode.properties || node.propertiesKey != rangeNode.propertiesKey)
            ranges.push_back(SourceRange{i, 1, k});
        else
            ++ranges.back().count;
        if (meshChanges)
            draws.push_back(InstancedDraw{i, 1, k, true});
        else
            ++draws.back().count;
    }

    bool prepared = false;
    PreparedMeshDraw meshDraw;
    size_t nextRange = 0;
    for (const InstancedDraw& draw : draws)
    {
        if (draw.baseInstance == 0)
        {
            // Every batch but the last is full: 250 items with a limit of 100 give sheets of 100,
            // 100 and 50.
            const int n = std::min(layout.maxInstances, count - draw.first);
            ShaderPropertySheet* instances = CreateInstanceSheet(layout, n);
            // Skips the ranges of earlier batches. Each batch start also opened a range, so none
            // reaches across two sheets.
            while (nextRange < ranges.size() && ranges[nextRange].first < draw.first)
                ++nextRange;
            for (size_t r = nextRange; r < ranges.size() && ranges[r].first < draw.first + n; ++r)
                FillSourceRange(*instances, layout, names, queue, items, ranges[r], ranges[r].firstInstance, n, defaults);
            device.SetShaderPropertiesShared(*instances);
            // Drops the reference from CreateInstanceSheet; the sheet is not touched again here.
            instances->Release();
        }
        if (draw.newMesh)
        {
            const RenderNode& node = queue.nodes[size_t(items[draw.first].nodeIndex)];
            // The result stays in force for later draws that continue this mesh. If preparing
            // fails, they are skipped as well, until a draw brings a new mesh.
            prepared = prepareMesh != nullptr && prepareMesh(device, node, items[draw.first].subMeshIndex, channelMask, meshDraw);
        }
        if (!prepared)
            continue;
        // The half puts the float midway between two integers, so a slight rounding error does not
        // change the whole part: base 37 is stored as 37.5.
        local.StoreFloat(names.baseInstanceID, 0, float(draw.baseInstance) + 0.5f);
        device.SetShaderPropertiesCopied(local);
        ApplyDraw(device, meshDraw, channelMask, draw.count, draw.baseInstance);
    }
}

void DrawMeshInstancedFromSheet(GfxDevice& device, const InstancingLayout& layout, const ShaderPropertySheet& caller, const PreparedMeshDraw& draw,
                                uint32_t channelMask, const ShaderPropertySheet* defaults)
{
    if (layout.maxInstances <= 0)
        return;
    const InstancingNames names = GetInstancingNames();
    ShaderPropertySheet local(kMemTempAlloc);
    // The base stays 0 for the whole call, because each batch gets arrays that start at its own
    // first instance.
    local.StoreFloat(names.baseInstanceID, 0, 0.0f);
    device.SetShaderPropertiesCopied(local);

    // The length of the caller's object-to-world array is the number of instances; without that
    // array nothing is drawn.
    const int objectToWorld = caller.FindProperty(names.arrays[3], kShaderPropMatrix);
    const int total = objectToWorld >= 0 ? caller.GetArraySize(objectToWorld) : 0;
    // A property the caller supplies, with its place in the caller's sheet and its element count,
    // which may be smaller than the number of instances.
    struct Found
    {
        InstancingProperty property;
        int index;
        int count;
    };
    dynamic_array<Found> found(kMemTempAlloc);
    dynamic_array<InstancingProperty> missing(kMemTempAlloc);
    for (const InstancingProperty& property : layout.custom)
    {
        if (property.kind == kInstancingCopied)
            continue;
        int index = caller.FindProperty(property.nameID, SheetTypeOfKind(property.kind));
        if (index >= 0)
            found.push_back(Found{property, index, caller.GetArraySize(index)});
        else
            missing.push_back(property);
    }
    if (!missing.empty())
    {
        // One sheet of defaults, sized for the largest batch, serves all batches, since the values
        // are the same for every instance.
        const int n = std::min(total, int(layout.maxInstances));
        ShaderPropertySheet* defaultsSheet = VELMO_NEW(ShaderPropertySheet, kMemTempJobAlloc)(kMemTempJobAlloc);
        for (const InstancingProperty& property : missing)
        {
            if (n <= 0)
                break;
            defaultsSheet->ReserveArray(property.nameID, SheetTypeOfKind(property.kind), n);
            uint8_t* data = ArrayData(*defaultsSheet, property.nameID, SheetTypeOfKind(property.kind));
            for (int j = 0; j < n && data != nullptr; ++j)
                WriteDefault(data + size_t(j) * BytesOfKind(property.kind), property.kind, property.nameID, defaults);
        }
        device.SetShaderPropertiesShared(*defaultsSheet);
        defaultsSheet->Release();
    }
    // Has to come before the matrices are fetched, as the index is -1 when the caller has no such
    // array.
    if (total == 0)
        return;
    const bool needsInverse = (layout.flags & kInstancingWorldToObject) != 0;
    const Matrix4x4f* matrices = reinterpret_cast<const Matrix4x4f*>(caller.GetValuePtr(objectToWorld));
    // 250 instances with a limit of 100 run as s = 0, 100 and 200 with c = 100, 100 and 50.
    for (int s = 0; s < total; s += layout.maxInstances)
    {
        const int c = std::min(int(layout.maxInstances), total - s);
        bool enough = true;
        for (const Found& f : found)
            enough = enough && f.count >= c;
        ShaderPropertySheet* sheet = nullptr;
        // The caller's sheet can be used without copying only for the first batch, whose instances
        // start at element 0, and only if no array is too short for it. The inverses still need a
        // sheet of their own, because the caller's is const.
        if (s == 0 && enough)
        {
            device.SetShaderPropertiesShared(caller);
            if (needsInverse)
            {
                sheet = VELMO_NEW(ShaderPropertySheet, kMemTempJobAlloc)(kMemTempJobAlloc);
                sheet->ReserveArray(names.arrays[4], kShaderPropMatrix, c);
            }
        }
        else
        {
            sheet = VELMO_NEW(ShaderPropertySheet, kMemTempJobAlloc)(kMemTempJobAlloc);
            for (const Found& f : found)
            {
                const int type = SheetTypeOfKind(f.property.kind);
                const int bytes = BytesOfKind(f.property.kind);
                sheet->ReserveArray(f.property.nameID, type, c);
                uint8_t* data = ArrayData(*sheet, f.property.nameID, type);
                const uint8_t* source = reinterpret_cast<const uint8_t*>(caller.GetValuePtr(f.index));
                for (int j = 0; j < c && data != nullptr; ++j)
                {
                    // Copies the batch's slice and fills up with defaults where the caller's array
                    // ends: with 120 elements and s = 100, j = 0 to 19 are copied and the rest get
                    // the default.
                    if (s + j < f.count)
                        std::memcpy(data + size_t(j) * bytes, source + size_t(s + j) * bytes, size_t(bytes));
                    else
                        WriteDefault(data + size_t(j) * bytes, f.property.kind, f.property.nameID, defaults);
                }
            }
            // No length check is needed here, since this array's own size gave the total.
            if ((layout.flags & kInstancingObjectToWorld) != 0)
                sheet->StoreArray(names.arrays[3], kShaderPropMatrix, matrices + s, c);
            if (needsInverse)
                sheet->ReserveArray(names.arrays[4], kShaderPropMatrix, c);
        }
        // The sheet is null only when the caller's own is used and no inverses are wanted.
        if (sheet != nullptr)
        {
            if (needsInverse)
            {
                // Fetched after the last reserve on this sheet, so the pointer refers to the final
                // buffer.
                Matrix4x4f* inverses = reinterpret_cast<Matrix4x4f*>(ArrayData(*sheet, names.arrays[4], kShaderPropMatrix));
                for (int j = 0; j < c && inverses != nullptr; ++j)
                    InvertMatrix3x3Of4x4(matrices[s + j], inverses[j]);
            }
            device.SetShaderPropertiesShared(*sheet);
            sheet->Release();
        }
        // Only the instance count changes; the base instance stays as the prepared draw has it.
        DrawBuffersRange range = draw.range;
        range.instanceCount = c;
        device.DrawBuffers(draw.indexBuffer, draw.streams, draw.streamCount, &range, 1, draw.declaration, channelMask);
    }
}

namespace
{
// Constructing this static object registers the two functions as the runtime's startup and cleanup
// steps for instancing; until the first one runs, IsInstancingSupported returns false.
RegisterRuntimeInitializeAndCleanup s_InstancingRegistration([](void*) { InitializeInstancing(); }, [](void*) { CleanupInstancing(); });
}
