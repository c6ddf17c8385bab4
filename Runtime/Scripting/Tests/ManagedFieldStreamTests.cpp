// The stream form of managed fields: the bytes the writer produces and the readers take, in both byte orders, for
// script behaviours read and written on their own and through their stored form; stored data that lies.
#include "Runtime/Scripting/Tests/ManagedFieldTestSupport.h"

#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/ByteSwap.h"

#include <algorithm>
#include <random>
#include <vector>

namespace
{
TextAsset* MakeStreamText(std::vector<int32_t>& made, const char* text)
{
    TextAsset* asset = static_cast<TextAsset*>(
        Object::Produce(TextAsset::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    asset->SetScript(core::string(text, kMemString));
    made.push_back(asset->GetInstanceID());
    return asset;
}

// The example class: hp, two Stats elements (speed, label), pos.
ByteList ExampleBytes()
{
    StreamBytes s;
    s.Add<int32_t>(5).Add<int32_t>(2);
    s.Add(1.5f).Text("ab");
    s.Add(2.5f).Text("xyz");
    s.Add(1.0f).Add(2.0f).Add(3.0f);
    return s.bytes;
}

// The layout class: a bool, two ints, an Int64, a string, a char array, a matrix, a reference, an int array and a
// list of ints; after `prefix`, so its padding follows the stream position.
ByteList LayoutBytes(int32_t referenceID, int64_t pathID = 0, const std::string& name = "abc",
                     const std::vector<int32_t>& numbers = {1, 2, 3}, const std::vector<int32_t>& list = {4, 5},
                     const ByteList& prefix = {})
{
    StreamBytes s;
    s.bytes = prefix;
    s.Add<uint8_t>(1).Pad();
    s.Add<int32_t>(7).Add<int32_t>(8).Add<int64_t>(-3);
    s.Text(name);
    s.Add<int32_t>(3).Add<uint16_t>('x').Add<uint16_t>('y').Add<uint16_t>('z').Pad();
    for (int i = 1; i <= 16; ++i)
        s.Add(static_cast<float>(i));
    s.Reference(referenceID, pathID);
    for (const std::vector<int32_t>* values : {&numbers, &list})
    {
        s.Add<int32_t>(static_cast<int32_t>(values->size()));
        for (int32_t value : *values)
            s.Add(value);
    }
    return s.bytes;
}

// Layout bytes in the other byte order: every 2-, 4- and 8-byte value reversed in place (the name of 3 bytes, the
// letters and the reference's path id fixed as LayoutBytes lays them out).
ByteList SwappedLayoutBytes(const ByteList& bytes)
{
    ByteList swapped = bytes;
    auto reverse = [&](size_t at, size_t size) { std::reverse(swapped.begin() + static_cast<long>(at), swapped.begin() + static_cast<long>(at + size)); };
    size_t at = 4;
    reverse(at, 4), at += 4;
    reverse(at, 4), at += 4;
    reverse(at, 8), at += 8;
    reverse(at, 4), at += 8;
    reverse(at, 4), at += 4;
    for (int i = 0; i < 3; ++i)
        reverse(at, 2), at += 2;
    at += 2;
    for (int i = 0; i < 16; ++i)
        reverse(at, 4), at += 4;
    reverse(at, 4), at += 4;
    reverse(at, 8), at += 8;
    while (at < swapped.size())
        reverse(at, 4), at += 4;
    return swapped;
}

std::vector<int32_t> StreamElements(ScriptingArrayPtr array, int32_t count = -1)
{
    std::vector<int32_t> values;
    const int32_t length = array != nullptr ? (count >= 0 ? count : ScriptingArrayLength(array)) : 0;
    for (int32_t i = 0; i < length; ++i)
        values.push_back(ArrayElement<int32_t>(array, static_cast<size_t>(i)));
    return values;
}

std::string ManagedFieldStreamTraceText()
{
    std::string text;
    for (const std::string& entry : ScriptTrace())
        text += entry + ";";
    return text;
}

// The object's fields after `prefix` bytes into a reused array that holds other bytes, through the class's cached
// list or through `commands`.
ByteList WriteAfter(ZiviDozavadod& behaviour, const ByteList& prefix, const dynamic_array<ManagedFieldCommand>* commands)
{
    dynamic_array<uint8_t> data(kMemTempAlloc);
    data.resize_uninitialized(1024);
    memset(data.data(), 0xEE, data.size());
    data.clear_elements();
    MemoryCacheWriter cache(data);
    StreamWriteTransfer transfer(0);
    transfer.GetWriter().Init(&cache);
    transfer.TransferBytes(const_cast<uint8_t*>(prefix.data()), prefix.size());
    if (commands == nullptr)
        TransferManagedObjectFields(transfer, behaviour.Instance(), behaviour.ScriptClass(),
                                    const_cast<MonoScriptCache*>(behaviour.ScriptCache()));
    else
    {
        ManagedFieldTarget target;
        target.data = behaviour.Instance();
        target.klass = behaviour.ScriptClass();
        RunManagedFieldCommands(commands->data(), commands->size(), &transfer, target);
    }
    EXPECT_TRUE(transfer.GetWriter().CompleteWriting());
    return ByteList(data.begin(), data.end());
}
} // namespace

TEST_F(ManagedFieldTest, TheExampleClassReadsAndWritesItsStreamForm)
{
    ZiviDozavadod* behaviour = Behaviour("FieldExample");
    const ByteList bytes = ExampleBytes();
    ScriptTrace().clear();
    ASSERT_TRUE(ReadFields(*behaviour, bytes));
    EXPECT_EQ(ManagedFieldStreamTraceText(), "FieldExample.OnAfterDeserialize;");
    ScriptingObjectPtr object = behaviour->Instance();
    EXPECT_EQ(ManagedField<int32_t>(object, "hp"), 5);
    ScriptingObjectPtr stats = ManagedField<ScriptingObjectPtr>(object, "stats");
    ASSERT_EQ(ListCount(stats), 2);
    ScriptingObjectPtr second = ArrayElement<ScriptingObjectPtr>(ListItems(stats), 1);
    EXPECT_EQ(ManagedField<float>(second, "speed"), 2.5f);
    EXPECT_EQ(ManagedText(second, "label"), "xyz");
    EXPECT_EQ(ManagedText(ArrayElement<ScriptingObjectPtr>(ListItems(stats), 0), "label"), "ab");
    const float* pos = &ManagedField<float>(object, "pos");
    EXPECT_EQ(pos[0], 1.0f);
    EXPECT_EQ(pos[2], 3.0f);

    ScriptTrace().clear();
    EXPECT_EQ(WriteFields(*behaviour), bytes);
    EXPECT_EQ(ManagedFieldStreamTraceText(), "FieldExample.OnBeforeSerialize;");
    // Cloning suppresses the callbacks.
    ScriptTrace().clear();
    WriteFields(*behaviour, kTransferCloning);
    ReadFields(*behaviour, bytes, kTransferCloning);
    EXPECT_EQ(ManagedFieldStreamTraceText(), "");
}

TEST_F(ManagedFieldTest, SmallValuesAlignAndWideOnesDoNot)
{
    TextAsset* text = MakeStreamText(made, "hello");
    ZiviDozavadod* behaviour = Behaviour("FieldLayout");
    const ByteList bytes = LayoutBytes(text->GetInstanceID());
    // A stored boolean byte of 2 (a damaged file) reads as true (1), as a native bool does: a managed bool never
    // holds another byte.
    ByteList damaged = bytes;
    damaged[0] = 2;
    ASSERT_TRUE(ReadFields(*behaviour, damaged));
    ScriptingObjectPtr object = behaviour->Instance();
    EXPECT_EQ(ManagedField<uint8_t>(object, "flag"), 1);
    EXPECT_EQ(ManagedField<int32_t>(object, "count"), 7);
    EXPECT_EQ(ManagedField<int32_t>(object, "extra"), 8);
    EXPECT_EQ(ManagedField<int64_t>(object, "wide"), -3);
    EXPECT_EQ(ManagedText(object, "name"), "abc");
    ScriptingArrayPtr letters = ManagedArray(object, "letters");
    ASSERT_EQ(ScriptingArrayLength(letters), 3);
    EXPECT_EQ(ArrayElement<uint16_t>(letters, 2), 'z');
    // The stored matrix holds 1 to 16 row by row; in memory the matrix is held column by column.
    const float* matrix = &ManagedField<float>(object, "matrix");
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(matrix[column * 4 + row], static_cast<float>(row * 4 + column + 1)) << "row " << row << " column " << column;
    EXPECT_EQ(ScriptingObjectInstanceID(ManagedField<ScriptingObjectPtr>(object, "target")), text->GetInstanceID());
    EXPECT_EQ(ScriptingArrayLength(ManagedArray(object, "numbers")), 3);
    EXPECT_EQ(ListCount(ManagedField<ScriptingObjectPtr>(object, "list")), 2);
    EXPECT_EQ(WriteFields(*behaviour), bytes);
    // The swapping reader moves the flag with its own operation rather than in a run: the same true.
    ManagedField<uint8_t>(object, "flag") = 0;
    ASSERT_TRUE(ReadFields<SwappedStreamReadTransfer>(*behaviour, SwappedLayoutBytes(damaged)));
    EXPECT_EQ(ManagedField<uint8_t>(object, "flag"), 1);

    // Without option bit 0 the file id is the instance id, whatever the path id.
    ASSERT_TRUE(ReadFields(*behaviour, LayoutBytes(text->GetInstanceID(), 12345)));
    EXPECT_EQ(ScriptingObjectInstanceID(ManagedField<ScriptingObjectPtr>(object, "target")), text->GetInstanceID());
}

TEST_F(ManagedFieldTest, AReferenceToAnObjectOfAnotherClassReadsNull)
{
    TextAsset* text = MakeStreamText(made, "hello");
    ZiviDozavadod* behaviour = Behaviour("FieldLayout");
    ASSERT_TRUE(ReadFields(*behaviour, LayoutBytes(text->GetInstanceID())));
    // The behaviour is an engine object with a managed instance, but not a text asset.
    ASSERT_TRUE(ReadFields(*behaviour, LayoutBytes(behaviour->GetInstanceID())));
    EXPECT_EQ(ManagedField<ScriptingObjectPtr>(behaviour->Instance(), "target"), nullptr);
    ASSERT_TRUE(ReadFields(*behaviour, LayoutBytes(0x7ffffff0)));
    EXPECT_EQ(ManagedField<ScriptingObjectPtr>(behaviour->Instance(), "target"), nullptr);
}

TEST_F(ManagedFieldTest, ArraysOfTheSameLengthAreReusedAndOthersReplaced)
{
    ZiviDozavadod* behaviour = Behaviour("FieldLayout");
    ScriptingObjectPtr object = behaviour->Instance();
    // A null array read with no elements holds an empty array.
    StreamBytes empty;
    empty.Add<uint8_t>(0).Pad().Add<int32_t>(0).Add<int32_t>(0).Add<int64_t>(0).Text("").Add<int32_t>(0);
    for (int i = 0; i < 16; ++i)
        empty.Add(0.0f);
    empty.Reference(0).Add<int32_t>(0).Add<int32_t>(0);
    ASSERT_EQ(ManagedArray(object, "numbers"), nullptr);
    ASSERT_TRUE(ReadFields(*behaviour, empty.bytes));
    ASSERT_NE(ManagedArray(object, "numbers"), nullptr);
    EXPECT_EQ(ScriptingArrayLength(ManagedArray(object, "numbers")), 0);

    ASSERT_TRUE(ReadFields(*behaviour, LayoutBytes(0)));
    ScriptingArrayPtr first = ManagedArray(object, "numbers");
    ScriptingArrayPtr firstItems = ListItems(ManagedField<ScriptingObjectPtr>(object, "list"));
    ASSERT_TRUE(ReadFields(*behaviour, LayoutBytes(0)));
    EXPECT_EQ(ManagedArray(object, "numbers"), first);
    EXPECT_EQ(ListItems(ManagedField<ScriptingObjectPtr>(object, "list")), firstItems);

    ByteList four = LayoutBytes(0);
    // The int array's count is 4 elements from its end (the list's count and two items follow).
    const size_t countAt = four.size() - 4 * 4 - 3 * 4;
    four[countAt] = 4;
    four.insert(four.begin() + static_cast<long>(countAt + 16), {9, 0, 0, 0});
    ASSERT_TRUE(ReadFields(*behaviour, four));
    EXPECT_NE(ManagedArray(object, "numbers"), first);
    EXPECT_EQ(ArrayElement<int32_t>(ManagedArray(object, "numbers"), 3), 9);
}

// Arrays and lists whose length is the stored count take the new values in place, in both byte orders; the item
// array of a list is its own, so a count change gives it a new one.
TEST_F(ManagedFieldTest, ArraysOfTheStoredLengthTakeTheNewValuesInPlaceInBothByteOrders)
{
    for (const bool swap : {false, true})
    {
        ZiviDozavadod* behaviour = Behaviour("FieldLayout");
        ScriptingObjectPtr object = behaviour->Instance();
        auto read = [&](const ByteList& bytes) {
            return swap ? ReadFields<SwappedStreamReadTransfer>(*behaviour, SwappedLayoutBytes(bytes)) : ReadFields(*behaviour, bytes);
        };
        ASSERT_TRUE(read(LayoutBytes(0)));
        const ScriptingArrayPtr numbers = ManagedArray(object, "numbers");
        const ScriptingArrayPtr letters = ManagedArray(object, "letters");
        const ScriptingObjectPtr list = ManagedField<ScriptingObjectPtr>(object, "list");
        const ScriptingArrayPtr items = ListItems(list);
        ASSERT_TRUE(read(LayoutBytes(0, 0, "abc", {0x01020304, -1, 0x7fffffff}, {0x0a0b0c0d, 6})));
        EXPECT_EQ(ManagedArray(object, "numbers"), numbers) << swap;
        EXPECT_EQ(ManagedArray(object, "letters"), letters) << swap;
        EXPECT_EQ(ManagedField<ScriptingObjectPtr>(object, "list"), list) << swap;
        EXPECT_EQ(ListItems(list), items) << swap;
        EXPECT_EQ(StreamElements(numbers), (std::vector<int32_t>{0x01020304, -1, 0x7fffffff})) << swap;
        EXPECT_EQ(StreamElements(items, ListCount(list)), (std::vector<int32_t>{0x0a0b0c0d, 6})) << swap;
        EXPECT_EQ(ArrayElement<uint16_t>(letters, 0), 'x') << swap;

        ASSERT_TRUE(read(LayoutBytes(0, 0, "abc", {1, 2}, {7, 8, 9})));
        EXPECT_NE(ManagedArray(object, "numbers"), numbers) << swap;
        EXPECT_EQ(StreamElements(ManagedArray(object, "numbers")), (std::vector<int32_t>{1, 2})) << swap;
        EXPECT_EQ(ManagedField<ScriptingObjectPtr>(object, "list"), list) << swap;
        EXPECT_NE(ListItems(list), items) << swap;
        EXPECT_EQ(StreamElements(ListItems(list), ListCount(list)), (std::vector<int32_t>{7, 8, 9})) << swap;
    }
}

// An array read at another length is a new array: one another object holds as well is left as it was.
TEST_F(ManagedFieldTest, AReplacedArrayLeavesTheArrayAnotherObjectHolds)
{
    ZiviDozavadod* first = Behaviour("FieldLayout");
    ZiviDozavadod* second = Behaviour("FieldLayout");
    ASSERT_TRUE(ReadFields(*first, LayoutBytes(0)));
    const ScriptingArrayPtr shared = ManagedArray(first->Instance(), "numbers");
    ManagedField<ScriptingArrayPtr>(second->Instance(), "numbers") = shared;
    ASSERT_TRUE(ReadFields(*first, LayoutBytes(0, 0, "abc", {9, 9, 9, 9})));
    EXPECT_NE(ManagedArray(first->Instance(), "numbers"), shared);
    EXPECT_EQ(ManagedArray(second->Instance(), "numbers"), shared);
    EXPECT_EQ(StreamElements(shared), (std::vector<int32_t>{1, 2, 3}));
}

// A stream cut inside an array (its count more than the bytes left) fails, and that array and every one after it
// keep what they held; the fields before the cut take the stored values.
TEST_F(ManagedFieldTest, AStreamCutInsideAnArrayFailsAndLeavesTheArraysAsTheyWere)
{
    ZiviDozavadod* behaviour = Behaviour("FieldLayout");
    ScriptingObjectPtr object = behaviour->Instance();
    NonFatalExceptions nonFatal;
    for (const bool swap : {false, true})
    {
        ASSERT_TRUE(ReadFields(*behaviour, LayoutBytes(0)));
        const ScriptingArrayPtr numbers = ManagedArray(object, "numbers");
        const ScriptingObjectPtr list = ManagedField<ScriptingObjectPtr>(object, "list");
        const ScriptingArrayPtr items = ListItems(list);
        const ByteList whole = LayoutBytes(0, 0, "abc", {4, 5, 6}, {7, 8});
        const struct
        {
            size_t cutFromEnd;
            std::vector<int32_t> numbers;
        } cases[] = {
            // Inside the int array: after its count and one element.
            {3 * 4 + 2 * 4, {1, 2, 3}},
            // Inside the list: the int array before it is read.
            {4, {4, 5, 6}},
        };
        for (const auto& c : cases)
        {
            ASSERT_TRUE(ReadFields(*behaviour, LayoutBytes(0)));
            ByteList cut(whole.begin(), whole.end() - static_cast<long>(c.cutFromEnd));
            if (swap)
            {
                ByteList padded = cut;
                padded.resize(whole.size(), 0);
                padded = SwappedLayoutBytes(padded);
                cut.assign(padded.begin(), padded.begin() + static_cast<long>(cut.size()));
            }
            EXPECT_FALSE(swap ? ReadFields<SwappedStreamReadTransfer>(*behaviour, cut) : ReadFields(*behaviour, cut)) << c.cutFromEnd;
            EXPECT_EQ(ManagedArray(object, "numbers"), numbers) << c.cutFromEnd;
            EXPECT_EQ(StreamElements(numbers), c.numbers) << swap << " " << c.cutFromEnd;
            EXPECT_EQ(ManagedField<ScriptingObjectPtr>(object, "list"), list) << c.cutFromEnd;
            EXPECT_EQ(ListItems(list), items) << c.cutFromEnd;
            EXPECT_EQ(StreamElements(items, ListCount(list)), (std::vector<int32_t>{4, 5})) << swap << " " << c.cutFromEnd;
            EXPECT_EQ(ManagedField<int32_t>(object, "count"), 7);
        }
    }
}

// Strings never change, so a field that already holds the stored text keeps its string; any other text, including
// one that differs only past plain ASCII, is a new string with the stored text up to its first zero byte.
TEST_F(ManagedFieldTest, AStringFieldHoldingTheStoredTextKeepsItsStringAndOtherTextsAreNew)
{
    ZiviDozavadod* behaviour = Behaviour("FieldLayout");
    ScriptingObjectPtr object = behaviour->Instance();
    const struct
    {
        std::string stored;
        const char* read;
        bool kept;
    } cases[] = {
        {"abc", "abc", false},
        {"abc", "abc", true},
        {"abd", "abd", false},
        {"", "", false},
        {"", "", true},
        {std::string("ab\0c", 4), "ab", false},
        {"ab", "ab", true},
        // The same text before a zero byte and other stored bytes after it.
        {std::string("ab\0d", 4), "ab", true},
        {"a", "a", false},
        {"caf\xc3\xa9", "caf\xc3\xa9", false},
        {"caf\xc3\xa9", "caf\xc3\xa9", false},
        {std::string(300, 'x'), nullptr, false},
        {std::string(300, 'x'), nullptr, true},
    };
    for (const auto& c : cases)
    {
        ScriptingStringPtr before = ManagedField<ScriptingStringPtr>(object, "name");
        ASSERT_TRUE(ReadFields(*behaviour, LayoutBytes(0, 0, c.stored))) << c.stored;
        EXPECT_EQ(ManagedText(object, "name"), c.read != nullptr ? std::string(c.read) : c.stored) << c.stored;
        EXPECT_EQ(ManagedField<ScriptingStringPtr>(object, "name") == before, c.kept) << c.stored;
        EXPECT_EQ(ManagedField<int32_t>(object, "count"), 7) << c.stored;
    }
}

TEST_F(ManagedFieldTest, AFixedBufferKeepsAsManyElementsAsItHolds)
{
    ZiviDozavadod* behaviour = Behaviour("FixedScript");
    StreamBytes six;
    six.Add<int32_t>(6);
    for (int32_t i = 1; i <= 6; ++i)
        six.Add(i * 10);
    ASSERT_TRUE(ReadFields(*behaviour, six.bytes));
    const int32_t* values = &ManagedField<int32_t>(behaviour->Instance(), "holder");
    EXPECT_EQ(values[0], 10);
    EXPECT_EQ(values[3], 40);
    StreamBytes four;
    four.Add<int32_t>(4).Add<int32_t>(10).Add<int32_t>(20).Add<int32_t>(30).Add<int32_t>(40);
    EXPECT_EQ(WriteFields(*behaviour), four.bytes);
}

TEST_F(ManagedFieldTest, TheWriterStoresNullsAsEmptyValues)
{
    ZiviDozavadod* behaviour = Behaviour("FieldLayout");
    ScriptingObjectPtr object = behaviour->Instance();
    ManagedField<uint8_t>(object, "flag") = 1;
    ManagedField<int32_t>(object, "count") = 7;
    TextAsset* text = MakeStreamText(made, "gone");
    ManagedField<ScriptingObjectPtr>(object, "target") = ScriptingWrapperForObject(text);
    DeleteObjectNow(text);
    made.pop_back();
    const ByteList bytes = WriteFields(*behaviour);
    StreamBytes expected;
    // true then 7; a null string is a zero count; a wrapper whose object is gone is id 0.
    expected.Add<uint8_t>(1).Pad().Add<int32_t>(7).Add<int32_t>(0).Add<int64_t>(0).Add<int32_t>(0).Add<int32_t>(0);
    for (int i = 0; i < 16; ++i)
        expected.Add(0.0f);
    expected.Reference(0).Add<int32_t>(0).Add<int32_t>(0);
    EXPECT_EQ(bytes, expected.bytes);
    // A null array stays null.
    EXPECT_EQ(ManagedArray(object, "numbers"), nullptr);

    // A list writes its count, not its capacity.
    ASSERT_TRUE(ReadFields(*behaviour, LayoutBytes(0)));
    ScriptingObjectPtr list = ManagedField<ScriptingObjectPtr>(object, "list");
    ManagedField<int32_t>(list, "_size") = 1;
    const ByteList shorter = WriteFields(*behaviour);
    ASSERT_GE(shorter.size(), 8u);
    EXPECT_EQ(ByteList(shorter.end() - 8, shorter.end()), (ByteList{1, 0, 0, 0, 4, 0, 0, 0}));

    // A null serializable field is given an instance.
    ZiviDozavadod* self = Behaviour("SelfFields");
    ASSERT_EQ(ManagedField<ScriptingObjectPtr>(self->Instance(), "node"), nullptr);
    WriteFields(*self);
    EXPECT_NE(ManagedField<ScriptingObjectPtr>(self->Instance(), "node"), nullptr);
}

// Plain-ASCII strings and matrices are laid out straight into the writer's block (and read straight out of the
// reader's) when they fit before its end, and go through the general path where they reach it: the bytes are the same
// at every position around the end of the first 256-byte block, into an output array reused dirty (a pad byte not
// written would show its old value), and read back from there they give the values, a held string kept.
TEST_F(ManagedFieldTest, StringsAndMatricesWriteAndReadTheSameAtEveryPositionAroundABlockEnd)
{
    ZiviDozavadod* behaviour = Behaviour("FieldLayout");
    dynamic_array<uint8_t> data(kMemTempAlloc);
    for (const std::string name : {"", "a", "abc", "abcd", "abcde", "a tile name", "caf\xc3\xa9", "\xc3\xa9tage ici"})
    {
        ASSERT_TRUE(ReadFields(*behaviour, LayoutBytes(0, 0, name))) << name;
        for (size_t at = 150; at <= 260; ++at)
        {
            ByteList prefix(at);
            for (size_t i = 0; i < at; ++i)
                prefix[i] = static_cast<uint8_t>(i * 7 + 1);
            const ByteList written = WriteAfter(*behaviour, prefix, nullptr);
            EXPECT_EQ(written, LayoutBytes(0, 0, name, {1, 2, 3}, {4, 5}, prefix)) << name << " after " << at << " bytes";
            data.clear_elements();
            for (uint8_t byte : written)
                data.push_back(byte);

            ScriptingObjectPtr object = behaviour->Instance();
            float* const matrix = &ManagedField<float>(object, "matrix");
            std::fill(matrix, matrix + 16, 0.0f);
            ManagedField<ScriptingStringPtr>(object, "name") = nullptr;
            for (int pass = 0; pass < 2; ++pass)
            {
                const ScriptingStringPtr before = ManagedField<ScriptingStringPtr>(object, "name");
                MemoryCacheReader source(data);
                StreamReadTransfer reader(0);
                reader.GetReader().Init(&source, at, data.size() - at);
                TransferManagedObjectFields(reader, object, behaviour->ScriptClass(), CacheOf(*behaviour));
                EXPECT_EQ(reader.GetReader().End(), data.size()) << name << " after " << at;
                EXPECT_FALSE(reader.GetReader().HasError()) << name << " after " << at;
                EXPECT_EQ(ManagedText(object, "name"), name) << name << " after " << at;
                EXPECT_EQ(ManagedField<ScriptingStringPtr>(object, "name") == before, pass == 1 && name.find('\xc3') == std::string::npos)
                    << name << " after " << at << " pass " << pass;
                for (int row = 0; row < 4; ++row)
                    for (int column = 0; column < 4; ++column)
                        EXPECT_EQ(matrix[column * 4 + row], static_cast<float>(row * 4 + column + 1))
                            << name << " after " << at << " row " << row << " column " << column;
            }
        }
    }
}

TEST_F(ManagedFieldTest, WhatOnBeforeSerializeSetsIsWritten)
{
    ZiviDozavadod* behaviour = Behaviour("CallbackWriter");
    EXPECT_EQ(WriteFields(*behaviour), (ByteList{7, 0, 0, 0}));
    ManagedField<int32_t>(behaviour->Instance(), "written") = 3;
    EXPECT_EQ(WriteFields(*behaviour, kTransferCloning), (ByteList{3, 0, 0, 0}));
}

TEST_F(ManagedFieldTest, TheSwappingReaderTurnsEveryValueOnItsOwn)
{
    ZiviDozavadod* behaviour = Behaviour("FieldLayout");
    ByteList bytes = LayoutBytes(0);
    const ByteList swapped = SwappedLayoutBytes(bytes);
    ASSERT_TRUE(ReadFields<SwappedStreamReadTransfer>(*behaviour, swapped));
    ScriptingObjectPtr object = behaviour->Instance();
    EXPECT_EQ(ManagedField<int32_t>(object, "count"), 7);
    EXPECT_EQ(ManagedField<int64_t>(object, "wide"), -3);
    EXPECT_EQ(ArrayElement<uint16_t>(ManagedArray(object, "letters"), 1), 'y');
    const float* matrix = &ManagedField<float>(object, "matrix");
    // Row 0, column 1 is 2; row 1, column 0 is 5.
    EXPECT_EQ(matrix[4], 2.0f);
    EXPECT_EQ(matrix[1], 5.0f);
    EXPECT_EQ(ListCount(ManagedField<ScriptingObjectPtr>(object, "list")), 2);
    EXPECT_EQ(WriteFields(*behaviour), bytes);

    ZiviDozavadod* base = Behaviour("FieldDerived");
    ASSERT_TRUE(ReadFields<SwappedStreamReadTransfer>(*base, ByteList{0, 0, 1, 0, 0, 0, 0, 2}));
    EXPECT_EQ(ManagedField<int32_t>(base->Instance(), "a"), 256);
    EXPECT_EQ(ManagedField<int32_t>(base->Instance(), "b"), 2);
}

TEST_F(ManagedFieldTest, TheStoredBehaviourCarriesItsManagedFields)
{
    ZiviDozavadod* behaviour = Behaviour("FieldExample");
    ASSERT_TRUE(ReadFields(*behaviour, ExampleBytes()));
    const ByteList stored = WriteObjectBytes(*behaviour);
    ASSERT_GE(stored.size(), ExampleBytes().size());
    EXPECT_EQ(ByteList(stored.end() - static_cast<long>(ExampleBytes().size()), stored.end()), ExampleBytes());

    ZiviDozavadod* copy = Behaviour("FieldExample");
    ASSERT_TRUE(ReadObjectBytes(*copy, stored));
    EXPECT_EQ(ManagedField<int32_t>(copy->Instance(), "hp"), 5);
    EXPECT_EQ(ListCount(ManagedField<ScriptingObjectPtr>(copy->Instance(), "stats")), 2);

    // Stored without its fields' bytes (by a writer that had no instance), it reads without an error and keeps them.
    const ByteList nativePart(stored.begin(), stored.end() - static_cast<long>(ExampleBytes().size()));
    ASSERT_TRUE(ReadObjectBytes(*copy, nativePart));
    EXPECT_EQ(ManagedField<int32_t>(copy->Instance(), "hp"), 5);
    // A part of the fields' bytes is still an error.
    NonFatalExceptions nonFatal;
    EXPECT_FALSE(ReadObjectBytes(*copy, ByteList(stored.begin(), stored.end() - 2)));
}

// Stored data is outside input: cut or flipped streams of every kind of field end in a reported error or in values,
// never in a crash, a write through null or an allocation for data that is not there.
TEST_F(ManagedFieldTest, CutAndFlippedStreamsOfEveryKindReadWithoutHarm)
{
    ZiviDozavadod* source = Behaviour("FieldAllKinds");
    ScriptingObjectPtr object = source->Instance();
    ManagedField<int32_t>(object, "fInt") = 0x01020304;
    const ByteList bytes = WriteFields(*source);
    ASSERT_TRUE(ReadFields(*source, bytes));

    ZiviDozavadod* target = Behaviour("FieldAllKinds");
    NonFatalExceptions nonFatal;
    for (size_t length = 0; length < bytes.size(); ++length)
        EXPECT_FALSE(ReadFields(*target, ByteList(bytes.begin(), bytes.begin() + static_cast<long>(length)))) << length;
    std::mt19937 random(48);
    for (int round = 0; round < 400; ++round)
    {
        ByteList flipped = bytes;
        for (int flip = 0; flip < 3; ++flip)
            flipped[random() % flipped.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
        ReadFields(*target, flipped);
        ReadFields<SwappedStreamReadTransfer>(*target, flipped);
    }
    // Counts far beyond the data are refused before anything is allocated.
    ByteList huge = bytes;
    for (size_t i = 4; i + 4 <= huge.size(); i += 4)
        huge[i + 3] = 0x7f;
    EXPECT_FALSE(ReadFields(*target, huge));
}

namespace
{
// The list without its plain runs: each field by its own command, the owners' counts without the run headers.
size_t AppendWithoutRuns(const ManagedFieldCommand* first, size_t count, dynamic_array<ManagedFieldCommand>& out)
{
    const size_t start = out.size();
    for (size_t i = 0; i < count;)
    {
        const size_t nested = std::min<size_t>(first[i].info.nestedCount, count - i - 1);
        if (IsPlainRunHeader(first[i]))
        {
            ++i;
            continue;
        }
        const size_t owner = out.size();
        out.push_back(first[i]);
        if (nested != 0)
            out[owner].info.nestedCount = static_cast<uint32_t>(AppendWithoutRuns(first + i + 1, nested, out));
        i += 1 + nested;
    }
    return out.size() - start;
}

} // namespace

// A plain run stores what its fields' own commands store and reads it back where they would put it, from every
// position mod 4 (a run moves its values in one pass only from an aligned one) and around a block end.
TEST_F(ManagedFieldTest, PlainRunsStoreAndReadTheBytesOfTheFieldsOwnCommandsAtEveryPosition)
{
    ZiviDozavadod* layout = Behaviour("FieldLayout");
    ASSERT_TRUE(ReadFields(*layout, LayoutBytes(0)));
    // The struct field's run (an int and a byte) with values of their own.
    ZiviDozavadod* all = Behaviour("FieldAllKinds");
    const dynamic_array<ManagedFieldCommand>& allCommands = Commands(*all, kKeyStreamWrite);
    const ManagedFieldCommand* point = nullptr;
    for (const ManagedFieldCommand& command : allCommands)
        if (command.info.field != nullptr && strcmp(command.info.fieldName, "point") == 0)
            point = &command;
    ASSERT_NE(point, nullptr);
    ASSERT_TRUE(IsPlainRunHeader(point[1]));
    uint8_t* const pointData = reinterpret_cast<uint8_t*>(all->Instance()) + point->info.offset;
    const int32_t x = -0x01020304;
    memcpy(pointData + point[2].info.offset - 16, &x, sizeof(x));
    pointData[point[3].info.offset - 16] = 0xA5;
    ManagedField<int64_t>(all->Instance(), "fLong") = 0x0102030405060708;

    for (ZiviDozavadod* behaviour : {layout, all})
    {
        const char* className = ScriptingClassName(behaviour->ScriptClass());
        dynamic_array<ManagedFieldCommand> fieldByField(kMemTempAlloc);
        const dynamic_array<ManagedFieldCommand>& cached = Commands(*behaviour, kKeyStreamWrite);
        AppendWithoutRuns(cached.data(), cached.size(), fieldByField);
        ASSERT_LT(fieldByField.size(), cached.size()) << className;
        std::vector<size_t> positions;
        for (size_t at = 0; at <= 8; ++at)
            positions.push_back(at);
        for (size_t at = 226; at <= 262; ++at)
            positions.push_back(at);
        for (size_t at : positions)
        {
            ByteList prefix(at);
            for (size_t i = 0; i < at; ++i)
                prefix[i] = static_cast<uint8_t>(i * 5 + 3);
            const ByteList expected = WriteAfter(*behaviour, prefix, &fieldByField);
            const ByteList written = WriteAfter(*behaviour, prefix, nullptr);
            ASSERT_EQ(written, expected) << className << " after " << at;

            // Read into a fresh object through the runs, then written field by field: the same bytes.
            ZiviDozavadod* copy = Behaviour(className);
            dynamic_array<uint8_t> data(kMemTempAlloc);
            for (uint8_t byte : written)
                data.push_back(byte);
            MemoryCacheReader source(data);
            StreamReadTransfer reader(0);
            reader.GetReader().Init(&source, at, data.size() - at);
            TransferManagedObjectFields(reader, copy->Instance(), copy->ScriptClass(), CacheOf(*copy));
            EXPECT_EQ(reader.GetReader().End(), data.size()) << className << " after " << at;
            EXPECT_FALSE(reader.GetReader().HasError()) << className << " after " << at;
            EXPECT_EQ(WriteAfter(*copy, prefix, &fieldByField), written) << className << " after " << at;
        }
    }
}

// Writing leaves the object's arrays and list as they were, except a list count outside its items' length: that one
// is written clamped and stored clamped, as the reader would leave it.
TEST_F(ManagedFieldTest, WritingKeepsTheArraysAndCorrectsOnlyAListCountOutsideItsItems)
{
    ZiviDozavadod* behaviour = Behaviour("FieldLayout");
    ScriptingObjectPtr object = behaviour->Instance();
    const struct
    {
        int32_t size;
        int32_t written;
    } cases[] = {{2, 2}, {1, 1}, {0, 0}, {5, 2}, {-3, 0}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(ReadFields(*behaviour, LayoutBytes(0)));
        const ScriptingArrayPtr numbers = ManagedArray(object, "numbers");
        const ScriptingObjectPtr list = ManagedField<ScriptingObjectPtr>(object, "list");
        const ScriptingArrayPtr items = ListItems(list);
        ASSERT_EQ(ScriptingArrayLength(items) >= 2, true);
        ManagedField<int32_t>(list, "_size") = c.size;
        const ByteList bytes = WriteFields(*behaviour);
        std::vector<int32_t> kept{4, 5};
        kept.resize(static_cast<size_t>(c.written));
        EXPECT_EQ(bytes, LayoutBytes(0, 0, "abc", {1, 2, 3}, kept)) << c.size;
        EXPECT_EQ(ManagedArray(object, "numbers"), numbers) << c.size;
        EXPECT_EQ(ManagedField<ScriptingObjectPtr>(object, "list"), list) << c.size;
        EXPECT_EQ(ListItems(list), items) << c.size;
        EXPECT_EQ(ListCount(list), c.written) << c.size;
    }
}
