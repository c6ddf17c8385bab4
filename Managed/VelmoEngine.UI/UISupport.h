// What the UI package's bodies share: engine-object liveness and equality, the lists they keep (the core library's
// List<object> and the package's list of hits), logging, and the literal texts the package writes, all in one table.
#pragma once

#include "VelmoEngine.gen.h"
#include "VelmoEngine.UI.gen.h"

#include "Managed/VelmoEngine/ObjectAlive.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Reflection.h"

#include <cstdint>
#include <string>

namespace velmo_ui
{
// Every literal text the package writes (logged errors, obsolete-member messages, names).
namespace literals
{
inline constexpr const char* kNestedSelection = "Attempting to select %s while already selecting an object.";
inline constexpr const char* kLastSelectedObsolete = "lastSelectedGameObject is no longer supported";
inline constexpr const char* kRaycastResultMarshal =
    "Cannot marshal field 'm_GameObject' of type 'RaycastResult': Reference type field marshaling is not supported.";
inline constexpr const char* kHandlerTypeMismatch = "Type %s expected %s received.";
inline constexpr const char* kRecordTypeMismatch = "Invalid type: %s passed to event expecting %s";
inline constexpr const char* kNoHandlerList = "A list to collect the handlers into is needed.";
inline constexpr const char* kPoolDoubleRelease = "An object was released to its pool again while it was already the pool's last released one; it is not kept twice.";
inline constexpr const char* kIndexedListInsert = "An indexed list keeps its own order: insertion at a position is not supported.";
inline constexpr const char* kIndexedListHeldElsewhere = "The indexed list already holds this value at another position.";
inline constexpr const char* kIndexedListEnumerator = "An indexed list is not enumerated: read it by index up to its count.";
inline constexpr const char* kRebuildDuringGraphicPass =
    "Trying to add %s for graphic rebuild while we are already inside a graphic rebuild loop. This is not supported.";
inline constexpr const char* kUnqueueDuringRebuild =
    "Trying to remove %s from rebuild list while we are already inside a rebuild loop. This is not supported.";
inline constexpr const char* kTooManyVertices = "Mesh can not have more than 65000 vertices";
inline constexpr const char* kWorkMeshName = "Shared UI Mesh";
inline constexpr const char* kTriggersObsolete = "Please use triggers instead (VelmoUpgradable) -> triggers";
inline constexpr const char* kLayoutJobText = "layout rebuild of ";
// The labels and headings of the event records', event system's, input modules' and raycasters' text forms.
inline constexpr const char* kPointerTextLabels[] = {"position: ", "delta: ", "clickCandidate: ", "hoverTarget: ", "pressTarget: ",
                                                     "previousPressTarget: ", "dragTarget: ", "applyDragThreshold: "};
inline constexpr const char* kPointerCurrentRaycastHeading = "Current raycast:";
inline constexpr const char* kPointerPressRaycastHeading = "Press raycast:";
inline constexpr const char* kSelectedText = "Selected: %s";
inline constexpr const char* kNoModuleText = "No module";
inline constexpr const char* kPointerModuleText = "Pointer input module of type: %s";
inline constexpr const char* kPointerKeyText = "Pointer: %s";
inline constexpr const char* kMouseAsTouchText = "Input: mouse standing in for touch";
inline constexpr const char* kRealTouchText = "Input: touch";
inline constexpr const char* kTooManyTilesBefore = "Too many tiles on image ";
inline constexpr const char* kTooManyTilesAfter = "; the tiles are enlarged to keep the mesh within 65000 vertices.";
// The controls.
inline constexpr const char* kTweenWithoutHost = "A tween was played on a driver without a host behaviour.";
inline constexpr const char* kNormalTrigger = "Normal";
inline constexpr const char* kHighlightedTrigger = "Highlighted";
inline constexpr const char* kPressedTrigger = "Pressed";
inline constexpr const char* kDisabledTrigger = "Disabled";
inline constexpr const char* kToggleNotInGroup = "Toggle %s is not part of ToggleGroup %s";
// The dropdown: the template's faults (the first names the dropdown, the others the template), the names of the
// objects an open list makes, and the caption's text for an option without one.
inline constexpr const char* kDropdownNoTemplate = "Dropdown %s has no template to open its list from.";
inline constexpr const char* kDropdownNoItem = "Dropdown template %s needs a Toggle below its root to serve as the row.";
inline constexpr const char* kDropdownItemParent = "Dropdown template %s: the row's parent must be a RectTransform.";
inline constexpr const char* kDropdownItemText = "Dropdown template %s: the item text must be the row or inside it.";
inline constexpr const char* kDropdownItemImage = "Dropdown template %s: the item image must be the row or inside it.";
inline constexpr const char16_t* kDropdownListName = u"Dropdown List";
inline constexpr const char16_t* kDropdownBlockerName = u"Blocker";
inline constexpr const char16_t* kDropdownRowPrefix = u"Item ";
inline constexpr const char16_t* kDropdownRowSeparator = u": ";
inline constexpr const char16_t* kDropdownNoText = u"";
// The input modules: the input settings' navigation axes and buttons the standalone module reads by default.
inline constexpr const char* kHorizontalAxis = "Horizontal";
inline constexpr const char* kVerticalAxis = "Vertical";
inline constexpr const char* kSubmitButton = "Submit";
inline constexpr const char* kCancelButton = "Cancel";
// Masks and clipping. The stencil property names are those of the "UI/Default" shader.
inline constexpr const char* kStencilRefProperty = "_Stencil";
inline constexpr const char* kStencilOpProperty = "_StencilOp";
inline constexpr const char* kStencilCompProperty = "_StencilComp";
inline constexpr const char* kStencilReadMaskProperty = "_StencilReadMask";
inline constexpr const char* kStencilWriteMaskProperty = "_StencilWriteMask";
inline constexpr const char* kColorMaskProperty = "_ColorMask";
inline constexpr const char* kAlphaClipProperty = "_UseUIAlphaClip";
inline constexpr const char* kAlphaClipKeyword = "UI_ALPHACLIP";
inline constexpr const char* kNoStencilPrefix = "Material ";
inline constexpr const char* kNoStencilSuffix = " doesn't have ";
inline constexpr const char* kNoStencilEnd = " property";
// ref, op, compare, write mask, read mask, colour mask, alpha clip, base name.
inline constexpr const char* kStencilMaterialName = "Stencil Id:%d, Op:%d, Comp:%d, WriteMask:%d, ReadMask:%d, ColorMask:%d AlphaClip:%d (%s)";
inline constexpr const char* kMaskTooDeep = "Attempting to use a stencil mask with depth > 8";
inline constexpr const char* kCullChangedMarker = "Culling: ";
} // namespace literals

// The engine's 8-bit colour: each channel clamped to 0..1, times 255, truncated (NaN counts as 0).
inline VelmoEngine_Color32 ToColor32(VelmoEngine_Color c)
{
    auto channel = [](float v) { return static_cast<uint8_t>((v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f) * 255.0f); };
    return VelmoEngine_Color32{channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

inline System_Type* TypeObjectOf(const TypeDescriptor* type)
{
    return reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(type));
}

// The engine's null rule, read in place: the input module's walks ask it dozens of times a frame, and the implicit
// operator's call was most of each answer.
template <typename T>
inline bool IsAlive(T* engineObject)
{
    return velmo_engine::IsEngineObjectAlive(reinterpret_cast<const VelmoEngine_Object*>(engineObject));
}

// The engine's equality: a destroyed object equals none.
template <typename A, typename B>
inline bool SameObject(A* a, B* b)
{
    return VelmoEngine_Object_op_Equality(reinterpret_cast<VelmoEngine_Object*>(a), reinterpret_cast<VelmoEngine_Object*>(b), nullptr);
}

template <typename T>
inline VelmoEngine_GameObject* GameObjectOf(T* component)
{
    return VelmoEngine_Component_get_gameObject(reinterpret_cast<VelmoEngine_Component*>(corvan::vm::CodegenNullCheck(component)), nullptr);
}

template <typename T>
inline VelmoEngine_Transform* TransformOf(T* component)
{
    return VelmoEngine_Component_get_transform(reinterpret_cast<VelmoEngine_Component*>(corvan::vm::CodegenNullCheck(component)), nullptr);
}

template <typename T>
inline bool IsActiveAndEnabled(T* behaviour)
{
    return VelmoEngine_Behaviour_get_isActiveAndEnabled(reinterpret_cast<VelmoEngine_Behaviour*>(corvan::vm::CodegenNullCheck(behaviour)), nullptr);
}

std::string NameOf(VelmoEngine_Object* object);
// Texts as the managed string concatenation writes them: none as the empty text, an engine object as its name and
// type, a flag as "True" or "False", vectors as the engine's vector texts.
std::string TextOf(ManagedStringHeader* text);
std::string ObjectText(VelmoEngine_Object* object);
std::string FlagText(bool value);
std::string VectorText(VelmoEngine_Vector2 value);
std::string VectorText(VelmoEngine_Vector3 value);
// A class's name after its namespace, as the managed type's full name reads.
std::string FullName(const VmClassRecord* klass);
ManagedStringHeader* NewText(const std::string& text);
void LogError(const std::string& text);
void LogWarning(const std::string& text);
std::string Format(const char* pattern, const std::string& first, const std::string& second = std::string());

// The core library's List<object> as the package keeps its lists of engine objects and records.
using ObjectList = System_Collections_Generic_List_1_Object;
ObjectList* NewObjectList(VmClassRecord* listClass);
inline int32_t CountOf(ObjectList* list)
{
    return corvan::vm::CodegenNullCheck(list)->_size;
}
template <typename T = CorvanObject>
inline T* ItemOf(ObjectList* list, int32_t index)
{
    return reinterpret_cast<T*>(System_Collections_Generic_List_1_Object_get_Item(list, index, nullptr));
}
// The list's item storage, for loops over many items that run no outside code (an addition may replace the storage).
inline CorvanObject** ItemsOf(ObjectList* list)
{
    return corvan::vm::CodegenNullCheck(list)->_items == nullptr ? nullptr : static_cast<CorvanObject**>(ManagedArrayElements(list->_items));
}
inline void Append(ObjectList* list, void* item)
{
    System_Collections_Generic_List_1_Object_Add(list, static_cast<CorvanObject*>(item), nullptr);
}
bool Contains(ObjectList* list, void* item);
bool RemoveItem(ObjectList* list, void* item);
inline void ClearList(ObjectList* list)
{
    System_Collections_Generic_List_1_Object_Clear(list, nullptr);
}

// The package's list of hits.
using HitList = System_Collections_Generic_List_1_VelmoEngine_EventSystems_RaycastResult;
HitList* NewHitList(VmClassRecord* listClass);
inline int32_t CountOf(HitList* list)
{
    return corvan::vm::CodegenNullCheck(list)->_size;
}
VelmoEngine_EventSystems_RaycastResult* HitsOf(HitList* list);
void AppendHit(HitList* list, const VelmoEngine_EventSystems_RaycastResult& hit);
void ClearHits(HitList* list);

// The components of a game object, in the engine's order (an array of VelmoEngine.Component).
ManagedArrayHeader* ComponentsOf(VelmoEngine_GameObject* gameObject, System_Type* componentType);

// The components of one object that are of a type, in the engine's order, in a list from the package's list cache
// that goes back to it when this goes out of scope: the engine's search fills the list in place, so a search makes
// no array once the cache is warm. A list met by a raise on its way out is left to the collector rather than
// returned mid-unwind.
class PooledComponents
{
public:
    PooledComponents() : m_List(VelmoEngine_UI_ComponentListCache_Take(nullptr)) {}
    PooledComponents(PooledComponents&& other) noexcept : m_List(other.m_List) { other.m_List = nullptr; }
    PooledComponents(const PooledComponents&) = delete;
    PooledComponents& operator=(const PooledComponents&) = delete;
    PooledComponents& operator=(PooledComponents&&) = delete;
    ~PooledComponents();

    // The components of the component's own object; of the game object's.
    void Fill(VelmoEngine_Component* component, System_Type* type);
    void Fill(VelmoEngine_GameObject* gameObject, System_Type* type);

    int32_t Count() const { return m_List == nullptr ? 0 : m_List->_size; }
    VelmoEngine_Component* operator[](int32_t i) const { return Items()[i]; }

    // Keeps, in order, the components for which keep holds.
    template <typename Keep>
    void KeepOnly(Keep keep)
    {
        VelmoEngine_Component** items = Count() > 0 ? Items() : nullptr;
        int32_t kept = 0;
        for (int32_t i = 0; i < Count(); ++i)
            if (keep(items[i]))
                items[kept++] = items[i];
        for (int32_t i = kept; i < Count(); ++i)
            items[i] = nullptr;
        m_List->_size = kept;
    }

private:
    VelmoEngine_Component** Items() const { return static_cast<VelmoEngine_Component**>(ManagedArrayElements(m_List->_items)); }

    ObjectList* m_List;
};
} // namespace velmo_ui
