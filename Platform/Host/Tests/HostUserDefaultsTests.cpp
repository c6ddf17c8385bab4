// The user-defaults file: typed values across a reopen, damaged files kept aside, and whole states
// only, whenever the writer dies.
#include <gtest/gtest.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "Platform/Host/HostUserDefaults.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"

namespace
{
std::vector<std::string> s_Errors;

void RecordLog(const LogEntry& entry, LogType, bool)
{
    s_Errors.push_back(entry.message);
}

class HostUserDefaultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/velmo-defaults-XXXXXX";
        folder = mkdtemp(pattern);
        path = folder + "/Preferences/com.velmo.test.json";
        s_Errors.clear();
        GetEngineCallbacks().logEntry.Register(&RecordLog);
        HostUserDefaults::Reset();
    }
    void TearDown() override
    {
        GetEngineCallbacks().logEntry.Unregister(&RecordLog);
        HostUserDefaults::Reset();
        std::system(("rm -rf " + folder).c_str());
    }
    static std::string Read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Write(const std::string& file, const std::string& bytes)
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::string folder, path;
};

TEST_F(HostUserDefaultsTest, TypedValuesSurviveAReopen)
{
    HostUserDefaults::Open(path);
    HostUserDefaults::SetInteger("level", 12);
    HostUserDefaults::SetInteger("big", int64_t(1) << 40);
    HostUserDefaults::SetBool("sound", true);
    HostUserDefaults::SetFloat("volume", 0.75f);
    HostUserDefaults::SetDouble("time", 1.0 / 3.0);
    HostUserDefaults::SetString("name", std::string("t\"e\\x\0t", 7));
    ASSERT_TRUE(HostUserDefaults::Synchronize());
    HostUserDefaults::Open(path);
    struct Case
    {
        const char* key;
        char code;
        double number;
    };
    for (const Case& c : {Case{"level", 'i', 12}, Case{"big", 'q', double(int64_t(1) << 40)}, Case{"sound", 'c', 1}, Case{"volume", 'f', 0.75},
                          Case{"time", 'd', 1.0 / 3.0}})
    {
        const HostDefaultsValue* v = HostUserDefaults::ValueForKey(c.key);
        ASSERT_NE(v, nullptr) << c.key;
        EXPECT_EQ(v->kind, HostDefaultsValue::kNumber) << c.key;
        EXPECT_EQ(v->typeCode, c.code) << c.key;
        EXPECT_EQ(v->number, c.number) << c.key;
    }
    ASSERT_NE(HostUserDefaults::ValueForKey("name"), nullptr);
    EXPECT_EQ(HostUserDefaults::ValueForKey("name")->text, std::string("t\"e\\x\0t", 7));
    HostUserDefaults::RemoveObjectForKey("level");
    EXPECT_EQ(HostUserDefaults::ValueForKey("level"), nullptr);
    EXPECT_TRUE(s_Errors.empty());
}

TEST_F(HostUserDefaultsTest, DamagedFilesAreLoggedKeptAsideAndTheStoreStartsEmpty)
{
    HostUserDefaults::Open(path);
    for (int i = 0; i < 20; ++i)
        HostUserDefaults::SetString("key" + std::to_string(i), "value " + std::to_string(i));
    HostUserDefaults::SetFloat("f", 2.5f);
    ASSERT_TRUE(HostUserDefaults::Synchronize());
    const std::string good = Read(path);
    std::mt19937 random(46);
    int damaged = 0;
    for (int round = 0; round < 300; ++round)
    {
        std::string bytes = good;
        if (round % 2 == 0)
            bytes.resize(random() % bytes.size());
        else
            bytes[random() % bytes.size()] ^= static_cast<char>(1u << (random() % 8));
        Write(path, bytes);
        unlink((path + ".corrupt").c_str());
        s_Errors.clear();
        HostUserDefaults::Open(path);
        struct stat st;
        const bool keptAside = stat((path + ".corrupt").c_str(), &st) == 0;
        if (keptAside)
        {
            ++damaged;
            EXPECT_EQ(Read(path + ".corrupt"), bytes);
            EXPECT_TRUE(HostUserDefaults::Keys().empty());
            ASSERT_EQ(s_Errors.size(), 1u);
            EXPECT_NE(s_Errors[0].find("kept as " + path + ".corrupt"), std::string::npos) << s_Errors[0];
        }
        else
            EXPECT_TRUE(s_Errors.empty()) << "a file that still parses is read as it is";
    }
    EXPECT_GT(damaged, 200);
}

TEST_F(HostUserDefaultsTest, AFailedWriteIsLoggedAndTheValuesStay)
{
    mkdir((folder + "/Preferences").c_str(), 0755);
    Write(folder + "/Preferences/blocked", "a file where a folder is needed");
    HostUserDefaults::Open(folder + "/Preferences/blocked/com.velmo.test.json");
    s_Errors.clear();  // the file cannot be read either: that is logged too
    HostUserDefaults::SetInteger("level", 3);
    EXPECT_FALSE(HostUserDefaults::Synchronize());
    ASSERT_EQ(s_Errors.size(), 1u);
    EXPECT_NE(s_Errors[0].find("Preferences: cannot write"), std::string::npos) << s_Errors[0];
    ASSERT_NE(HostUserDefaults::ValueForKey("level"), nullptr);
}

// A damaged file that cannot be kept aside (the aside name is taken by a folder) is never written over.
TEST_F(HostUserDefaultsTest, ADamagedFileThatCannotBeKeptAsideIsNotWrittenOver)
{
    mkdir((folder + "/Preferences").c_str(), 0755);
    Write(path, "{\"level\": {\"type\": \"i\", \"val");
    mkdir((path + ".corrupt").c_str(), 0755);
    Write(path + ".corrupt/occupied", "x");
    s_Errors.clear();
    HostUserDefaults::Open(path);
    ASSERT_EQ(s_Errors.size(), 1u);
    EXPECT_NE(s_Errors[0].find("could not be kept aside"), std::string::npos) << s_Errors[0];
    EXPECT_TRUE(HostUserDefaults::Keys().empty());
    HostUserDefaults::SetInteger("level", 4);
    EXPECT_FALSE(HostUserDefaults::Synchronize());
    ASSERT_EQ(s_Errors.size(), 2u);
    EXPECT_NE(s_Errors[1].find("Preferences: cannot write"), std::string::npos) << s_Errors[1];
    EXPECT_EQ(Read(path), "{\"level\": {\"type\": \"i\", \"val") << "the damaged bytes stay for a person to look at";
    unlink((path + ".corrupt/occupied").c_str());
    rmdir((path + ".corrupt").c_str());

    HostUserDefaults::Open(path);  // the aside name is free again: kept aside, and writing works
    HostUserDefaults::SetInteger("level", 4);
    EXPECT_TRUE(HostUserDefaults::Synchronize());
    EXPECT_EQ(Read(path + ".corrupt"), "{\"level\": {\"type\": \"i\", \"val");
}

TEST_F(HostUserDefaultsTest, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewWholeState)
{
    HostUserDefaults::Open(path);
    HostUserDefaults::SetInteger("generation", 0);
    ASSERT_TRUE(HostUserDefaults::Synchronize());
    std::mt19937 random(7);
    for (int run = 0; run < 12; ++run)
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            HostUserDefaults::Open(path);
            for (int g = 1;; ++g)
            {
                HostUserDefaults::SetInteger("generation", g);
                HostUserDefaults::SetString("payload", std::string(static_cast<size_t>(1000 + g % 5000), 'x'));
                HostUserDefaults::Synchronize();
            }
        }
        usleep(static_cast<useconds_t>(2000 + random() % 20000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        s_Errors.clear();
        HostUserDefaults::Open(path);
        EXPECT_TRUE(s_Errors.empty()) << "run " << run << ": " << (s_Errors.empty() ? "" : s_Errors[0]);
        const HostDefaultsValue* generation = HostUserDefaults::ValueForKey("generation");
        ASSERT_NE(generation, nullptr) << run;
        const HostDefaultsValue* payload = HostUserDefaults::ValueForKey("payload");
        if (generation->number > 0)
        {
            ASSERT_NE(payload, nullptr) << run;
            EXPECT_EQ(payload->text.size(), 1000u + static_cast<size_t>(generation->number) % 5000u) << "one whole state";
        }
    }
}
}
