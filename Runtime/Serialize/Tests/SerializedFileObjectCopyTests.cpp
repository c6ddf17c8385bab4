/*
 * Copies a sample object into another through the serialized form and checks the fields, the order
 * of the follow-up calls and the log. The same tile is then written to a buffer and read back from
 * a shortened one, which must log an error. A second test offers a target with a different type
 * record, which must be refused with a message.
 */
#include <gtest/gtest.h>
#include "Runtime/Serialize/SerializedFileObjectCopy.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"

namespace
{
// Counts the calls the copy makes after reading.
class WatchedTile : public TileRecord
{
public:
    WatchedTile(MemoryLabel label, ObjectCreationMode mode) : TileRecord(label, mode) {}
    // Both overrides append to one string, so it records the order as well as the number of calls.
    void CheckConsistency() override { order += "check "; }
    void PostLoad(int mode) override { order += "postload" + std::to_string(mode); }
    std::string order;
};

// Differs from TileRecord in its type record, which is what the refusal test needs.
class OtherRecord : public Object
{
public:
    OtherRecord(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_Record; }
    static inline TypeRecord s_Record;
};
}

TEST(SerializedFileObjectCopy, CopiesTheFieldsThenChecksAndWakesTheCopy)
{
    EnsureSerializedFileTestTypes();
    TileRecord* source = TileRecord::MakeSample(3);
    WatchedTile* copy = static_cast<WatchedTile*>(ProduceNativeObject<WatchedTile>(kMemBaseObject, ObjectCreationMode::DeferRegistration));
    LogCapture log;
    CopySerializedData(*source, *copy);
    ExpectSameTile(*source, *copy);
    // One consistency check, then one PostLoad with mode 0; a repeated or swapped call would
    // change the string.
    EXPECT_EQ(copy->order, "check postload0");
    EXPECT_TRUE(log.Lines().empty());

    dynamic_array<uint8_t> buffer;
    WriteObjectToBuffer(*source, buffer, 0);
    buffer.resize_uninitialized(buffer.size() - 4);  // cut: the read runs past the end
    TileRecord* target = TileRecord::Make();
    ReadObjectFromBuffer(*target, buffer, 0);
    EXPECT_EQ(log.Count("Error while reading serialized data."), 1u);
    DeleteObjectNow(target);
    DeleteObjectNow(copy);
    DeleteObjectNow(source);
}

TEST(SerializedFileObjectCopy, RefusesObjectsOfAnotherClass)
{
    EnsureSerializedFileTestTypes();
    TileRecord* source = TileRecord::MakeSample(1);
    Object* other = ProduceNativeObject<OtherRecord>(kMemBaseObject, ObjectCreationMode::DeferRegistration);
    ASSERT_NE(other, nullptr);
    LogCapture log;
    CopySerializedData(*source, *other);
    EXPECT_EQ(log.Count("Source and Destination Types do not match"), 1u);
    DeleteObjectNow(other);
    DeleteObjectNow(source);
}
