// Bodies of Game.LevelValueTable.
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"

// Looks up one 32-bit number per level in a packed byte array covering firstLevel to lastLevel,
// both included, and answers -1 for a level outside them.
void Game_LevelValueTable_ctor(Game_LevelValueTable* receiver, const VmMethodRecord*)
{
    System_Object_ctor(corvan::vm::AsBase<System_Object>(receiver), nullptr);
}

// A values array shorter than the range is an argument error for the covered levels past its end.
int32_t Game_LevelValueTable_ValueForLevel(Game_LevelValueTable* receiver, int32_t level, const VmMethodRecord*)
{
    if (level < receiver->firstLevel || level > receiver->lastLevel)
        return -1;
    ManagedArrayHeader* values = corvan::vm::CodegenNullCheck(receiver->values);
    // Four bytes a level, computed in 64 bits so the subtraction cannot overflow: with firstLevel
    // 10, level 12 starts at byte 8 and needs 12 bytes.
    const int64_t offset = (static_cast<int64_t>(level) - receiver->firstLevel) * 4;
    if (offset + 4 > static_cast<int64_t>(corvan::vm::ArrayLength(values)))
        game::RaiseArgumentError(Game_LevelValueTable_ValueForLevel_Uses().ArgumentException,
                                 "The table holds no value for level " + std::to_string(level) + ".");
    const auto* bytes = static_cast<const uint8_t*>(ManagedArrayElements(values)) + offset;
    // Assembled low byte first, whatever the machine's byte order: bytes 1, 2, 0, 0 give 513.
    return static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}
