/*
 * Turns managed UTF-16 strings into UTF-8 engine strings through a scratch buffer, on the stack
 * for short input and from the temporary allocator for long, and orders engine strings by their
 * bytes.
 */
#include "Runtime/Scripting/ScriptingStrings.h"

#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/Utf8Conversion.h"

namespace
{
// Frees the temporary scratch block however the conversion ends.
struct TempScratch
{
    explicit TempScratch(size_t size) : block(static_cast<char*>(VELMO_MALLOC(kMemTempAlloc, size))) {}
    ~TempScratch() { VELMO_FREE(kMemTempAlloc, block); }
    // A copy would free the same block twice.
    TempScratch(const TempScratch&) = delete;
    TempScratch& operator=(const TempScratch&) = delete;
    char* block;
};

core::string ConvertInto(char* scratch, const ManagedStringHeader* string)
{
    size_t bytes = 0;
    ConvertUtf16ToUtf8(reinterpret_cast<const uint16_t*>(string->chars), static_cast<size_t>(string->length), scratch,
                       bytes);
    // The converter's byte count bounds the text, so the scratch needs no terminator.
    return core::string(scratch, bytes, kMemString);
}
} // namespace

core::string ManagedStringRefToUtf8(ScriptingStringPtr string)
{
    // Returning on zero or negative lengths keeps the size_t cast below from turning a negative
    // into a huge size.
    if (string == nullptr || string->length <= 0)
        return core::string(kMemString);
    // Four bytes per unit covers every code point; sized in size_t so no length can wrap it.
    const size_t scratchSize = static_cast<size_t>(string->length) * 4u;
    // 499 units use the 1996-byte stack buffer; 500 units allocate 2000 bytes.
    if (string->length <= kManagedStringStackUnits)
    {
        char scratch[kManagedStringStackUnits * 4];
        return ConvertInto(scratch, string);
    }
    TempScratch scratch(scratchSize);
    return ConvertInto(scratch.block, string);
}

int32_t CompareEngineStrings(const core::string& a, const core::string& b)
{
    const size_t shorter = a.size() < b.size() ? a.size() : b.size();
    // Unsigned bytes put non-ASCII text after ASCII: 0xC3 against 0x7A gives 195 - 122 = 73.
    const unsigned char* left = reinterpret_cast<const unsigned char*>(a.c_str());
    const unsigned char* right = reinterpret_cast<const unsigned char*>(b.c_str());
    for (size_t i = 0; i < shorter; ++i)
    {
        if (left[i] != right[i])
            return static_cast<int32_t>(left[i]) - static_cast<int32_t>(right[i]);
    }
    // With an equal prefix the shorter string sorts first: "ab" against "abcd" gives -2, and
    // identical strings give 0.
    return static_cast<int32_t>(static_cast<int64_t>(a.size()) - static_cast<int64_t>(b.size()));
}
