// Bodies of the mesh effects. The shadow and the outline turn the graphic's vertices into a flat triangle stream,
// put shifted, tinted copies in front of the originals (so the originals draw on top), and hand the stream back; the
// stream is one list kept across graphics, so a rebuild allocates nothing once it is large enough.
#include "Managed/VelmoEngine.UI/UISupport.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

#include <algorithm>
#include <cstring>

using namespace velmo_ui;

namespace
{
using VertexList = System_Collections_Generic_List_1_VelmoEngine_UIVertex;
using Shadow = VelmoEngine_UI_Shadow;

// Alters a graphic's mesh after it has been generated. Property setters and enable or disable
// calls only mark the graphic's vertices dirty; the work happens when ModifyMesh runs during the
// rebuild. Shadow and Outline differ just in the list of offset signs they pass to Copies, which
// drains the vertex helper into the shared stream, lets AppendShadowCopies run once per pass, and
// refills the helper. The stream is a static of the Shadow class that both use, so its content is
// valid only within one Copies call, and two such calls must not overlap. PositionAsUV1 works in
// place without the stream.
constexpr float kMaxDistance = 600.0f;

// Grows to the largest of the need, 16 and twice the old length: from 16, a need of 20 gives 32
// and a need of 90 gives 90. The size stays as it was. The item array may be replaced, so a
// pointer into it taken before the call must not be used afterwards.
void EnsureCapacity(VertexList* list, int32_t needed, VmClassRecord* arrayClass)
{
    const int32_t have = list->_items == nullptr ? 0 : static_cast<int32_t>(corvan::vm::ArrayLength(list->_items));
    if (needed <= have)
        return;
    ManagedArrayHeader* grown = corvan::vm::CodegenNewVector(arrayClass, std::max(needed, std::max(16, have * 2)));
    // With size 0 the old array may be null, so the copy is skipped.
    if (list->_size > 0)
        std::memcpy(ManagedArrayElements(grown), ManagedArrayElements(list->_items), sizeof(VelmoEngine_UIVertex) * size_t(list->_size));
    list->_items = grown;
}

// Created at first use and stored in the class's statics, from where later calls for shadows and
// outlines take the same list.
VertexList* StreamOf(VmClassRecord* shadowClass, VmClassRecord* listClass)
{
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_UI_Shadow_StaticFields>(shadowClass);
    if (statics->s_Stream == nullptr)
    {
        auto* list = corvan::vm::NewObject<VertexList>(listClass);
        System_Collections_Generic_List_1_VelmoEngine_UIVertex_ctor_0(list, nullptr);
        statics->s_Stream = list;
    }
    return statics->s_Stream;
}

// Turns a dead graphic into a plain null, so callers need only a pointer test.
VelmoEngine_UI_Graphic* GraphicOf(VelmoEngine_UI_BaseMeshEffect* effect)
{
    VelmoEngine_UI_Graphic* graphic = VelmoEngine_UI_BaseMeshEffect_get_graphic(effect, nullptr);
    return IsAlive(graphic) ? graphic : nullptr;
}

void MarkGraphic(Shadow* shadow)
{
    if (VelmoEngine_UI_Graphic* graphic = GraphicOf(corvan::vm::AsBase<VelmoEngine_UI_BaseMeshEffect>(shadow)))
        VelmoEngine_UI_Graphic_MarkVerticesDirty_Virtual(graphic);
}

// Limits one component to -600 to 600: 750 becomes 600 and -750 becomes -600.
float Clamped(float v)
{
    return v > kMaxDistance ? kMaxDistance : (v < -kMaxDistance ? -kMaxDistance : v);
}

// The copies of the graphic's triangle stream: passes of (sign x, sign y), each over the originals the pass before
// moved to the end.
void Copies(Shadow* shadow, VelmoEngine_UI_VertexHelper* vh, std::initializer_list<std::pair<float, float>> passes, VmClassRecord* shadowClass,
            VmClassRecord* listClass, VmClassRecord* arrayClass)
{
    // An inactive effect returns before the helper is touched, so the mesh passes through
    // unchanged.
    if (!VelmoEngine_EventSystems_UIBehaviourBase_IsActive_Virtual(shadow))
        return;
    VertexList* stream = StreamOf(shadowClass, listClass);
    VelmoEngine_UI_VertexHelper_ToTriangleStream(vh, stream, nullptr);
    // Taken as the number of original vertices, so the stream must hold nothing but this graphic's
    // mesh at this point.
    const int32_t n = stream->_size;
    // Makes room for the originals and one copy per pass at once, so the passes themselves need
    // not grow the array: 6 vertices need 12 places for a shadow and 30 for an outline.
    EnsureCapacity(stream, n * static_cast<int32_t>(passes.size() + 1), arrayClass);
    const VelmoEngine_Color32 c = ToColor32(shadow->m_EffectColor);
    const VelmoEngine_Vector2 d = shadow->m_EffectDistance;
    int32_t start = 0;
    for (const auto& [sx, sy] : passes)
    {
        VelmoEngine_UI_Shadow_AppendShadowCopies(shadow, stream, c, start, start + n, sx * d.x, sy * d.y, nullptr);
        // Each pass leaves its tinted copies where the originals were and moves the originals
        // behind them. With n = 6, the first pass works on 0 to 5 and leaves the originals at 6 to
        // 11, which is the range of the second pass; after four passes they are at 24 to 29.
        start += n;
    }
    // The helper still holds the mesh the stream was made from; without clearing it the originals
    // would be in there twice.
    VelmoEngine_UI_VertexHelper_Clear(vh, nullptr);
    VelmoEngine_UI_VertexHelper_AddTriangleStream(vh, stream, nullptr);
}
} // namespace

// Tests for a live object and not just for null, so a graphic that was destroyed is looked up
// again.
VelmoEngine_UI_Graphic* VelmoEngine_UI_BaseMeshEffect_get_graphic(VelmoEngine_UI_BaseMeshEffect* receiver, const VmMethodRecord*)
{
    if (IsAlive(corvan::vm::CodegenNullCheck(receiver)->m_Graphic))
        return receiver->m_Graphic;
    receiver->m_Graphic = reinterpret_cast<VelmoEngine_UI_Graphic*>(VelmoEngine_Component_GetComponentOfType(
        reinterpret_cast<VelmoEngine_Component*>(receiver), TypeObjectOf(VelmoEngine_UI_BaseMeshEffect_get_graphic_Uses().GraphicType), nullptr));
    return receiver->m_Graphic;
}

// With or without the effect, the graphic is regenerated.
void VelmoEngine_UI_BaseMeshEffect_OnEnable(VelmoEngine_UI_BaseMeshEffect* receiver, const VmMethodRecord*)
{
    if (VelmoEngine_UI_Graphic* graphic = GraphicOf(receiver))
        VelmoEngine_UI_Graphic_MarkVerticesDirty_Virtual(graphic);
}
void VelmoEngine_UI_BaseMeshEffect_OnDisable(VelmoEngine_UI_BaseMeshEffect* receiver, const VmMethodRecord*)
{
    if (VelmoEngine_UI_Graphic* graphic = GraphicOf(receiver))
        VelmoEngine_UI_Graphic_MarkVerticesDirty_Virtual(graphic);
}
void VelmoEngine_UI_BaseMeshEffect_OnDidApplyAnimationProperties(VelmoEngine_UI_BaseMeshEffect* receiver, const VmMethodRecord*)
{
    if (VelmoEngine_UI_Graphic* graphic = GraphicOf(receiver))
        VelmoEngine_UI_Graphic_MarkVerticesDirty_Virtual(graphic);
}

// The default is a half-transparent black copy, one unit to the right and one down.
void VelmoEngine_UI_Shadow_ctor(Shadow* receiver, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_EffectColor = VelmoEngine_Color{0.0f, 0.0f, 0.0f, 0.5f};
    receiver->m_EffectDistance = VelmoEngine_Vector2{1.0f, -1.0f};
    receiver->m_UseGraphicAlpha = true;
    VelmoEngine_EventSystems_UIBehaviourBase_ctor(corvan::vm::AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(receiver), nullptr);
}

VelmoEngine_Color VelmoEngine_UI_Shadow_get_effectColor(Shadow* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_EffectColor;
}
// Marks the graphic even if the colour is the same; only the distance setter compares first.
void VelmoEngine_UI_Shadow_set_effectColor(Shadow* receiver, VelmoEngine_Color value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_EffectColor = value;
    MarkGraphic(receiver);
}

VelmoEngine_Vector2 VelmoEngine_UI_Shadow_get_effectDistance(Shadow* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_EffectDistance;
}

// Equal by the engine's vector equality (squared distance below 1e-10): a change below that marks nothing.
void VelmoEngine_UI_Shadow_set_effectDistance(Shadow* receiver, VelmoEngine_Vector2 value, const VmMethodRecord*)
{
    // Clamped before the comparison: with 600 stored, setting 900 gives 600 again and triggers no
    // rebuild.
    const VelmoEngine_Vector2 clamped{Clamped(value.x), Clamped(value.y)};
    const VelmoEngine_Vector2 old = corvan::vm::CodegenNullCheck(receiver)->m_EffectDistance;
    const float dx = clamped.x - old.x, dy = clamped.y - old.y;
    if (dx * dx + dy * dy < 9.9999994e-11f)
        return;
    receiver->m_EffectDistance = clamped;
    MarkGraphic(receiver);
}

bool VelmoEngine_UI_Shadow_get_useGraphicAlpha(Shadow* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_UseGraphicAlpha;
}
void VelmoEngine_UI_Shadow_set_useGraphicAlpha(Shadow* receiver, bool value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_UseGraphicAlpha = value;
    MarkGraphic(receiver);
}

// A range outside the list is cut to the list, so a caller's wrong bounds never read past it.
void VelmoEngine_UI_Shadow_AppendShadowCopies(Shadow* receiver, VertexList* verts, VelmoEngine_Color32 color, int32_t start, int32_t end, float x, float y,
                                              const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver);
    corvan::vm::CodegenNullCheck(verts);
    const int32_t count = verts->_size;
    start = std::max(start, 0);
    end = std::min(end, count);
    // An empty or reversed range leaves the list as it is, version included.
    if (start >= end)
        return;
    EnsureCapacity(verts, count + end - start, VelmoEngine_UI_Shadow_AppendShadowCopies_Uses().UIVertex_Array);
    // Fetched only after EnsureCapacity, which may have replaced the array.
    auto* items = static_cast<VelmoEngine_UIVertex*>(ManagedArrayElements(verts->_items));
    int32_t tail = count;
    for (int32_t i = start; i < end; ++i)
    {
        VelmoEngine_UIVertex v = items[i];
        // The untouched original goes to the end and its place is given to the copy. The tail
        // starts at the old count, at or beyond end, so no vertex still to be read is overwritten.
        items[tail++] = v;
        v.position.x += x;
        v.position.y += y;
        VelmoEngine_Color32 c = color;
        if (receiver->m_UseGraphicAlpha)
            c.a = static_cast<uint8_t>(static_cast<uint32_t>(color.a) * items[i].color.a / 255u);
        v.color = c;
        items[i] = v;
    }
    verts->_size = tail;
    // Like the list's own changes, this direct write raises the version, by which running
    // enumerators notice that the content changed.
    verts->_version += 1;
}

void VelmoEngine_UI_Shadow_ModifyMesh(Shadow* receiver, VelmoEngine_UI_VertexHelper* vh, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_Shadow_ModifyMesh_Uses();
    Copies(receiver, vh, {{1.0f, 1.0f}}, uses.Shadow, uses.System_Collections_Generic_List_1_VelmoEngine_UIVertex, uses.UIVertex_Array);
}

// The four sign pairs put one copy towards each diagonal: a distance of (1, -1) gives offsets (1,
// -1), (1, 1), (-1, -1) and (-1, 1). The mesh ends up with five times the vertices of its triangle
// stream.
void VelmoEngine_UI_Outline_ModifyMesh(VelmoEngine_UI_Outline* receiver, VelmoEngine_UI_VertexHelper* vh, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_Outline_ModifyMesh_Uses();
    Copies(corvan::vm::AsBase<Shadow>(receiver), vh, {{1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {-1.0f, -1.0f}}, uses.Shadow,
           uses.System_Collections_Generic_List_1_VelmoEngine_UIVertex, uses.UIVertex_Array);
}

// Not tested for being enabled: graphics ask every mesh modifier on their object.
void VelmoEngine_UI_PositionAsUV1_ModifyMesh(VelmoEngine_UI_PositionAsUV1*, VelmoEngine_UI_VertexHelper* vh, const VmMethodRecord*)
{
    const int32_t n = VelmoEngine_UI_VertexHelper_get_vertexCount(vh, nullptr);
    for (int32_t i = 0; i < n; ++i)
    {
        VelmoEngine_UIVertex v{};
        // The whole vertex is read first and written back, so the fields other than uv1 keep their
        // values and the vertex count does not change.
        VelmoEngine_UI_VertexHelper_ReadVertex(vh, &v, i, nullptr);
        v.uv1 = VelmoEngine_Vector2{v.position.x, v.position.y};
        VelmoEngine_UI_VertexHelper_WriteVertex(vh, v, i, nullptr);
    }
}
