// The plug-in's document entry points: unavailable before discovery and without a container, the query's gathering
// sent as one list (folders skipped with their line, no temporary file), adding a file as a move from the local
// Documents folder, downloads started by asking, and refused names logged and answered false.
#include "Plugins/iCloud/Tests/ICloudPluginFixture.h"

namespace
{
using icloud_tests::ICloudPluginTest;
using icloud_tests::Logged;
using icloud_tests::Message;
using icloud_tests::Take;
using ubiquity_tests::ReadText;
using ubiquity_tests::WriteText;

// Launch(false) configures the documents with an empty container path. The local file exists, so
// iCloud_AddFile gets past its stat check and fails at the move, before it would request an
// update; that is why no message is recorded.
TEST_F(ICloudPluginTest, WithoutAContainerTheStoreIsUnavailableAndNothingIsSent)
{
    Launch(false);
    EXPECT_EQ(iCloud_IsDocumentStoreAvailable(), 0);
    // A missing container is reported here as the empty text, whereas iCloud_GetContainerPath
    // answers null for a container it cannot find.
    EXPECT_EQ(Take(iCloud_GetDocumentStoreDirectory()), "");
    WriteText(home / "Documents/save.txt", "x");
    EXPECT_EQ(iCloud_AddFile("save.txt"), 0);
    EXPECT_EQ(ReadText(home / "Documents/save.txt"), "x") << "the local copy stays";
    EXPECT_EQ(iCloud_IsFileInCloud("save.txt"), 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ICloudPluginTest, BeforeDiscoveryEndsTheStoreIsUnavailable)
{
    // Configured by hand instead of through Launch, which also settles discovery and would hide
    // the state between configuration and launch.
    ubiquity::UbiquityStore::Default().Configure({home / "Library", std::nullopt});
    ubiquity::UbiquityDocuments::Default().Configure({container});
    std::filesystem::create_directories(container);
    EXPECT_EQ(iCloud_IsDocumentStoreAvailable(), 0);
    EXPECT_EQ(Take(iCloud_GetDocumentStoreDirectory()), "");
    icloud_plugin::ApplicationDidFinishLaunching({home.path});
    icloud_plugin::SettleForTests();
    // The configuration is the same as above; only the launch and its settling turn the answer
    // from 0 to 1.
    EXPECT_EQ(iCloud_IsDocumentStoreAvailable(), 1);
    EXPECT_EQ(Take(iCloud_GetDocumentStoreDirectory()), container);
}

TEST_F(ICloudPluginTest, AnEmptyContainerSendsAnEmptyList)
{
    LogCapture log;
    Launch(true);
    // Comparing the whole vector proves that exactly one message was sent: an empty gathering
    // still reports its list.
    EXPECT_EQ(Messages(), (std::vector<Message>{{"iCloudManager", "documentStoreUpdated", "[]"}}));
    const auto entries = log.Take();
    EXPECT_TRUE(Logged(entries, "listening for Document changes..."));
    EXPECT_TRUE(Logged(entries, "searching for iCloud document directory and found this: " + container));
}

// Of the three entries in the container, only the plain file may reach the list; the folder and
// the half-written ".saving" file are left out.
TEST_F(ICloudPluginTest, TheGatheringSkipsFoldersAndTemporaryFiles)
{
    WriteText(container + "/save.txt", "s");
    WriteText(container + "/save.txt.saving", "half");
    std::filesystem::create_directories(container + "/folder");
    LogCapture log;
    Launch(true);
    const auto sent = Messages();
    // An assertion rather than an expectation, because the next line indexes the first message.
    ASSERT_EQ(sent.size(), 1u);
    const std::string& list = sent[0].argument;
    // Offset 2 is just past the opening "[{", so this checks that the file is the first entry and
    // that its fields come in this order. The match ends before the date's value, which differs
    // from run to run.
    EXPECT_EQ(list.find("\"filename\":\"save.txt\",\"path\":\"" + container + "/save.txt\",\"downloadStatus\":"
                        "\"NSURLUbiquitousItemDownloadingStatusCurrent\",\"isDownloaded\":true,\"contentChangedDate\":"),
              2u) << list;
    EXPECT_EQ(list.find(".saving"), std::string::npos) << list;
    EXPECT_EQ(list.find("\"folder\""), std::string::npos) << list;
    EXPECT_TRUE(Logged(log.Take(), "skipping since we have a directory: " + container + "/folder"));
}

TEST_F(ICloudPluginTest, AddingMovesTheLocalFileAndTheNextUpdateListsIt)
{
    Launch(true);
    // Drops the list sent by the launch, so the single message counted at the end belongs to the
    // add.
    ForgetMessages();
    LogCapture log;
    // The stat check fails before the move and before any update request, so this refused add
    // contributes nothing to the message count below.
    EXPECT_EQ(iCloud_AddFile("missing.txt"), 0);
    EXPECT_TRUE(Logged(log.Take(), "file does not exist: " + home / "Documents/missing.txt"));
    WriteText(home / "Documents/save.txt", "local");
    EXPECT_EQ(iCloud_AddFile("save.txt"), 1);
    EXPECT_EQ(ReadText(container + "/save.txt"), "local");
    EXPECT_FALSE(std::filesystem::exists(home / "Documents/save.txt"));
    EXPECT_EQ(iCloud_IsFileInCloud("save.txt"), 1);
    // iCloud_AddFile only requests the update; the list is sent when the main queue runs.
    icloud_plugin::RunMainQueue();
    const auto sent = Messages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].argument.find("\"filename\":\"save.txt\""), std::string::npos);
}

// Picks the query's state lines out of a capture, in the order they were logged.
std::vector<std::string> QueryStateLines(const std::vector<CapturedLogEntry>& entries)
{
    std::vector<std::string> lines;
    // rfind with position 0 can match only at the start of the message, so a line that mentions
    // the query further in is not taken.
    for (const CapturedLogEntry& entry : entries)
        if (entry.message.rfind("metadataQuery ", 0) == 0)
            lines.push_back(entry.message);
    return lines;
}

// iCloud_AddFile logs the query's state before it moves the file. Once the launch has settled, the
// gathering is over and "started" is the only state line.
TEST_F(ICloudPluginTest, AnAddWhileTheQueryWatchesLogsItStarted)
{
    Launch(true);
    WriteText(home / "Documents/save.txt", "local");
    LogCapture log;
    EXPECT_EQ(iCloud_AddFile("save.txt"), 1);
    EXPECT_EQ(QueryStateLines(log.Take()), std::vector<std::string>{"metadataQuery started"});
}

// The game may answer the list by adding a file at once: the query is still gathering then.
TEST_F(ICloudPluginTest, AnAddDuringTheGatheringLogsItGathering)
{
    Launch(true);
    WriteText(home / "Documents/save.txt", "local");
    std::vector<std::string> lines;
    // Replaces the fixture's poster, so messages are no longer recorded in this test; the callback
    // plays the game and adds the file from inside the delivery of the list.
    icloud_plugin::SetMessagePoster([&lines](const char*, const char* method, const char*) {
        // iCloud_AddFile requests another update, whose list could come back here. Once the lines
        // are filled the callback returns at once, so the file is added a single time and the
        // first capture is kept.
        if (std::string(method) != "documentStoreUpdated" || !lines.empty())
            return;
        LogCapture log;
        iCloud_AddFile("save.txt");
        lines = QueryStateLines(log.Take());
    });
    // The launch sent its list before this poster was set, so another one has to be requested to
    // reach the callback.
    icloud_plugin::RequestDocumentUpdate();
    icloud_plugin::RunMainQueue();
    EXPECT_EQ(lines, (std::vector<std::string>{"metadataQuery started", "metadataQuery gathering"}));
    EXPECT_EQ(ReadText(container + "/save.txt"), "local");
}

// The second launch has no container and leaves the query stopped. The state is logged before the
// move is tried, so the line appears although the add answers 0; the local file stays and the
// third launch can still add it.
TEST_F(ICloudPluginTest, AnAddAfterTheQueryWasReplacedLogsItStopped)
{
    Launch(true);
    Launch(false);
    WriteText(home / "Documents/save.txt", "local");
    {
        // The inner block ends this capture before the next launch, so the second capture holds
        // only the second add.
        LogCapture log;
        EXPECT_EQ(iCloud_AddFile("save.txt"), 0);
        EXPECT_EQ(QueryStateLines(log.Take()), std::vector<std::string>{"metadataQuery stopped"});
    }
    Launch(true);
    LogCapture log;
    EXPECT_EQ(iCloud_AddFile("save.txt"), 1);
    EXPECT_EQ(QueryStateLines(log.Take()), std::vector<std::string>{"metadataQuery started"}) << "a new query watches again";
}

// Two requests made before the main queue runs are merged into one message, and that message holds
// the file known since the launch as well as the new one.
TEST_F(ICloudPluginTest, AnUpdateSendsTheWholeListOnceLikeAGathering)
{
    WriteText(container + "/a.txt", "a");
    Launch(true);
    ForgetMessages();
    WriteText(container + "/b.txt", "b");
    icloud_plugin::RequestDocumentUpdate();
    icloud_plugin::RequestDocumentUpdate();
    icloud_plugin::RunMainQueue();
    const auto sent = Messages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "documentStoreUpdated");
    EXPECT_NE(sent[0].argument.find("\"filename\":\"a.txt\""), std::string::npos) << sent[0].argument;
    EXPECT_NE(sent[0].argument.find("\"filename\":\"b.txt\""), std::string::npos) << sent[0].argument;
}

TEST_F(ICloudPluginTest, AskingAboutAnEvictedFileStartsItsDownload)
{
    WriteText(container + "/save.txt", "cloud");
    Launch(true);
    iCloud_EvictFile("save.txt");
    LogCapture log;
    // The call that starts the download still answers 0; only a later call, which finds the status
    // current, answers 1. A caller therefore has to ask again.
    EXPECT_EQ(iCloud_IsFileDownloaded("save.txt"), 0);
    EXPECT_TRUE(Logged(log.Take(), "started downloading file from iCloud: save.txt"));
    EXPECT_EQ(iCloud_IsFileDownloaded("save.txt"), 1);
    EXPECT_EQ(ReadText(container + "/save.txt"), "cloud");
    // A name without an item has no download status, so the error is logged and no download is
    // started.
    EXPECT_EQ(iCloud_IsFileDownloaded("never.txt"), 0);
    EXPECT_TRUE(Logged(log.Take(), "error checking to see if file is downloaded: no such item: never.txt"));
}

// From both the container and the Documents folder, "../outside.txt" and "a/../../outside.txt"
// lead to the file written here. It exists, so the zeros below come from the refusal and not from
// a missing file.
TEST_F(ICloudPluginTest, NamesLeavingTheContainerAreRefusedAndLogged)
{
    WriteText(home / "outside.txt", "secret");
    WriteText(home / "Documents/ok.txt", "ok");
    Launch(true);
    for (const char* name : {"../outside.txt", "/etc/passwd", "a/../../outside.txt", ""})
    {
        LogCapture log;
        EXPECT_EQ(iCloud_AddFile(name), 0) << name;
        EXPECT_EQ(iCloud_IsFileInCloud(name), 0) << name;
        EXPECT_EQ(iCloud_IsFileDownloaded(name), 0) << name;
        iCloud_EvictFile(name);
        const auto entries = log.Take();
        // Four calls give four lines: each stops at CheckedName, so ContainerPath does not log the
        // same refusal a second time.
        ASSERT_EQ(entries.size(), 4u) << name;
        for (const CapturedLogEntry& entry : entries)
            EXPECT_NE(entry.message.find("refused the file name"), std::string::npos) << entry.message;
    }
    EXPECT_EQ(ReadText(home / "outside.txt"), "secret");
    // A null name is answered with 0 like the refused ones, without a crash.
    EXPECT_EQ(iCloud_AddFile(nullptr), 0);
}

// A null identifier means the default container. Another one is found only if its folder exists,
// so "iCloud.none" gives null, and so does an identifier that climbs out with "..".
TEST_F(ICloudPluginTest, NamedContainersAreFoldersBesideTheDefaultOne)
{
    std::filesystem::create_directories(home / "iCloud.other");
    Launch(true);
    EXPECT_EQ(Take(iCloud_GetContainerPath(nullptr)), container);
    EXPECT_EQ(Take(iCloud_GetContainerPath("iCloud.other")), home / "iCloud.other");
    EXPECT_EQ(Take(iCloud_GetContainerPath("iCloud.none")), "<null>");
    EXPECT_EQ(Take(iCloud_GetContainerPath("../x")), "<null>");
}
} // namespace
