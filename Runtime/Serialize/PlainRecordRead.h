// The plain-field read of a class that declares it. A class whose transfer routine only reads its own fields in
// order, each a plain value (no string, array or object reference anywhere in its type tree, alignment the only
// other step), is read from a serialized file without its routine: a plan made once per class from the running
// type tree copies the stored bytes into the fields, one copy per run of fields that lie one after the other both
// in the stream and in the object. The type tree cannot show what a routine does besides reading (a value worked
// out from another, a version converted), so the class declares it (DeclarePlainFieldsRead); the file then checks
// per object that the stored size is the plan's and that the bytes lie inside the reader's locked block.
#pragma once
#include <cstdint>
#include <cstring>
#include "Runtime/BaseClasses/TypeRecord.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Object;
class TypeTree;

// The attribute type of classes read by plain fields.
const TypeRecord* GetPlainFieldsAttributeType();
// Gives a registered class record the attribute; false (reported) when the record carries other attributes already.
bool DeclarePlainFieldsRead(TypeRecord& record);
bool DeclaresPlainFieldsRead(const TypeRecord* record);

class PlainRecordPlan
{
public:
    explicit PlainRecordPlan(MemoryLabel label) : m_Copies(label), m_Moves{dynamic_array<Move>(label), dynamic_array<Move>(label), dynamic_array<Move>(label), dynamic_array<Move>(label), dynamic_array<Move>(label)} {}

    // Makes the plan from the running type tree of a class of `objectSize` bytes (byte offsets of the live
    // object); false when the tree holds anything but plain values with known places in the object.
    bool Build(const TypeTree& running, size_t objectSize);
    // The stored bytes of one object.
    uint32_t GetStreamSize() const { return m_StreamSize; }
    // The runs of fields the plan copies (each one or more word moves).
    size_t GetCopyCount() const { return m_Copies.size(); }
    // Copies an object's GetStreamSize() stored bytes into its fields (inline: it is most of a plain object's read).
    void Read(const uint8_t* stored, Object& object) const
    {
        uint8_t* const fields = reinterpret_cast<uint8_t*>(&object);
        MoveWords<uint64_t>(m_Moves[kMove8], stored, fields);
        MoveWords<uint32_t>(m_Moves[kMove4], stored, fields);
        MoveWords<uint16_t>(m_Moves[kMove2], stored, fields);
        MoveWords<uint8_t>(m_Moves[kMove1], stored, fields);
        const Move* const end = m_Moves[kMoveBool].data() + m_Moves[kMoveBool].size();
        for (const Move* move = m_Moves[kMoveBool].data(); move != end; ++move)
            fields[move->objectOffset] = stored[move->streamOffset] != 0;
    }

private:
    struct Move
    {
        uint32_t streamOffset;
        uint32_t objectOffset;
    };
    // One tight loop per word size, with its bounds taken first: the stores into the object could alias the plan's
    // own members. The moves of one plan have disjoint targets but for the overlapping word of a run, which writes
    // the same bytes again, so their order does not matter.
    template<class Word>
    static void MoveWords(const dynamic_array<Move>& moves, const uint8_t* stored, uint8_t* fields)
    {
        const Move* const end = moves.data() + moves.size();
        for (const Move* move = moves.data(); move != end; ++move)
        {
            Word word;
            memcpy(&word, stored + move->streamOffset, sizeof(Word));
            memcpy(fields + move->objectOffset, &word, sizeof(Word));
        }
    }

    // A run of fields that lie one after the other in the stream and in the object.
    struct Copy
    {
        uint32_t streamOffset;
        uint32_t objectOffset;
        uint32_t size;
        bool isBool;  // one byte; any stored non-zero byte is true
    };
    // A run's bytes in fixed-size moves: whole 8-byte words, then for a run of 8 bytes or more one word again that
    // ends at the run's end (it overlaps the one before, which is exact: only the run's own bytes are read and
    // written), else 4, 2 and 1 bytes. A bool is a move of its own, since it is normalised.
    enum MoveKind
    {
        kMove8,
        kMove4,
        kMove2,
        kMove1,
        kMoveBool,
        kMoveKindCount,
    };
    void AddMoves(const Copy& run);

    dynamic_array<Copy> m_Copies;
    dynamic_array<Move> m_Moves[kMoveKindCount];
    uint32_t m_StreamSize = 0;
};
