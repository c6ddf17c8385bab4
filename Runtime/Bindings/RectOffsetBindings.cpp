// VelmoEngine.RectOffset: the four edge offsets in a native record whose address is the managed object's first field.
// A stand-alone offset owns its record (made by Init, freed by Cleanup); a style's border, margin, padding or overflow
// points into the style's record and names the style in its second field, so it is never freed here and raises
// "GetRef" once the style has freed its record, instead of reading freed memory.
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Scripting/ManagedFields/GUIStyle.h"
#include "Runtime/Scripting/ManagedFields/ManagedFieldConverterTable.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

namespace
{
// VelmoEngine.Rect's layout.
struct ManagedRect
{
    float x, y, width, height;
};

RectOffset& OffsetOrRaise(ScriptingObjectPtr self)
{
    RectOffset* offset = ManagedRectOffsetValue(self);
    if (offset == nullptr)
        RaiseNullReferenceExceptionFormatted("GetRef");
    return *offset;
}
} // namespace

extern "C" void RectOffset_Init(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullReferenceExceptionFormatted("GetRef");
    ScriptingSetNativePointer(self, VELMO_NEW(RectOffset, kMemNewDelete)());
}

// Only an owned record is freed: a style's offset leaves its record to the style.
extern "C" void RectOffset_Cleanup(ScriptingObjectPtr self)
{
    if (self == nullptr || ManagedRectOffsetSourceStyle(self) != nullptr)
        return;
    auto* offset = static_cast<RectOffset*>(ScriptingObjectToNative(self));
    ScriptingSetNativePointer(self, nullptr);
    if (offset != nullptr)
        VELMO_DELETE(offset, kMemNewDelete);
}

extern "C" int32_t RectOffset_get_left(ScriptingObjectPtr self) { return OffsetOrRaise(self).left; }
extern "C" void RectOffset_set_left(ScriptingObjectPtr self, int32_t value) { OffsetOrRaise(self).left = value; }
extern "C" int32_t RectOffset_get_right(ScriptingObjectPtr self) { return OffsetOrRaise(self).right; }
extern "C" void RectOffset_set_right(ScriptingObjectPtr self, int32_t value) { OffsetOrRaise(self).right = value; }
extern "C" int32_t RectOffset_get_top(ScriptingObjectPtr self) { return OffsetOrRaise(self).top; }
extern "C" void RectOffset_set_top(ScriptingObjectPtr self, int32_t value) { OffsetOrRaise(self).top = value; }
extern "C" int32_t RectOffset_get_bottom(ScriptingObjectPtr self) { return OffsetOrRaise(self).bottom; }
extern "C" void RectOffset_set_bottom(ScriptingObjectPtr self, int32_t value) { OffsetOrRaise(self).bottom = value; }

// The sums wrap as the managed int32 sums do (no signed overflow here).
extern "C" int32_t RectOffset_get_horizontal(ScriptingObjectPtr self)
{
    const RectOffset& o = OffsetOrRaise(self);
    return static_cast<int32_t>(static_cast<uint32_t>(o.left) + static_cast<uint32_t>(o.right));
}
extern "C" int32_t RectOffset_get_vertical(ScriptingObjectPtr self)
{
    const RectOffset& o = OffsetOrRaise(self);
    return static_cast<int32_t>(static_cast<uint32_t>(o.top) + static_cast<uint32_t>(o.bottom));
}

// (x - left, y - top, width + left + right, height + top + bottom)
extern "C" void RectOffset_Add(ScriptingObjectPtr self, const ManagedRect* rect, ManagedRect* result)
{
    const RectOffset& o = OffsetOrRaise(self);
    const ManagedRect r = *rect;
    *result = ManagedRect{r.x - float(o.left), r.y - float(o.top), r.width + float(o.left) + float(o.right), r.height + float(o.top) + float(o.bottom)};
}

// (x + left, y + top, width - left - right, height - top - bottom)
extern "C" void RectOffset_Remove(ScriptingObjectPtr self, const ManagedRect* rect, ManagedRect* result)
{
    const RectOffset& o = OffsetOrRaise(self);
    const ManagedRect r = *rect;
    *result = ManagedRect{r.x + float(o.left), r.y + float(o.top), r.width - float(o.left) - float(o.right), r.height - float(o.top) - float(o.bottom)};
}
