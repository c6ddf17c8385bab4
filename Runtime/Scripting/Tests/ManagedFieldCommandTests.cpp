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

TEST_F(ManagedFieldTest, PlainFieldsInARowAreOneRunInTheStreamListsOnly)
{
    ZiviDozavadod* layout = Behaviour("FieldLayout");
    const std::vector<std::string> fields{"flag", "count", "extra", "wide", "name", "letters", "matrix", "target", "numbers", "list"};
    std::vector<std::string> withRun{"<run of 4>"};
    withRun.insert(withRun.end(), fields.begin(), fields.end());
    for (ManagedTransferKey key : {kKeyStreamRead, kKeyStreamWrite})
    {
        const dynamic_array<ManagedFieldCommand>& commands = Commands(*layout, key);
        ASSERT_EQ(FieldNames(commands), withRun) << key.Value();
        const ManagedFieldConverterTable& own = Table(key);
        ASSERT_NE(own.transferPlainRun, nullptr);
        EXPECT_EQ(commands[0].operation, own.transferPlainRun);
        // A bool padded to 4, two ints and a long.
        EXPECT_EQ(commands[0].info.plainBytes, 20u);
        // The fields keep their own commands and operations (what runs where the run cannot move them in one pass).
        const struct
        {
            ManagedFieldValueType type;
            uint32_t bytes;
        } members[] = {{kManagedBoolean, 1}, {kManagedInt32, 4}, {kManagedInt32, 4}, {kManagedInt64, 8}};
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(commands[1 + i].operation, own.entries[members[i].type].transferField) << i;
            EXPECT_EQ(commands[1 + i].info.plainBytes, members[i].bytes) << i;
        }
        for (size_t i = 5; i < commands.size(); ++i)
            EXPECT_EQ(commands[i].info.plainBytes, 0u) << commands[i].info.fieldName;
    }
    // Kinds that visit fields by name or node keep one command per field.
    for (ManagedTransferKey key : {kKeyTypeTreeRead, kKeyTypeTreeGenerate})
    {
        EXPECT_EQ(FieldNames(Commands(*layout, key)), fields) << key.Value();
        EXPECT_EQ(Table(key).transferPlainRun, nullptr) << key.Value();
    }
    // The other byte order's list (built for each object) turns each value on its own.
    ManagedFieldCommandList swapped;
    BuildManagedFieldCommandList(kKeySwappedStreamRead, layout->ScriptClass(), swapped);
    EXPECT_EQ(FieldNames(swapped.commands), fields);

    // A struct's fields are a run inside its block, an element's inside the element commands; the owners' counts
    // take the run headers in.
    const dynamic_array<ManagedFieldCommand>& all = Commands(*Behaviour("FieldAllKinds"));
    for (const char* owner : {"point", "points"})
    {
        const ManagedFieldCommand* header = CommandNamed(all, owner);
        ASSERT_NE(header, nullptr) << owner;
        ASSERT_EQ(header->info.nestedCount, 3u) << owner;
        ASSERT_LE(header + 4, all.end()) << owner;
        EXPECT_TRUE(IsPlainRunHeader(header[1])) << owner;
        EXPECT_EQ(header[1].info.nestedCount, 2u) << owner;
        EXPECT_EQ(header[1].info.plainBytes, 8u) << owner;
        EXPECT_STREQ(header[2].info.fieldName, "x") << owner;
        EXPECT_STREQ(header[3].info.fieldName, "flag") << owner;
    }
}

namespace
{
void NoOperation(const ManagedFieldCommand&, ManagedFieldRunContext&)
{
}

// A list from a spelling: "p<bytes>" a plain field, "c" another command, "n<count>" a command owning the next count.
dynamic_array<ManagedFieldCommand> SpelledCommands(const std::vector<std::string>& spelling)
{
    static int s_Field;
    dynamic_array<ManagedFieldCommand> commands(kMemTempAlloc);
    for (const std::string& word : spelling)
    {
        ManagedFieldCommand command;
        command.operation = &NoOperation;
        command.info.field = reinterpret_cast<ScriptingFieldPtr>(&s_Field);
        if (word[0] == 'p')
            command.info.plainBytes = static_cast<uint32_t>(std::stoul(word.substr(1)));
        else if (word[0] == 'n')
            command.info.nestedCount = static_cast<uint32_t>(std::stoul(word.substr(1)));
        commands.push_back(command);
    }
    return commands;
}

std::vector<std::string> Spelling(const dynamic_array<ManagedFieldCommand>& commands)
{
    std::vector<std::string> words;
    for (const ManagedFieldCommand& command : commands)
    {
        if (IsPlainRunHeader(command))
            words.push_back("run " + std::to_string(command.info.nestedCount) + "/" + std::to_string(command.info.plainBytes));
        else if (command.info.plainBytes != 0)
            words.push_back("p" + std::to_string(command.info.plainBytes));
        else if (command.info.nestedCount != 0)
            words.push_back("n" + std::to_string(command.info.nestedCount));
        else
            words.push_back("c");
    }
    return words;
}

void PlainRunMarker(const ManagedFieldCommand&, ManagedFieldRunContext&)
{
}
} // namespace

TEST_F(ManagedFieldTest, PlainRunsTakeTwoOrMoreFieldsUpToTheirByteLimitAtEveryLevel)
{
    const struct
    {
        std::vector<std::string> in;
        std::vector<std::string> out;
    } cases[] = {
        // A lone plain field keeps its command alone.
        {{"c", "p4", "c"}, {"c", "p4", "c"}},
        // Small values count padded to 4.
        {{"p1", "p2", "c", "p4", "p8"}, {"run 2/8", "p1", "p2", "c", "run 2/12", "p4", "p8"}},
        // The limit of 64 bytes cuts a run; what is left is a run of its own, or a lone field.
        {{"p24", "p24", "p24"}, {"run 2/48", "p24", "p24", "p24"}},
        {std::vector<std::string>(17, "p4"), [] {
             std::vector<std::string> out{"run 16/64"};
             out.insert(out.end(), 16, "p4");
             out.push_back("p4");
             return out;
         }()},
        {{"p16", "p16", "p16", "p16", "p12", "p4"}, {"run 4/64", "p16", "p16", "p16", "p16", "run 2/16", "p12", "p4"}},
        // A block's fields are runs of their own: a run never reaches over a block's start or end, and the block's
        // count takes its headers in.
        {{"p4", "n3", "p4", "p4", "p4", "p4"}, {"p4", "n4", "run 3/12", "p4", "p4", "p4", "p4"}},
        {{"n5", "n2", "p1", "p1", "p4", "p4", "p4"}, {"n7", "n3", "run 2/8", "p1", "p1", "run 2/8", "p4", "p4", "p4"}},
        // A block cut short by its owner's end or the list's end owns what is there.
        {{"n2", "n2", "p1", "p1", "p4", "p4"}, {"n2", "n1", "p1", "run 3/12", "p1", "p4", "p4"}},
        {{"c", "n5", "p4", "p4"}, {"c", "n3", "run 2/8", "p4", "p4"}},
    };
    for (const auto& c : cases)
    {
        dynamic_array<ManagedFieldCommand> commands = SpelledCommands(c.in);
        MakePlainRuns(commands, &PlainRunMarker);
        EXPECT_EQ(Spelling(commands), c.out) << ::testing::PrintToString(c.in);
        for (const ManagedFieldCommand& command : commands)
        {
            if (IsPlainRunHeader(command))
            {
                EXPECT_EQ(command.operation, &PlainRunMarker);
            }
        }
        // Runs made already are kept as they are.
        MakePlainRuns(commands, &PlainRunMarker);
        EXPECT_EQ(Spelling(commands), c.out) << "again: " << ::testing::PrintToString(c.in);
        // A kind without the operation makes none.
        dynamic_array<ManagedFieldCommand> unchanged = SpelledCommands(c.in);
        MakePlainRuns(unchanged, nullptr);
        EXPECT_EQ(Spelling(unchanged), Spelling(SpelledCommands(c.in)));
    }
}
