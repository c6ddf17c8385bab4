/*
 * Tests the persistent manager's mapping between instance identifiers and file records, and its
 * loading and unloading of files, through its public calls. Most tests write small files into the
 * fixture's scratch folder, delete the source records, ask for an identifier by path and local
 * identifier, and then resolve it, which loads the object from its file. Others drive the
 * identifier remap directly or load a batch and look at the objects while they are still pending.
 * The expected identifiers are exact numbers, so they rely on the fixture making a new manager for
 * each test. File names are mostly relative and depend on the working folder that the fixture
 * sets.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <cstdarg>
#include <cstdio>
#include "Runtime/Serialize/Tests/PersistenceTestSupport.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"

namespace
{
// Shared by the handler and the helper below, since the handler is a plain function pointer and
// has no other place to keep its text.
std::string s_Console;
bool RecordConsole(int, const char* format, va_list args)
{
    // Output beyond 511 characters is cut off by vsnprintf, which still terminates the buffer; the
    // one-line messages compared here are far shorter.
    char buffer[512];
    vsnprintf(buffer, sizeof(buffer), format, args);
    s_Console += buffer;
    return false;
}

// Swaps the console handler in for the one call and puts the previous one back, so the returned
// text holds only what that call printed. Clearing first drops text left by an earlier use.
std::string ReleaseIdleFilesPrinted(PersistentManager& manager)
{
    s_Console.clear();
    ConsoleOutputHandler previous = GetConsoleOutputHandler();
    SetConsoleOutputHandler(&RecordConsole);
    manager.ReleaseIdleFiles();
    SetConsoleOutputHandler(previous);
    return s_Console;
}

// Three files; a's record 1 links to c's record 5 (file number 2 in a), a's record 2 to a's 1.
void WriteThreeFiles(PersistenceTest& test, BuildSetWriter& writer, std::vector<LinkRecord*>& records)
{
    LinkRecord* a1 = LinkRecord::Make(11);
    LinkRecord* a2 = LinkRecord::Make(12);
    LinkRecord* b1 = LinkRecord::Make(21);
    LinkRecord* c5 = LinkRecord::Make(35);
    a1->m_Link = c5;
    a2->m_Link = a1;
    // The order of the files matters: the tests expect c.assets as file number 2 in a.assets,
    // behind b.assets, although no record in a.assets links to b.assets.
    writer.Add("a.assets", *a1, 1);
    writer.Add("a.assets", *a2, 2);
    writer.Add("b.assets", *b1, 1);
    writer.Add("c.assets", *c5, 5);
    records = {a1, a2, b1, c5};
    (void)test;
}
}  // namespace

class PersistentManagerTest : public PersistenceTest
{
protected:
    // Leaves only the files behind: the source records live until the write is done and are then
    // deleted, so the objects a test resolves afterwards come from disk.
    void WriteSample()
    {
        BuildSetWriter writer;
        std::vector<LinkRecord*> records;
        WriteThreeFiles(*this, writer, records);
        ASSERT_TRUE(WriteSet(writer, {"a.assets", "b.assets", "c.assets"}));
        for (LinkRecord* record : records)
            DestroyAndDelete(record);
    }
    static void DestroyAndDelete(Object* object) { DeleteObjectNow(object); }
};

// Identifiers go up in steps of two from a counter that starts at zero, and asking again for the
// same path and local identifier returns the one already given.
TEST_F(PersistentManagerTest, FirstIdentifiersAreTwoThenFour)
{
    EXPECT_EQ(manager->InstanceIdForFileObject("x.assets", 7), 2);
    EXPECT_EQ(manager->InstanceIdForFileObject("x.assets", 8), 4);
    EXPECT_EQ(manager->InstanceIdForFileObject("x.assets", 7), 2);
}

TEST_F(PersistentManagerTest, PathsCompareWithoutCaseAndKeepTheFirstSpelling)
{
    int32_t first = manager->InsertPathName("Data/Level0", true);
    EXPECT_EQ(manager->InsertPathName("data/LEVEL0", true), first);
    // With false the call only looks the path up and reports -1 for an unknown one; with true it
    // adds the path.
    EXPECT_EQ(manager->InsertPathName("other", false), -1);
    EXPECT_STREQ(manager->PathNameForIndex(first).c_str(), "Data/Level0");
    SerializedExternalReference external = manager->ExternalReferenceForIndex(first);
    EXPECT_STREQ(external.path.c_str(), "Data/Level0");
    EXPECT_EQ(external.type, 0);
}

TEST_F(PersistentManagerTest, FileNumbersNameTheFileItselfAndItsExternals)
{
    WriteSample();
    int32_t a1 = manager->InstanceIdForFileObject("a.assets", 1);
    int32_t a2 = manager->InstanceIdForFileObject("a.assets", 2);
    LinkRecord* second = dynamic_cast<LinkRecord*>(PPtrBase::Resolve(a2));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_Value, 12);
    // Reading record 2 turns its stored reference into the identifier handed out for record 1
    // beforehand, without record 1 having been resolved by the test.
    EXPECT_EQ(second->m_Link.GetInstanceID(), a1);  // file number 0
    LinkRecord* first = dynamic_cast<LinkRecord*>(PPtrBase::Resolve(a1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_Link.GetInstanceID(), manager->InstanceIdForFileObject("c.assets", 5));  // file number 2
    int32_t a = manager->InsertPathName("a.assets", false);
    EXPECT_EQ(manager->LocalFileNumber(a, a), 0);
    EXPECT_EQ(manager->LocalFileNumber(a, manager->InsertPathName("c.assets", false)), 2);
    // Get() loads the target on demand, which opens c.assets for the first time in this test.
    LinkRecord* target = dynamic_cast<LinkRecord*>(first->m_Link.Get());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->m_Value, 35);
    EXPECT_TRUE(target->IsPersistent());
}

// A stored reference holds a file number that has meaning only relative to the file being read, so
// the test opens a.assets and names it as that file before translating any. The value -1 ends the
// reading state, and after that even file number 0 has nothing to refer to.
TEST_F(PersistentManagerTest, StoredReferencesOutsideTheTablesAreNull)
{
    WriteSample();
    int32_t a = manager->InsertPathName("a.assets", true);
    ASSERT_NE(manager->OpenFile(a), nullptr);
    manager->SetFileBeingRead(a);
    EXPECT_EQ(manager->FileObjectRefToInstanceID(FileObjectRef{9, 1}), 0);  // unknown file number
    EXPECT_EQ(manager->FileObjectRefToInstanceID(FileObjectRef{1, 0}), 0);  // local identifier 0
    EXPECT_NE(manager->FileObjectRefToInstanceID(FileObjectRef{1, 1}), 0);
    manager->SetFileBeingRead(-1);
    EXPECT_EQ(manager->FileObjectRefToInstanceID(FileObjectRef{0, 1}), 0);  // nothing being read
}

TEST_F(PersistentManagerTest, RangeMapsIdentifiersWithoutMapEntries)
{
    FileObjectRemap& remap = manager->GetRemap();
    // The range ties identifiers to local identifiers by arithmetic: identifier = base + 2 *
    // local. With base 42, identifier 44 is local (44 - 42) / 2 = 1, and local 10 is 42 + 20 = 62,
    // the last one in the range. The file index here is the remap's own 7, not a file number
    // inside some file.
    remap.SetRangeDirect(42, 62, 7);
    FileObjectRef reference;
    ASSERT_TRUE(remap.InstanceIDToFileObjectRef(44, reference));
    EXPECT_EQ(reference.fileIndex, 7);
    EXPECT_EQ(reference.localIdentifier, 1);
    EXPECT_EQ(remap.FileObjectRefToInstanceID(FileObjectRef{7, 10}), 62);
    EXPECT_EQ(remap.MapSize(), 0u);
    remap.ClearRange();
    EXPECT_FALSE(remap.InstanceIDToFileObjectRef(44, reference));
    // A failed lookup also resets the output reference, so the values from the earlier success do
    // not linger.
    EXPECT_EQ(reference.fileIndex, -1);
}

TEST_F(PersistentManagerTest, RangeReferencesBeyondItsEndGoThroughTheMaps)
{
    FileObjectRemap& remap = manager->GetRemap();
    // From counter 40 the base becomes 42 and ten local identifiers take 44 to 62, so the counter
    // must move to 62 at once. Local identifier 11 lies outside the range and takes the next free
    // value, 64, with a map entry that makes the way back work.
    remap.SetCounter(40);
    int32_t base = 0;
    ASSERT_TRUE(remap.SetRange(3, 10, base));
    EXPECT_EQ(base, 42);
    EXPECT_EQ(remap.GetCounter(), 62u);
    int32_t beyond = remap.FileObjectRefToInstanceID(FileObjectRef{3, 11});
    EXPECT_EQ(beyond, 64);  // from the counter, never inside or just past the range
    FileObjectRef back;
    ASSERT_TRUE(remap.InstanceIDToFileObjectRef(beyond, back));
    EXPECT_EQ(back.localIdentifier, 11);
    // A range that would not fit the positive identifiers is refused.
    EXPECT_FALSE(remap.SetRange(3, int64_t(1) << 40, base));
}

// Loads ten records as a fresh batch, which takes identifiers from a range rather than from the
// maps. Once the load returns, the range is gone and no map entries remain, so the identifiers no
// longer lead back to the file and the objects are not persistent.
TEST_F(PersistentManagerTest, FreshRangeLoadGivesContiguousUnboundIdentifiers)
{
    BuildSetWriter writer;
    std::vector<LinkRecord*> records;
    for (int i = 1; i <= 10; ++i)
    {
        records.push_back(LinkRecord::Make(100 + i));
        writer.Add(BuildSetWriter::LevelFileName(0), *records.back(), i);
    }
    records[1]->m_Link = records[0];
    ASSERT_TRUE(WriteSet(writer, {"level0"}));
    for (LinkRecord* record : records)
        DeleteObjectNow(record);

    // Fixes the numbers checked below: base 42, local identifiers 1 to 10, identifiers 44 to 62.
    manager->GetRemap().SetCounter(40);
    LoadProgress progress;
    int32_t ids[10] = {};
    int64_t locals[10];
    for (int i = 0; i < 10; ++i)
        locals[i] = i + 1;
    // A false result goes with a successful load here: the objects are found pending right after
    // it.
    ASSERT_FALSE(manager->LoadFileObjects("level0", locals, ids, 10, true, progress));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(ids[i], 42 + 2 * (i + 1));
    EXPECT_EQ(manager->GetRemap().GetCounter(), 62u);
    EXPECT_EQ(manager->GetRemap().MapSize(), 0u);
    FileObjectRef reference;
    EXPECT_FALSE(manager->GetRemap().InstanceIDToFileObjectRef(44, reference));
    LinkRecord* second = dynamic_cast<LinkRecord*>(manager->FindPendingObject(ids[1]));
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->IsPersistent());
    // The reference between two records of the batch was translated through the same range, so it
    // matches the identifier reported for the first record, 44.
    EXPECT_EQ(second->m_Link.GetInstanceID(), ids[0]);
    manager->IntegrateAll();
}

// The second local identifier is 2^32 + 1, whose low 32 bits equal 1, the first one. Any narrowing
// to 32 bits on the way would merge the two records.
TEST_F(PersistentManagerTest, LocalIdentifiersFarApartStayApart)
{
    BuildSetWriter writer;
    LinkRecord* low = LinkRecord::Make(1);
    LinkRecord* high = LinkRecord::Make(2);
    const int64_t far = (int64_t(1) << 32) + 1;
    // Both files hold the same records, so that each pass of the loop below reads a file that has
    // not been loaded before.
    for (const char* name : {"big0.assets", "big1.assets"})
    {
        writer.Add(name, *low, 1);
        writer.Add(name, *high, far);
    }
    ASSERT_TRUE(WriteSet(writer, {"big0.assets", "big1.assets"}));
    DeleteObjectNow(low);
    DeleteObjectNow(high);

    for (bool fresh : {false, true})
    {
        LoadProgress progress;
        int64_t locals[2] = {1, far};
        int32_t ids[2] = {};
        ASSERT_FALSE(manager->LoadFileObjects(fresh ? "big1.assets" : "big0.assets", locals, ids, 2, fresh, progress));
        ASSERT_NE(ids[0], ids[1]);
        LinkRecord* a = dynamic_cast<LinkRecord*>(manager->FindPendingObject(ids[0]));
        LinkRecord* b = dynamic_cast<LinkRecord*>(manager->FindPendingObject(ids[1]));
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->m_Value, 1);
        EXPECT_EQ(b->m_Value, 2);
        // The range cannot hold a local identifier that large: the maps served.
        FileObjectRef reference;
        // Twice 2^32 + 1 does not fit a 32-bit identifier, so even the fresh pass ends with map
        // entries, unlike a fresh load of small local identifiers.
        EXPECT_TRUE(manager->GetRemap().InstanceIDToFileObjectRef(ids[1], reference));
        EXPECT_EQ(reference.localIdentifier, far);
        // Pending objects are integrated before DeleteLoaded, which works from the registered
        // objects.
        manager->IntegrateAll();
        DeleteLoaded();
    }
}

// Destroying a loaded object leaves its identifier bound but dead: resolving it yields null, the
// file stops listing its local identifier, and the file stays open. A live object does not hold
// its file open, which is why a.assets can go while its record 1 is still loaded. The file
// c.assets was never opened, as the link to it was not followed, so the counts are one unloaded
// and one left.
TEST_F(PersistentManagerTest, DestroyedObjectsAreNeverReloadedAndKeepTheirFile)
{
    WriteSample();
    int32_t b1 = manager->InstanceIdForFileObject("b.assets", 1);
    Object* loaded = PPtrBase::Resolve(b1);
    ASSERT_NE(loaded, nullptr);
    int32_t a1 = manager->InstanceIdForFileObject("a.assets", 1);
    ASSERT_NE(PPtrBase::Resolve(a1), nullptr);
    DeleteObjectNow(loaded);  // mode 1
    EXPECT_EQ(PPtrBase::Resolve(b1), nullptr);
    EXPECT_EQ(PPtrBase::Resolve(manager->InstanceIdForFileObject("b.assets", 1)), nullptr);
    dynamic_array<int64_t> locals(kMemTempAlloc);
    manager->GetLocalIDsInFile("b.assets", locals);
    EXPECT_TRUE(locals.empty());

    // a.assets is idle; b.assets keeps its destroyed object's record.
    EXPECT_EQ(ReleaseIdleFilesPrinted(*manager), "Unloading 1 Unused Serialized files (Serialized files now loaded: 1)\n");
    EXPECT_TRUE(manager->IsFileOpen(manager->InsertPathName("b.assets", false)));
}

// Mode 0 cuts the tie between object and file without destroying the object. Nothing then holds
// b.assets open, and a later request for the same record gets another identifier and a second,
// separate object.
TEST_F(PersistentManagerTest, ModeZeroLetsTheFileUnloadAndGivesANewIdentifierLater)
{
    WriteSample();
    int32_t b1 = manager->InstanceIdForFileObject("b.assets", 1);
    Object* loaded = PPtrBase::Resolve(b1);
    ASSERT_NE(loaded, nullptr);
    manager->MakeObjectUnpersistent(b1, 0);
    EXPECT_FALSE(loaded->IsPersistent());
    EXPECT_EQ(ReleaseIdleFilesPrinted(*manager), "Unloading 1 Unused Serialized files (Serialized files now loaded: 0)\n");
    EXPECT_EQ(manager->OpenFileCount(), 0u);
    int32_t again = manager->InstanceIdForFileObject("b.assets", 1);
    EXPECT_NE(again, b1);
    Object* reloaded = PPtrBase::Resolve(again);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_NE(reloaded, loaded);
    // The first object lives on independently of the reloaded one, so the test deletes it itself.
    DeleteObjectNow(loaded);
}

TEST_F(PersistentManagerTest, LoadErrorMessages)
{
    LinkRecord* record = Keep(LinkRecord::Make(5));
    SerializedFileWriter writer(17, false, true);
    writer.AddObject(1, *record);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(writer.WriteToMemory(bytes));
    // Only the lowest byte of the version field changes, so the rest of the file stays as written
    // and the version alone causes the refusal.
    bytes[11] = 18;  // the big-endian format version of the header
    folder.Write("new.assets", std::vector<uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_EQ(std::string(manager->GetLoadErrorMessage("new.assets").c_str()),
              "Failed to load 'new.assets' because its serialized file version is higher than what this version of Velmo supports.");
    EXPECT_EQ(std::string(manager->GetLoadErrorMessage("missing.assets").c_str()), "");
    // A file that is refused still gets an identifier for its record; resolving that identifier
    // gives null.
    EXPECT_EQ(PPtrBase::Resolve(manager->InstanceIdForFileObject("new.assets", 1)), nullptr);
}

// Only record 2 of a.assets is resolved up front. Reaching c.assets takes two steps, so finding
// its record shows that the collector loads what it meets and goes on from there.
TEST_F(PersistentManagerTest, DependenciesFollowCollectedReferencesAndLoadThem)
{
    WriteSample();
    Object* first = PPtrBase::Resolve(manager->InstanceIdForFileObject("a.assets", 2));
    ASSERT_NE(first, nullptr);
    core::open_hash_set<int32_t> found;
    // The empty key marks unused slots, so it is set before anything is inserted and must not be a
    // value the set has to hold.
    found.set_empty_key(-1);
    CollectDependencies(*first, found);
    // a's 2 links to a's 1 (under 0x40 through the reference field), which links to c's 5.
    EXPECT_TRUE(found.contains(first->GetInstanceID()));
    EXPECT_TRUE(found.contains(manager->InstanceIdForFileObject("a.assets", 1)));
    EXPECT_TRUE(found.contains(manager->InstanceIdForFileObject("c.assets", 5)));
}

// Identifiers belong to a path as it was given, so a bare external name has to take on the folder
// of the file that names it. Otherwise the link and a loader using the full path would hold
// different identifiers for one record.
TEST_F(PersistentManagerTest, BareExternalNamesOfAFileOpenedByItsFullPathNameItsSiblings)
{
    WriteSample();
    const core::string folder = ParentDirectory(ResolveAbsolutePath(core::string("a.assets")));
    const core::string a = JoinPaths(folder, core::string("a.assets"));
    LinkRecord* first = dynamic_cast<LinkRecord*>(PPtrBase::Resolve(manager->InstanceIdForFileObject(a, 1)));
    ASSERT_NE(first, nullptr);
    // The link goes to the sibling under its full path, the one a loader of that path reaches.
    EXPECT_EQ(first->m_Link.GetInstanceID(), manager->InstanceIdForFileObject(JoinPaths(folder, core::string("c.assets")), 5));
    // The name stays bare in two cases: no such sibling exists, or the naming file was itself
    // opened by a bare name.
    EXPECT_STREQ(manager->ExternalPathBesideFile(a, core::string("missing.assets")).c_str(), "missing.assets");
    EXPECT_STREQ(manager->ExternalPathBesideFile(core::string("a.assets"), core::string("c.assets")).c_str(), "c.assets");
}

// A file of a mounted bundle names the player's own files by their bare names: without a sibling of that name they
// are the data folder's files, under the path the player's loader opened them by.
TEST_F(PersistentManagerTest, BareExternalNamesThatAreNoSiblingsNameFilesOfTheDataFolder)
{
    WriteSample();
    const core::string folder = ParentDirectory(ResolveAbsolutePath(core::string("a.assets")));
    // This path is only a location to look beside; no file is written there, and its folder has no
    // c.assets.
    const core::string elsewhere = JoinPaths(folder, core::string("bundle/BuildPlayer-Level"));
    EXPECT_STREQ(manager->ExternalPathBesideFile(elsewhere, core::string("c.assets")).c_str(), "c.assets");
    // Before this call the name had no folder to fall back on and stayed bare. Afterwards c.assets
    // is found in the data folder, while missing.assets, which is not there either, still comes
    // back unchanged.
    manager->SetDataFolder(folder);
    EXPECT_STREQ(manager->ExternalPathBesideFile(elsewhere, core::string("c.assets")).c_str(), JoinPaths(folder, core::string("c.assets")).c_str());
    EXPECT_STREQ(manager->ExternalPathBesideFile(elsewhere, core::string("missing.assets")).c_str(), "missing.assets");
    manager->SetDataFolder(core::string());
}

TEST_F(PersistentManagerTest, BareExternalNamesOfAFileOpenedByARelativeFolderPathNameItsSiblings)
{
    // A data folder given relative to the working folder (a player started with a relative bundle).
    WriteSample();
    // Taken before the working folder changes, because the bare name resolves against the scratch
    // folder only until then.
    const core::string absolute = ResolveAbsolutePath(core::string("a.assets"));
    const core::string relativeFolder = LastPathComponent(ParentDirectory(absolute));
    // Moves up to the parent of the scratch folder, so a.assets is now reached as the scratch
    // folder's name plus the file name, and a bare c.assets would no longer lead to the file.
    SetCurrentDirectory(ParentDirectory(ParentDirectory(absolute)).c_str());
    const core::string a = JoinPaths(relativeFolder, core::string("a.assets"));
    LinkRecord* first = dynamic_cast<LinkRecord*>(PPtrBase::Resolve(manager->InstanceIdForFileObject(a, 1)));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_Link.GetInstanceID(), manager->InstanceIdForFileObject(JoinPaths(relativeFolder, core::string("c.assets")), 5));
    // Loading the target shows that the path made for the sibling really opens from the new
    // working folder, beyond merely giving matching identifiers.
    EXPECT_NE(PPtrBase::Resolve(first->m_Link.GetInstanceID()), nullptr);
}
