// The managed resources that ship beside the program: reading and checking resource files, and the resource calls of
// System.Reflection.Assembly over them.
#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/Assembly.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/ManagedResources.h"
#include "Libraries/libcorvan/utils/CommandLineArguments.h"
#include "Libraries/libcorvan/vm/Assembly.h"
#include "Libraries/libcorvan/vm/FieldValues.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/ResourceCaches.h"
#include "Libraries/libcorvan/vm/Tests/ObjectTestRuntime.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace corvan::icalls
{
namespace
{
namespace Refl = mscorlib::System::Reflection;
using Resources = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

std::vector<uint8_t> TextBytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Stores the value with its low byte first, whatever the byte order of the host. Going through
// uint32_t keeps the shifts well defined for negative values: -8 becomes F8 FF FF FF. The caller
// must leave four bytes in the vector from the offset on.
void PutInt32(std::vector<uint8_t>* bytes, size_t offset, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i)
        (*bytes)[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
}

TEST(ManagedResourceFileTest, ReadsEntriesInFileOrderWithTheirDataOffsets)
{
    // The file starts with an int32 header size, which does not count itself, and an int32 entry
    // count. Then come the data size, name length and name bytes of each entry, and after the last
    // of them the data blocks in the same order.
    const std::vector<uint8_t> file = Refl::EncodeManagedResources({{"alpha", TextBytes("AAA")}, {"", {}}, {"b", TextBytes("BB")}});
    std::vector<Refl::ManagedResourceEntry> entries;
    std::string problem;
    ASSERT_TRUE(Refl::ReadManagedResourceEntries(file.data(), file.size(), &entries, &problem)) << problem;
    ASSERT_EQ(entries.size(), 3u);
    // Header 4 + (8 + 5) + (8 + 0) + (8 + 1) = 34: the data starts at 38.
    EXPECT_EQ(entries[0].name, "alpha");
    EXPECT_EQ(entries[0].data_offset, 38);
    // The unnamed entry has no data, so it takes up no bytes and the next entry starts at the same
    // offset, 41.
    EXPECT_EQ(entries[1].data_offset, 41);
    EXPECT_EQ(entries[2].name, "b");
    EXPECT_EQ(entries[2].data_offset, 41);
    EXPECT_EQ(entries[2].size, 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + entries[2].data_offset), 2), "BB");
}

TEST(ManagedResourceFileTest, RefusesFilesThatDoNotHoldTogether)
{
    // Two entries, "one" (4 bytes) and "two" (2 bytes): header size 4 + 11 + 11 = 26, data at 30, 36 bytes in all.
    const std::vector<uint8_t> good = Refl::EncodeManagedResources({{"one", TextBytes("1111")}, {"two", TextBytes("22")}});
    // The offsets in the table below are tied to this layout: 0 is the header size, 4 the count, 8
    // and 12 the first entry's data size and name length, and 19 the second entry's data size.
    ASSERT_EQ(good.size(), 36u);
    struct Case
    {
        const char* what;
        size_t offset;  // where the int32 goes; SIZE_MAX: none
        int32_t value;
        size_t length;  // the bytes kept
    };
    // The length and offset of each row aim at one check. A header size of 33 ends at 4 + 33 = 37,
    // one byte past the file; a second data size of 3 ends at 30 + 4 + 3 = 37 as well; and two
    // entries already fill the 26 header bytes, so a count of 3 finds no room. The values near the
    // int32 limit would overflow a sum made in 32 bits.
    const Case cases[] = {
        {"shorter than the header", SIZE_MAX, 0, 7},
        {"header size below the count", 0, 3, 36},
        {"negative header size", 0, -8, 36},
        {"header size past the end", 0, 33, 36},
        {"header size near the int limit", 0, 0x7fffffff, 36},
        {"negative count", 4, -1, 36},
        {"more entries than the header holds", 4, 3, 36},
        {"a huge count", 4, 0x7fffffff, 36},
        {"negative data size", 8, -4, 36},
        {"negative name length", 12, -3, 36},
        {"a name past the header", 12, 30, 36},
        {"a name length near the int limit", 12, 0x7fffffff, 36},
        {"data past the end", 19, 3, 36},
        {"sizes whose sum wraps in 32 bits", 8, 0x7fffffff, 36},
        {"the last resource cut short", SIZE_MAX, 0, 35},
    };
    for (const Case& c : cases)
    {
        // Every case starts from a fresh copy of the good file, so damage from one row cannot make
        // a later row fail for the wrong reason.
        std::vector<uint8_t> bytes = good;
        if (c.offset != SIZE_MAX)
            PutInt32(&bytes, c.offset, c.value);
        bytes.resize(c.length);
        std::vector<Refl::ManagedResourceEntry> entries;
        std::string problem;
        EXPECT_FALSE(Refl::ReadManagedResourceEntries(bytes.data(), bytes.size(), &entries, &problem)) << c.what;
        // A refusal must also say why, because the caller's note on stderr is built from this
        // text.
        EXPECT_FALSE(problem.empty()) << c.what;
    }
    std::vector<Refl::ManagedResourceEntry> entries;
    std::string problem;
    // The untouched file has to pass, otherwise the refusals above would prove nothing about the
    // damage.
    EXPECT_TRUE(Refl::ReadManagedResourceEntries(good.data(), good.size(), &entries, &problem)) << problem;
    // A file encoded from no resources is still valid. The entries vector holds the two rows of
    // the previous read at this point, so the reader must replace its contents rather than add to
    // them.
    const std::vector<uint8_t> empty = Refl::EncodeManagedResources({});
    EXPECT_TRUE(Refl::ReadManagedResourceEntries(empty.data(), empty.size(), &entries, &problem)) << problem;
    EXPECT_TRUE(entries.empty());
}

// Gives each test a running object runtime with a Game assembly and a temporary data directory of
// its own. The directory holds no resource file until a test writes one.
class ResourceCallsTest : public vm::testing::ObjectRuntimeTest
{
protected:
    std::string TestAssembly() const override
    {
        return R"({ "assembly": "Game", "types": [ { "namespace": "Game", "name": "Thing" } ] })";
    }

    // A fatal assertion in the base SetUp returns only from that function, so the failure has to
    // be checked here before reflection is started on a runtime that is not there.
    void SetUp() override
    {
        ObjectRuntimeTest::SetUp();
        if (HasFatalFailure())
            return;
        vm::InitializeReflection();
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/corvan-resources-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_DataDirectory = pattern;
        ASSERT_EQ(mkdir((m_DataDirectory + "/Resources").c_str(), 0700), 0);
        utils::SetDataDirectory(m_DataDirectory);
    }

    // Takes the set-up down again, with the caches and reflection going before the runtime beneath
    // them. rmdir removes only empty directories, so the order is file, Resources, then the data
    // directory. The unlink may fail without harm in a test that wrote no file.
    void TearDown() override
    {
        vm::ClearResourceCaches();
        utils::SetDataDirectory(std::string());
        unlink(ResourcePath().c_str());
        rmdir((m_DataDirectory + "/Resources").c_str());
        rmdir(m_DataDirectory.c_str());
        vm::ShutdownReflection();
        ObjectRuntimeTest::TearDown();
    }

    // The resource calls look for this name under the data directory: the assembly's file name,
    // Game.dll, followed by -resources.dat.
    std::string ResourcePath() const { return m_DataDirectory + "/Resources/Game.dll-resources.dat"; }

    // Replaces the whole file. The stream is a temporary that closes at the end of the statement,
    // so the bytes are written out before a test asks for the resources. An empty vector leaves a
    // file of zero bytes.
    void WriteResources(const std::vector<uint8_t>& bytes) const
    {
        std::ofstream(ResourcePath(), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    CorvanObject* Game() { return vm::GetAssemblyReflectionObject(vm::AssemblyByName("Game")); }
    CorvanObject* CoreAssembly() { return vm::GetAssemblyReflectionObject(vm::AssemblyByName("mscorlib")); }
    static ManagedStringHeader* Text(const char* text) { return vm::NewStringFromUtf8(text); }

    // Copies the managed names into plain strings in array order, so tests can compare whole
    // lists. The array is read without a null check: an assembly that has no resources must yield
    // an array of length zero.
    std::vector<std::string> Names(CorvanObject* assembly)
    {
        ManagedArrayHeader* names = Refl::Assembly::ResourceNames(assembly);
        std::vector<std::string> texts;
        for (uint32_t i = 0; i < names->max_length; ++i)
            texts.push_back(vm::StringToUtf8(static_cast<ManagedStringHeader**>(vm::ArrayFirstElement(names))[i]));
        return texts;
    }

    // Makes the managed object that ResourceInfo fills in through its last argument.
    CorvanObject* NewResourceInfo()
    {
        return vm::AllocateManagedObject(Class("System.Reflection", "ManifestResourceInfo"));
    }

    std::string m_DataDirectory;
};

TEST_F(ResourceCallsTest, ResourceDataIsTheSameAddressEveryTime)
{
    WriteResources(Refl::EncodeManagedResources({{"levels/one.txt", TextBytes("first level")}, {"palette", TextBytes("RGB")}}));
    EXPECT_EQ(Names(Game()), (std::vector<std::string>{"levels/one.txt", "palette"}));

    int32_t size = -1;
    CorvanObject* module = nullptr;
    // The data comes back as a bare pointer with its length in size, so the checks build their
    // strings from an explicit count and expect no terminator.
    const uint8_t* first = Refl::Assembly::ResourceData(Game(), Text("palette"), &size, &module);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first), 3), "RGB");
    EXPECT_EQ(module, vm::GetModuleObject(vm::ImageOfAssembly(vm::AssemblyByName("Game"))));
    // The pointer itself is compared, so a second lookup that returned equal bytes in a new buffer
    // would fail.
    EXPECT_EQ(Refl::Assembly::ResourceData(Game(), Text("palette"), &size, &module), first);
    const uint8_t* level = Refl::Assembly::ResourceData(Game(), Text("levels/one.txt"), &size, &module);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(size, 11);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(level), 11), "first level");
    EXPECT_EQ(Refl::Assembly::ResourceData(Game(), Text("Palette"), &size, &module), nullptr) << "names are exact";

    CorvanObject* info = NewResourceInfo();
    EXPECT_TRUE(Refl::Assembly::ResourceInfo(Game(), Text("palette"), info));
    int32_t location = 0;
    // The field is read by name because the test has no C++ layout for this managed class.
    vm::FieldGetValue(info, vm::ClassFieldByName(info->klass, "m_location"), &location);
    EXPECT_EQ(location, 5);
    EXPECT_FALSE(Refl::Assembly::ResourceInfo(Game(), Text("nothing"), NewResourceInfo()));
}

TEST_F(ResourceCallsTest, AnAssemblyWithoutAResourceFileHasNoResources)
{
    EXPECT_TRUE(Names(CoreAssembly()).empty());
    EXPECT_FALSE(Refl::Assembly::ResourceInfo(CoreAssembly(), Text("palette"), NewResourceInfo()));
    // These starting values are checked again below: a lookup that finds nothing returns null and
    // leaves both out slots as they were.
    int32_t size = -1;
    CorvanObject* module = nullptr;
    EXPECT_EQ(Refl::Assembly::ResourceData(CoreAssembly(), Text("palette"), &size, &module), nullptr);
    EXPECT_EQ(size, -1);
    EXPECT_EQ(module, nullptr);
}

TEST_F(ResourceCallsTest, ADamagedFileIsTreatedAsAbsentWithANote)
{
    // The single entry has a 7-byte name, so the header size is 4 + 8 + 7 = 19, the data starts at
    // 23 and the file is 26 bytes long. Offset 8 is the entry's data size, and 23 + 1000 lies far
    // beyond the end.
    std::vector<uint8_t> bytes = Refl::EncodeManagedResources({{"palette", TextBytes("RGB")}});
    PutInt32(&bytes, 8, 1000);  // the resource's size runs far past the end of the file
    WriteResources(bytes);
    ::testing::internal::CaptureStderr();
    // Damage is not raised as a managed exception: the name list is empty and the lookup below
    // returns null, as for an assembly that has no file.
    EXPECT_TRUE(Names(Game()).empty());
    int32_t size = -1;
    CorvanObject* module = nullptr;
    EXPECT_EQ(Refl::Assembly::ResourceData(Game(), Text("palette"), &size, &module), nullptr);
    // Ends the capture begun before the two lookups, so the note may come from either of them.
    const std::string note = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(note.find("Game.dll-resources.dat\" is ignored: entry 0's data runs past the end of the file"),
              std::string::npos)
        << note;

    // Nothing of the damaged file was kept: a repaired one is read.
    WriteResources(Refl::EncodeManagedResources({{"palette", TextBytes("RGB")}}));
    EXPECT_EQ(Names(Game()), std::vector<std::string>{"palette"});

    // A null name is a caller's error and raises, unlike an unknown name, which only gives null.
    EXPECT_EQ(vm::testing::ClassNameOf(vm::testing::RaisedBy([&] { Refl::Assembly::ResourceData(Game(), nullptr, &size, &module); })),
              "System.ArgumentNullException");
}

TEST_F(ResourceCallsTest, AnEmptyFileIsAbsent)
{
    // This differs from a file encoded from no resources, which still carries its header size and
    // a count of zero. With no bytes at all there is no header to read.
    WriteResources({});
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(Names(Game()).empty());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("shorter than its header"), std::string::npos);
}
} // namespace
} // namespace corvan::icalls
