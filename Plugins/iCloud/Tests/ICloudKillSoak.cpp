// Two hundred children killed with SIGKILL at random moments while they set and synchronise the key-value store,
// rewrite a file in the document container and add new documents: after each kill the store reads as one whole
// synchronisation (never damaged), every file reads back whole, old or new, and no temporary file is listed as a
// document.
#include "Plugins/iCloud/iCloudPlugin.h"
#include "Platform/Host/HostAtomicFile.h"
#include "Platform/Ubiquity/UbiquityDocuments.h"
#include "Platform/Ubiquity/UbiquityStore.h"
#include "Platform/Ubiquity/Tests/UbiquityTestFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
using ubiquity_tests::ReadText;

// Every generation writes its number under this many keys, so a synchronisation saved in part
// would show as keys that disagree.
constexpr int kKeys = 4;

// The length and the letter both follow from the generation, so a cut or a mix of two generations
// matches no payload. Generation 27 gives "gen=27;", then 2000 + 27 = 2027 times 'b' (27 % 26 =
// 1), then ";end".
std::string Payload(long generation)
{
    return "gen=" + std::to_string(generation) + ";" + std::string(2000 + generation % 7919, char('a' + generation % 26)) + ";end";
}

// The generation a whole payload names; -1 for anything torn.
long GenerationOf(const std::string& text)
{
    const size_t separator = text.find(';');
    if (text.rfind("gen=", 0) != 0 || separator == std::string::npos)
        return -1;
    const long generation = std::strtol(text.c_str() + 4, nullptr, 10);
    // The number alone proves little, as it sits at the front and survives a cut; the payload is
    // built again and compared in full.
    return text == Payload(generation) ? generation : -1;
}

// Used by the child before it writes and by the parent after each kill, where configuring again
// makes the shared objects read what is on disk. Settling ends discovery, without which the
// container would still count as unavailable.
void Configure(const std::string& home)
{
    ubiquity::UbiquityStore::Default().Configure({home + "/Library", std::nullopt});
    ubiquity::UbiquityDocuments::Default().Configure({home + "/Container"});
    icloud_plugin::ApplicationDidFinishLaunching({home});
    icloud_plugin::SettleForTests();
}

// Runs until it is killed and must not return: after fork the child would otherwise carry on with
// the parent's loop and checks.
[[noreturn]] void ChildLoop(const std::string& home, long start)
{
    Configure(home);
    std::string error;
    for (long generation = start;; ++generation)
    {
        for (int k = 0; k < kKeys; ++k)
            iCloud_SetInt(static_cast<int32_t>(generation), ("k" + std::to_string(k)).c_str());
        iCloud_SetString(Payload(generation).c_str(), "text");
        // Called after all the keys and the text of one generation are set, so a synchronised
        // store should hold a single generation throughout.
        iCloud_Synchronize();
        host_files::WriteFileAtomically(home + "/Container/file.txt", Payload(generation), "Kill soak", error);
        const std::string name = "doc" + std::to_string(generation) + ".txt";
        host_files::WriteFileAtomically(home + "/Documents/" + name, Payload(generation), "Kill soak", error);
        iCloud_AddFile(name.c_str());
        // Keeps the container small: after doc10 is added doc4 goes, which leaves doc5 to doc10
        // from an unbroken run. For the first generations there is no such file, and remove simply
        // returns false.
        std::filesystem::remove(home + "/Container/doc" + std::to_string(generation - 6) + ".txt");
    }
}

TEST(ICloudKillSoak, TwoHundredKillsLeaveWholeStoresFilesAndDocuments)
{
    ubiquity_tests::TestFolder home;
    std::filesystem::create_directories(home / "Documents");
    std::filesystem::create_directories(home / "Container");
    // The fixed seed repeats the same delays on every run, though where each kill lands still
    // depends on scheduling.
    std::mt19937 random(65);
    long reached = 0;
    int killed = 0;
    for (int run = 0; run < 200; ++run)
    {
        SCOPED_TRACE("run " + std::to_string(run));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ChildLoop(home.path, reached + 1);
        // Between 0.5 and 30 milliseconds, so some kills may come before the child has
        // synchronised and others after many generations.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(500, 30000)(random)));
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is gone, so nothing is still writing when the files are checked.
        waitpid(child, &status, 0);
        // Counts only children ended by SIGKILL; one that crashed or exited by itself would leave
        // the total below 200.
        killed += WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;

        Configure(home.path);
        ASSERT_FALSE(std::filesystem::exists(home / "Library/Ubiquity/KeyValueStore.json.damaged"));
        ubiquity::UbiquityStore& store = ubiquity::UbiquityStore::Default();
        // An early kill can leave no synchronised store at all, which is allowed; the final check
        // on reached makes sure that this was not so in every run.
        if (store.Has("text"))
        {
            const long generation = store.Get("k0")->integer;
            for (int k = 0; k < kKeys; ++k)
                EXPECT_EQ(store.Get("k" + std::to_string(k))->integer, generation) << "one whole synchronisation";
            EXPECT_EQ(GenerationOf(store.Get("text")->text), generation);
            // Each child starts one above the highest generation seen. With reached at 12 it
            // starts at 13; killed before it synchronises, it leaves 12, which passes, while 11
            // would mean that saved data was lost.
            EXPECT_GE(generation, reached) << "a synchronised store never goes back";
            reached = std::max(reached, generation);
        }
        for (const auto& entry : std::filesystem::directory_iterator(home / "Container"))
        {
            const std::string name = entry.path().filename();
            // A killed write may leave its temporary file in the folder, so such names are skipped
            // here; the scan below must not list them.
            if (!host_files::IsTemporaryName(name))
            {
                // Generations start at 1, so this refuses the -1 that stands for a torn payload.
                EXPECT_GE(GenerationOf(ReadText(entry.path())), 1) << name << " is torn";
            }
        }
        for (const ubiquity::DocumentItem& item : ubiquity::UbiquityDocuments::Default().Scan())
            EXPECT_FALSE(host_files::IsTemporaryName(item.fileName)) << item.fileName << " listed as a document";
    }
    EXPECT_EQ(killed, 200);
    EXPECT_GT(reached, 0) << "the children synchronised at all";
    // Both shared objects outlive the test, so they are detached from its folder before it goes
    // out of scope.
    ubiquity::UbiquityDocuments::Default().Configure({});
    ubiquity::UbiquityStore::Default().Configure({});
}
} // namespace
