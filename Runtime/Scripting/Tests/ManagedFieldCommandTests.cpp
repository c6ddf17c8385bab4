// Which managed fields are serialized, and the command lists built for them: order, operations, nested blocks,
// callbacks, the depth limit and the cache's installation.
#include "Runtime/Scripting/Tests/ManagedFieldTestSupport.h"

#include "Runtime/Scripting/MonoScriptCache.h"

#include <algorithm>
#include <thread>

namespace
{
std::vector<std::string> FieldNames(const dynamic_array<ManagedFieldCommand>& commands)
{
    std::vector<std::string> names;
    for (const ManagedFieldCommand& command : commands)
    {
        if (IsPlainRunHeader(command))
            names.push_back("<run of " + std::to_string(command.info.nestedCount) + ">");
        else
            names.push_back(command.info.field != nullptr ? command.info.fieldName : command.beforeSerialize ? "<before>" : "<after>");
    }
    return names;
}

const ManagedFieldCommand* CommandNamed(const dynamic_array<ManagedFieldCommand>& commands, const char* name)
{
    for (const ManagedFieldCommand& command : commands)
        if (command.info.field != nullptr && strcmp(command.info.fieldName, name) == 0)
            return &command;
    return nullptr;
}

size_t CountLogged(const CapturedLog& log, const std::string& text)
{
    return static_cast<size_t>(std::count_if(log.entries.begin(), log.entries.end(), [&](const CapturedLog::Entry& entry) {
        return entry.message.find(text) != std::string::npos;
    }));
}
} // namespace

TEST_F(ManagedFieldTest, TheExampleClassGivesSevenCommandsWithTheListElementsInline)
{
    ZiviDozavadod* behaviour = Behaviour("FieldExample");
    for (ManagedTransferKey key : {kKeyStreamRead, kKeyStreamWrite})
    {
        const dynamic_array<ManagedFieldCommand>& commands = Commands(*behaviour, key);
        EXPECT_EQ(FieldNames(commands),
                  (std::vector<std::string>{"<before>", "hp", "stats", "speed", "label", "pos", "<after>"}));
        if (commands.size() != 7)
            continue;
        const ManagedFieldConverterTable& own = Table(key);
        EXPECT_EQ(commands[0].operation, own.invokeCallback);
        EXPECT_EQ(commands[1].operation, own.entries[kManagedInt32].transferField);
        EXPECT_EQ(commands[2].operation, own.transferArrayField);
        EXPECT_EQ(commands[2].info.elementArrayOperation, own.nestedClassEntry.transferArray);
        EXPECT_EQ(commands[2].info.nestedCount, 2u);
        EXPECT_STREQ(commands[2].info.elementClassName, "FieldStats");
        EXPECT_EQ(commands[3].operation, own.entries[kManagedSingle].transferField);
        EXPECT_EQ(commands[4].operation, own.entries[kManagedString].transferField);
        EXPECT_EQ(commands[5].operation, own.entries[kManagedVector3].transferField);
        EXPECT_EQ(commands[6].operation, own.invokeCallback);
        EXPECT_EQ(commands[6].afterDeserialize, 1);
    }
    // The references-only list keeps just the callbacks of a class without references.
    EXPECT_EQ(FieldNames(Commands(*behaviour, kKeyReferenceRemap)), (std::vector<std::string>{"<before>", "<after>"}));
}

TEST_F(ManagedFieldTest, FieldRulesDecideWhichFieldsGetCommands)
{
    struct Case
    {
        const char* className;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        // Base-most class first (the two ints one plain run).
        {"FieldDerived", {"<run of 2>", "a", "b"}},
        // Private fields are serialized when the class says so.
        {"PrivateFields", {"hidden"}},
        // A serializable class's field of its own type gives none; a script's field of its own type is a reference.
        {"SelfFields", {"node", "value", "other"}},
    };
    for (const Case& c : cases)
    {
        ZiviDozavadod* behaviour = Behaviour(c.className);
        EXPECT_EQ(FieldNames(Commands(*behaviour)), c.fields) << c.className;
    }
    ZiviDozavadod* self = Behaviour("SelfFields");
    EXPECT_EQ(CommandNamed(Commands(*self), "other")->operation, Table().objectReferenceEntry.transferField);

    ZiviDozavadod* all = Behaviour("FieldAllKinds");
    const dynamic_array<ManagedFieldCommand>& commands = Commands(*all);
    for (const char* excluded : {"shared", "fixedValue", "skipped", "handler", "table", "hidden", "dotted.name"})
        EXPECT_EQ(CommandNamed(commands, excluded), nullptr) << excluded;
    ASSERT_NE(CommandNamed(commands, "self"), nullptr);
    EXPECT_EQ(CommandNamed(commands, "self")->operation, Table().objectReferenceEntry.transferField);
    ASSERT_NE(CommandNamed(commands, "text"), nullptr);
    EXPECT_EQ(CommandNamed(commands, "text")->operation, Table().objectReferenceEntry.transferField);

    // References, their arrays and lists, and nested blocks that hold some (or a fixed buffer) remain.
    const dynamic_array<ManagedFieldCommand>& references = Commands(*all, kKeyReferenceRemap);
    for (const char* kept : {"text", "texts", "textList", "self", "buffer", "values"})
        EXPECT_NE(CommandNamed(references, kept), nullptr) << kept;
    for (const char* dropped : {"fInt", "aInt", "lText", "inner", "innerList", "point", "deep"})
        EXPECT_EQ(CommandNamed(references, dropped), nullptr) << dropped;
}

TEST_F(ManagedFieldTest, EnumsUseTheirUnderlyingTypeAndSixtyFourBitOnesAreReported)
{
    CapturedLog log;
    ZiviDozavadod* all = Behaviour("FieldAllKinds");
    const dynamic_array<ManagedFieldCommand>& commands = Commands(*all);
    ASSERT_NE(CommandNamed(commands, "small"), nullptr);
    EXPECT_EQ(CommandNamed(commands, "small")->operation, Table().entries[kManagedByte].transferField);
    EXPECT_EQ(CommandNamed(commands, "big"), nullptr);
    EXPECT_GE(CountLogged(log, "Unsupported enum type 'ScriptingTests.BigEnum' used for field 'big' in class 'FieldAllKinds'"), 1u);
}

TEST_F(ManagedFieldTest, TheDepthLimitIsReportedOnceWithTheWholeHierarchy)
{
    CapturedLog log;
    ZiviDozavadod* all = Behaviour("FieldAllKinds");
    Commands(*all);
    const std::string head = "Serialization depth limit 7 exceeded at 'ScriptingTests::DepthLink.children'.";
    ASSERT_EQ(CountLogged(log, head), 1u);
    std::string expected = "Serialization hierarchy:\n";
    for (int i = 8; i >= 1; --i)
        expected += std::to_string(i) + ": ScriptingTests::DepthLink.children\n";
    expected += "0: ScriptingTests::FieldAllKinds.deep\n";
    EXPECT_EQ(CountLogged(log, expected), 1u);
    // The chain stops at depth 8: seven nested blocks of the link below the script's own field.
    size_t links = 0;
    for (const ManagedFieldCommand& command : Commands(*all))
        links += command.info.field != nullptr && strcmp(command.info.fieldName, "children") == 0 ? 1 : 0;
    EXPECT_EQ(links, 7u);
}

TEST_F(ManagedFieldTest, TwoThreadsRacingForTheCacheShareOneInstalledCopy)
{
    ZiviDozavadod* behaviour = Behaviour("FieldExample");
    for (int round = 0; round < 8; ++round)
    {
        MonoScriptCache* record = BuildMonoScriptCache(behaviour->ScriptClass(), 0, nullptr);
        const dynamic_array<ManagedFieldCommand>* seen[2] = {};
        std::thread threads[2];
        for (int i = 0; i < 2; ++i)
            threads[i] = std::thread([&, i] {
                ScriptingAttachThread(ScriptingDomain());
                bool depth = false;
                seen[i] = GetCachedCommandList(record, kKeyStreamRead, depth);
            });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_NE(seen[0], nullptr);
        EXPECT_EQ(seen[0], seen[1]);
        ReleaseMonoScriptCache(record);
    }
}

TEST_F(ManagedFieldTest, TheOtherByteOrdersKeyIsNotCached)
{
    ZiviDozavadod* behaviour = Behaviour("FieldExample");
    bool depth = false;
    EXPECT_EQ(GetCachedCommandList(CacheOf(*behaviour), kKeySwappedStreamRead, depth), nullptr);
    EXPECT_EQ(GetCachedCommandList(nullptr, kKeyStreamRead, depth), nullptr);
}

TEST_F(ManagedFieldTest, HeldFieldOffsetsNameOnlyTheObjectsOwnFieldsThatHoldObjects)
{
    // The offsets are read on the script object itself before its commands run: one taken from a nested command
    // (whose offset is in another object) would read past the object or a value as a pointer.
    for (const char* className : {"FieldAllKinds", "FieldLayout", "FieldExample", "FieldWrapped"})
    {
        ZiviDozavadod* behaviour = Behaviour(className);
        const int32_t instanceSize = ScriptingClassInstanceSize(behaviour->ScriptClass());
        for (ManagedTransferKey key : {kKeyStreamRead, kKeyStreamWrite, kKeyTypeTreeRead, kKeyReferenceRemap})
        {
            bool depth = false;
            const ManagedFieldCommandCache::Slot* slot = GetCachedCommandSlot(CacheOf(*behaviour), key, depth);
            ASSERT_NE(slot, nullptr) << className;
            std::vector<int32_t> expected;
            for (size_t i = 0; i < slot->commands.size(); i += 1 + slot->commands[i].info.nestedCount)
                if (slot->commands[i].info.field != nullptr && !ScriptingClassIsValueType(slot->commands[i].info.fieldClass))
                    expected.push_back(slot->commands[i].info.offset);
            if (expected.size() > ManagedFieldCommandCache::Slot::kMaxHeldFields)
                expected.resize(ManagedFieldCommandCache::Slot::kMaxHeldFields);
            const std::vector<int32_t> held(slot->heldOffsets, slot->heldOffsets + slot->heldCount);
            EXPECT_EQ(held, expected) << className << " key " << key.Value();
            for (int32_t offset : held)
            {
                EXPECT_GE(offset, 16) << className;
                EXPECT_LE(offset + static_cast<int32_t>(sizeof(void*)), instanceSize) << className;
            }
        }
    }
    // The layout class holds a string, a char array, a reference, an int array and a list.
    bool depth = false;
    EXPECT_EQ(GetCachedCommandSlot(CacheOf(*Behaviour("FieldLayout")), kKeyStreamRead, depth)->heldCount, 5u);
}
