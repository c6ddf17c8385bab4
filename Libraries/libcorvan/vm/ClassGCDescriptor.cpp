// The collector descriptor of a class: a bitmap of the instance's reference words, walked over the class, its
// parents and the value types embedded in them. Layouts too long for a descriptor, strings and arrays get 0 and are
// scanned untyped.
#include "Libraries/libcorvan/gc/GCDescriptors.h"
#include "Libraries/libcorvan/utils/MemoryHooks.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/ClassSetupSteps.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"

#include <cstring>
#include <memory>

namespace corvan::vm
{
namespace
{
constexpr uint16_t kFieldStatic = 0x0010;
constexpr uint16_t kFieldHasFieldRva = 0x0100;
constexpr size_t kStackBitmapBytes = 1024;

void MarkWord(uint64_t* bitmap, uint64_t wordCount, int64_t* highest, int64_t offset)
{
    if (offset < 0)
        return;  // an offset before the instance: corrupt, and nothing to scan there
    const uint64_t word = static_cast<uint64_t>(offset) / 8;
    if (word / 64 < wordCount)
        bitmap[word / 64] |= uint64_t{1} << (word % 64);
    // A word past the bitmap still raises `highest`, so the class falls back to untyped scanning.
    if (static_cast<int64_t>(word) > *highest)
        *highest = static_cast<int64_t>(word);
}

bool IsValueTypeInstance(const TypeDescriptor* type)
{
    const GenericClassRecord* generic = type->data.genericClass;
    const TypeDefinitionRecord* definition =
        generic != nullptr ? TypeDefinitionByIndex(generic->type_definition_index) : nullptr;
    return definition != nullptr && (definition->bitfield & kTypeDefValueType) != 0;
}

bool IsStringClass(const VmClassRecord* klass)
{
    return klass->byval_arg != nullptr && klass->byval_arg->type == kElementString;
}
} // namespace

void MarkReferenceWords(VmClassRecord* klass, uint64_t* bitmap, uint64_t wordCount, int64_t* highest, int64_t base)
{
    for (VmClassRecord* c = klass; c != nullptr; c = c->parent)
    {
        if (!ClassFlagAcquire(c, kClassFlagFieldsLaidOut))
            LayOutClassFields(c);
        if (c->fields == nullptr)
            continue;
        for (uint16_t i = 0; i < c->field_count; ++i)
        {
            const VmFieldRecord& field = c->fields[i];
            const TypeDescriptor* type = field.type;
            if (type == nullptr || (type->attrs & (kFieldStatic | kFieldHasFieldRva)) != 0)
                continue;
            if (type->byref)
            {
                MarkWord(bitmap, wordCount, highest, base + field.offset);  // an interior reference
                continue;
            }
            if (type->type == kElementValueType)
            {
                VmClassRecord* valueClass = ClassFromType(type);
                if (valueClass != nullptr && valueClass->enumtype && valueClass->element_class != nullptr)
                    type = valueClass->element_class->byval_arg;
                if (type == nullptr)
                    continue;
            }
            if (type->type > kElementMVar)
                continue;
            const int64_t offset = base + field.offset;
            switch (type->type)
            {
                case kElementString: case kElementClass: case kElementVar: case kElementArray: case kElementObject:
                case kElementSzArray: case kElementMVar:
                    MarkWord(bitmap, wordCount, highest, offset);
                    break;
                case kElementValueType: case kElementGenericInst:
                {
                    if (type->type == kElementGenericInst && !IsValueTypeInstance(type))
                    {
                        MarkWord(bitmap, wordCount, highest, offset);
                        break;
                    }
                    VmClassRecord* valueClass = ClassFromType(type);
                    if (valueClass == nullptr || valueClass == c)
                        break;
                    EnsureClassInitialized(valueClass);
                    // The embedded value has no object header of its own.
                    if (valueClass->has_references)
                        MarkReferenceWords(valueClass, bitmap, wordCount, highest, offset - 16);
                    break;
                }
                default:
                    break;
            }
        }
    }
}

void BuildGCDescriptor(VmClassRecord* klass)
{
    if (IsStringClass(klass) || klass->rank > 0)
    {
        klass->gc_descriptor = 0;
        return;
    }
    const uint64_t wordCount = klass->instance_size / 64 + 1;
    const size_t bytes = wordCount * sizeof(uint64_t);
    uint64_t stackBitmap[kStackBitmapBytes / sizeof(uint64_t)];
    struct HookDelete
    {
        void operator()(uint64_t* block) const { utils::HookFree(block); }
    };
    std::unique_ptr<uint64_t, HookDelete> heapBitmap;
    uint64_t* bitmap = stackBitmap;
    if (bytes > kStackBitmapBytes)
    {
        heapBitmap.reset(static_cast<uint64_t*>(utils::HookCalloc(wordCount, sizeof(uint64_t))));
        if (heapBitmap == nullptr)
            RaiseOutOfMemoryException();
        bitmap = heapBitmap.get();
    }
    memset(bitmap, 0, bytes);
    int64_t highest = -1;
    MarkReferenceWords(klass, bitmap, wordCount, &highest, 0);
    static_assert(sizeof(uintptr_t) == sizeof(uint64_t));
    if (highest + 1 <= static_cast<int64_t>(gc::kMaxDescriptorBits))
        klass->gc_descriptor = gc::MakeDescriptor(reinterpret_cast<const uintptr_t*>(bitmap),
                                                  static_cast<size_t>(highest + 1));
    else
        klass->gc_descriptor = 0;
}
} // namespace corvan::vm
