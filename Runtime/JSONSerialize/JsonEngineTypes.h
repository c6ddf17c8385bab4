// The JSON form of the engine's value types: native mirrors with the managed types' layout, and the member lists
// that the reader and the writer both walk (`JsonMembers`), each member by its key and scalar rules. A versioned
// type's writer puts "serializedVersion" first.
#pragma once
#include "Runtime/Foundation/Math/AnimationCurve.h"
#include "Runtime/Foundation/Math/Gradient.h"
#include "Runtime/Scripting/ManagedFields/GUIStyle.h"

#include <cstdint>

// In these mirrors kTypeName names the type and also marks it as composite, which is what
// JsonComposite at the end checks for.
struct JsonVector2 { float x = 0, y = 0; static constexpr const char* kTypeName = "Vector2f"; };
struct JsonVector3 { float x = 0, y = 0, z = 0; static constexpr const char* kTypeName = "Vector3f"; };
struct JsonVector4 { float x = 0, y = 0, z = 0, w = 0; static constexpr const char* kTypeName = "Vector4f"; };
struct JsonQuaternion { float x = 0, y = 0, z = 0, w = 0; static constexpr const char* kTypeName = "Quaternionf"; };
struct JsonColor { float r = 0, g = 0, b = 0, a = 0; static constexpr const char* kTypeName = "ColorRGBA"; };
// Has the same type name as JsonColor but holds bytes instead of floats. The gradient's member
// list chooses between the two by stored version.
struct JsonColor32 { uint8_t r = 0, g = 0, b = 0, a = 0; static constexpr const char* kTypeName = "ColorRGBA"; };
struct JsonRect { float x = 0, y = 0, width = 0, height = 0; static constexpr const char* kTypeName = "Rectf"; };
struct JsonBounds { JsonVector3 center, extent; static constexpr const char* kTypeName = "AABB"; };
// Column-major, as the managed matrix stores it.
struct JsonMatrix { float m[16] = {}; static constexpr const char* kTypeName = "Matrix4x4f"; };
struct JsonLayerMask { uint32_t bits = 0; static constexpr const char* kTypeName = "BitField"; };
// Although the type name is "string", the member list below transfers an object with an integer
// "id".
struct JsonPropertyName { int32_t id = 0; static constexpr const char* kTypeName = "string"; };
// An engine object reference: {instance id, 0} for the module's own callers, the stored file reference with option
// bit 0.
struct JsonObjectReference { int32_t fileID = 0; int64_t pathID = 0; static constexpr const char* kTypeName = "PPtr<$>"; };

// The mirrors stand for managed memory, so they may have no padding or extra members: three floats
// make 12 bytes and sixteen make 64.
static_assert(sizeof(JsonVector3) == 12 && sizeof(JsonColor32) == 4 && sizeof(JsonMatrix) == 64, "managed layouts");
static_assert(sizeof(JsonBounds) == 24 && sizeof(JsonRect) == 16, "managed layouts");

// Meta flags of the JSON form.
enum : uint32_t
{
    kJsonMetaBoolInByte = 0x100,
    kJsonMetaSkippable = 0x80000,
    kJsonMetaHex64 = 0x1000000,
};
// Transfer options the JSON transfers read.
enum : uint32_t
{
    kJsonOptionFileReferences = 0x1,
    kJsonOptionSkipMarked = 0x2,
    kJsonOptionNoCallbacks = 0x80,
    kJsonOptionModuleEntry = 0x4000,
    kJsonOptionNoLoads = 0x800000,
};

// One list serves both directions: Transfer takes the member by reference, so a reader can store
// into it and a writer can print it. The order of the calls is the order in which the members are
// visited.
template<class TF> void JsonMembers(TF& t, JsonVector2& v) { t.Transfer(v.x, "x"), t.Transfer(v.y, "y"); }
template<class TF> void JsonMembers(TF& t, JsonVector3& v) { t.Transfer(v.x, "x"), t.Transfer(v.y, "y"), t.Transfer(v.z, "z"); }
template<class TF> void JsonMembers(TF& t, JsonVector4& v) { t.Transfer(v.x, "x"), t.Transfer(v.y, "y"), t.Transfer(v.z, "z"), t.Transfer(v.w, "w"); }
template<class TF> void JsonMembers(TF& t, JsonQuaternion& v) { t.Transfer(v.x, "x"), t.Transfer(v.y, "y"), t.Transfer(v.z, "z"), t.Transfer(v.w, "w"); }
template<class TF> void JsonMembers(TF& t, JsonColor& v) { t.Transfer(v.r, "r", 1), t.Transfer(v.g, "g", 1), t.Transfer(v.b, "b", 1), t.Transfer(v.a, "a", 1); }
template<class TF> void JsonMembers(TF& t, JsonColor32& v) { t.Transfer(v.r, "r"), t.Transfer(v.g, "g"), t.Transfer(v.b, "b"), t.Transfer(v.a, "a"); }
// Center and extent are composites themselves, so their x, y and z come from the JsonVector3 list.
template<class TF> void JsonMembers(TF& t, JsonBounds& v) { t.Transfer(v.center, "m_Center"), t.Transfer(v.extent, "m_Extent"); }
template<class TF> void JsonMembers(TF& t, JsonPropertyName& v) { t.Transfer(v.id, "id"); }
template<class TF> void JsonMembers(TF& t, JsonObjectReference& v) { t.Transfer(v.fileID, "m_FileID", 1), t.Transfer(v.pathID, "m_PathID", 1); }

template<class TF> void JsonMembers(TF& t, JsonRect& v)
{
    // Not guarded by kIsReading, so a reader has to offer this call as well, not only the writer.
    t.WriteSerializedVersion(2);
    t.Transfer(v.x, "x"), t.Transfer(v.y, "y"), t.Transfer(v.width, "width"), t.Transfer(v.height, "height");
}

// The keys name row then column; the storage is column-major.
template<class TF> void JsonMembers(TF& t, JsonMatrix& v)
{
    static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                           "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
    // Walks row by row to match the key table while indexing by column: "e12" is entry 1 * 4 + 2 =
    // 6 of the names and m[1 + 4 * 2] = m[9] of the storage.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            t.Transfer(v.m[row + 4 * column], kNames[row * 4 + column]);
}

// A mask stored before version 2 kept layer 5 for the upper half too.
template<class TF> void JsonMembers(TF& t, JsonLayerMask& v)
{
    t.WriteSerializedVersion(2);
    t.Transfer(v.bits, "m_Bits", 0x400001);
    // Decided at compile time, so a writer needs no ReadStoredVersion. Layer 5 is bit 0x20: a
    // version 1 mask of 0x21 becomes 0xFFFF0021, while 0x01 stays as it is, as does any mask
    // stored as version 2.
    if constexpr (TF::kIsReading)
        if (t.ReadStoredVersion() == 1 && (v.bits & 0x20) != 0)
            v.bits |= 0xFFFF0000u;
}

// Adds a type name and no data. The curve's list below passes an array of these on as a range of
// keys, so another data member would break the stride; the assertion guards that.
struct JsonKeyframe : Keyframe { static constexpr const char* kTypeName = "Keyframe"; };
static_assert(sizeof(JsonKeyframe) == sizeof(Keyframe), "a keyframe as stored");
template<class TF> void JsonMembers(TF& t, JsonKeyframe& v)
{
    t.WriteSerializedVersion(2);
    t.Transfer(v.time, "time"), t.Transfer(v.value, "value"), t.Transfer(v.inSlope, "inSlope"), t.Transfer(v.outSlope, "outSlope");
}

// Wraps a curve it does not own. The pointer must not be null, because the member list
// dereferences it at once and, when reading, changes that curve in place.
struct JsonAnimationCurve
{
    AnimationCurve* value;
    static constexpr const char* kTypeName = "AnimationCurve";
};
template<class TF> void JsonMembers(TF& t, JsonAnimationCurve& v)
{
    t.WriteSerializedVersion(2);
    AnimationCurve::KeyframeArray& curveKeys = v.value->GetKeys();
    // The curve's keys are copied into an array of the JSON form. For a writer these are the keys
    // to print, for a reader the starting contents.
    dynamic_array<JsonKeyframe> keys(kMemTempAlloc);
    keys.resize_uninitialized(curveKeys.size());
    // Fills the key part of every element, which the uninitialized resize above left without
    // values.
    for (size_t i = 0; i < curveKeys.size(); ++i)
        static_cast<Keyframe&>(keys[i]) = curveKeys[i];
    t.TransferArray(keys, "m_Curve");
    // The curve gives these out through getters and takes them through setters, so they travel in
    // locals that start from the current values; a field the reader leaves alone is then set back
    // unchanged.
    int32_t pre = v.value->GetPreInfinity(), post = v.value->GetPostInfinity(), order = v.value->GetRotationOrder();
    t.Transfer(pre, "m_PreInfinity", 1), t.Transfer(post, "m_PostInfinity", 1), t.Transfer(order, "m_RotationOrder", 1);
    if constexpr (TF::kIsReading)
    {
        // An empty list clears the keys directly, so AssignKeys only ever gets a range with at
        // least one key.
        if (keys.empty())
            curveKeys.clear();
        else
            v.value->AssignKeys(keys.data(), keys.data() + keys.size());
        v.value->SetPreInfinity(pre);
        v.value->SetPostInfinity(post);
        v.value->SetRotationOrder(order);
        // Comes last, after keys and infinity modes are in place, so that nothing cached from the
        // old curve survives the read.
        v.value->ResetCaches();
    }
}

// Wraps a gradient it does not own; like the curve's pointer, this one must be set before the
// member list runs.
struct JsonGradient
{
    Gradient* value;
    static constexpr const char* kTypeName = "Gradient";
};
template<class TF> void JsonMembers(TF& t, JsonGradient& v)
{
    // The loops below index these tables up to Gradient::kMaxKeys, so a larger limit needs more
    // names in all three.
    static const char* const kKeys[8] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
    static const char* const kColorTimes[8] = {"ctime0", "ctime1", "ctime2", "ctime3", "ctime4", "ctime5", "ctime6", "ctime7"};
    static const char* const kAlphaTimes[8] = {"atime0", "atime1", "atime2", "atime3", "atime4", "atime5", "atime6", "atime7"};
    Gradient& g = *v.value;
    // Before version 2 the keys were stored as bytes.
    bool bytes = false;
    // Only a reader has a stored version to ask for; a writer leaves the flag false and always
    // prints float colors.
    if constexpr (TF::kIsReading)
        bytes = t.ReadStoredVersion() <= 1;
    t.WriteSerializedVersion(2);
    for (int i = 0; i < Gradient::kMaxKeys; ++i)
    {
        const char* name = kKeys[i];
        ColorRGBAf& key = g.m_Keys[i];
        if constexpr (TF::kIsReading)
            if (bytes)
            {
                    JsonColor32 stored;
                t.Transfer(stored, name, 1);
                // The byte color starts as all zeros, so without this check a missing key would
                // overwrite the gradient's color with transparent black. A byte of 51 becomes 51 /
                // 255 = 0.2.
                if (t.DidReadLastField())
                    key = ColorRGBAf(stored.r / 255.0f, stored.g / 255.0f, stored.b / 255.0f, stored.a / 255.0f);
                continue;
            }
        {
            // Starts from the key's present color, so it can be assigned back without asking
            // whether the field was read. A writer thereby puts the same color back.
            JsonColor color{key.r, key.g, key.b, key.a};
            t.Transfer(color, name, 1);
            key = ColorRGBAf(color.r, color.g, color.b, color.a);
        }
    }
    for (int i = 0; i < Gradient::kMaxKeys; ++i)
    {
        t.Transfer(g.m_ColorTime[i], kColorTimes[i], 1);
    }
    for (int i = 0; i < Gradient::kMaxKeys; ++i)
    {
        t.Transfer(g.m_AlphaTime[i], kAlphaTimes[i], 1);
    }
    t.Transfer(g.m_Mode, "m_Mode", 1);
    t.Transfer(g.m_NumColorKeys, "m_NumColorKeys", 1);
    t.Transfer(g.m_NumAlphaKeys, "m_NumAlphaKeys", 1);
    if constexpr (TF::kIsReading)
    {
        // The counts come from the text, while the gradient has only kMaxKeys slots for colors and
        // alphas: with eight slots, a stored 12 is cut to 8. The clamping comes before the two
        // Ensure calls, so they work with counts within the arrays.
        if (g.m_NumColorKeys > Gradient::kMaxKeys)
            g.m_NumColorKeys = Gradient::kMaxKeys;
        if (g.m_NumAlphaKeys > Gradient::kMaxKeys)
            g.m_NumAlphaKeys = Gradient::kMaxKeys;
        g.EnsureTwoColorKeys();
        g.EnsureTwoAlphaKeys();
    }
}

// A rect offset held by a managed object (or a style), moved through its engine value.
struct JsonRectOffsetForm
{
    RectOffset* value;
    static constexpr const char* kTypeName = "RectOffset";
};
template<class TF> void JsonMembers(TF& t, JsonRectOffsetForm& v)
{
    // Works on the engine value through the pointer, so what is read lands in the owner directly
    // and nothing has to be copied back.
    RectOffset& o = *v.value;
    t.Transfer(o.left, "m_Left"), t.Transfer(o.right, "m_Right"), t.Transfer(o.top, "m_Top"), t.Transfer(o.bottom, "m_Bottom");
}

// A style's references are plain instance ids: {"instanceID": id}, 0 for none.
struct JsonFontReference { int32_t instanceID = 0; static constexpr const char* kTypeName = "PPtr<Font>"; };
// Has the same layout as the font reference; a type of its own lets it carry a different type
// name.
struct JsonTextureReference { int32_t instanceID = 0; static constexpr const char* kTypeName = "PPtr<Texture2D>"; };
template<class TF> void JsonMembers(TF& t, JsonFontReference& v) { t.Transfer(v.instanceID, "instanceID"); }
template<class TF> void JsonMembers(TF& t, JsonTextureReference& v) { t.Transfer(v.instanceID, "instanceID"); }

// A byte that holds a boolean, as true or false; any JSON form a boolean field accepts reads.
template<class TF> void JsonStyleBool(TF& t, uint8_t& value, const char* key)
{
    // Going through a bool makes Transfer treat the field as a boolean and not as a number. Any
    // nonzero byte counts as true and comes back as 1, so a stored 2 turns into 1 even when
    // writing.
    bool flag = value != 0;
    t.Transfer(flag, key);
    value = flag ? 1 : 0;
}

struct JsonGUIStyleState
{
    GUIStyleState* value;
    static constexpr const char* kTypeName = "GUIStyleState";
};
template<class TF> void JsonMembers(TF& t, JsonGUIStyleState& v)
{
    GUIStyleState& state = *v.value;
    // The texture id and the color have no JSON form of their own in the state, so each goes
    // through a local mirror that starts from the current value and is copied back after its
    // transfer.
    JsonTextureReference background{state.background};
    t.Transfer(background, "m_Background");
    state.background = background.instanceID;
    JsonColor color{state.textColor.r, state.textColor.g, state.textColor.b, state.textColor.a};
    t.Transfer(color, "m_TextColor");
    state.textColor = ColorRGBAf(color.r, color.g, color.b, color.a);
}

// Wraps a style it does not own; the nested state and offset forms below point into that same
// style.
struct JsonGUIStyle
{
    GUIStyle* value;
    static constexpr const char* kTypeName = "GUIStyle";
};
template<class TF> void JsonMembers(TF& t, JsonGUIStyle& v)
{
    // The order must match that of style.states, because one index picks both the key and the
    // state: entry 0 is "m_Normal" and entry 4 "m_OnNormal".
    static const char* const kStates[GUIStyle::kStateCount] = {"m_Normal", "m_Hover", "m_Active", "m_Focused",
                                                               "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
    GUIStyle& style = *v.value;
    t.Transfer(style.name, "m_Name");
    for (int i = 0; i < GUIStyle::kStateCount; ++i)
    {
        JsonGUIStyleState state{&style.states[i]};
        t.Transfer(state, kStates[i]);
    }
    // These forms hold pointers to the style's own offsets and need no copying back, unlike the
    // font and the content offset below, which pass through local values.
    JsonRectOffsetForm border{&style.border}, margin{&style.margin}, padding{&style.padding}, overflow{&style.overflow};
    t.Transfer(border, "m_Border"), t.Transfer(margin, "m_Margin"), t.Transfer(padding, "m_Padding"), t.Transfer(overflow, "m_Overflow");
    JsonFontReference font{style.font};
    t.Transfer(font, "m_Font");
    style.font = font.instanceID;
    t.Transfer(style.fontSize, "m_FontSize"), t.Transfer(style.fontStyle, "m_FontStyle"), t.Transfer(style.alignment, "m_Alignment");
    JsonStyleBool(t, style.wordWrap, "m_WordWrap");
    JsonStyleBool(t, style.richText, "m_RichText");
    t.Transfer(style.textClipping, "m_TextClipping"), t.Transfer(style.imagePosition, "m_ImagePosition");
    // The style keeps the offset as an array of two floats; the mirror gives it the x and y keys
    // of a vector.
    JsonVector2 offset{style.contentOffset[0], style.contentOffset[1]};
    t.Transfer(offset, "m_ContentOffset");
    style.contentOffset[0] = offset.x;
    style.contentOffset[1] = offset.y;
    t.Transfer(style.fixedWidth, "m_FixedWidth"), t.Transfer(style.fixedHeight, "m_FixedHeight");
    JsonStyleBool(t, style.stretchWidth, "m_StretchWidth");
    JsonStyleBool(t, style.stretchHeight, "m_StretchHeight");
}

// True for any type with a static kTypeName member and false for plain scalars such as float. A
// new mirror therefore needs that member, besides its JsonMembers list, to count as a composite.
template<class T>
concept JsonComposite = requires { T::kTypeName; };
