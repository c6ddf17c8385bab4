// The user-defaults file: typed values across a reopen, damaged files kept aside, and whole states
// only, whenever the writer dies.
#include <gtest/gtest.h>
#include <cmath>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "Platform/Host/HostKeepAside.h"
#include "Platform/Host/HostUserDefaults.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"

namespace
{
// Everything logged during a test lands here, whatever its type, so an empty list means that
// nothing was logged at all. It is a global because the callback is a plain function without
// access to the fixture.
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
        // The Preferences folder is not made here. The store creates it when it saves; a test that
        // puts a file there itself has to call mkdir first.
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
        // Read and written in binary, so that damaged bytes compare exactly.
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
    // Seven bytes with a quote, a backslash and a zero byte: the first two need escaping in JSON,
    // and the explicit length keeps the text from ending at the zero.
    HostUserDefaults::SetString("name", std::string("t\"e\\x\0t", 7));
    ASSERT_TRUE(HostUserDefaults::Synchronize());
    // Opening the path again replaces the values in memory with those of the file, so the checks
    // below see what was really saved.
    HostUserDefaults::Open(path);
    struct Case
    {
        const char* key;
        char code;
        double number;
    };
    // The type code follows the setter, and for integers the value: 12 fits 32 bits and is 'i',
    // 2^40 does not and is 'q'. 0.75 is exact as a float, so it can be compared with the double.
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
    // Removal shows at once in memory, with no save in between.
    HostUserDefaults::RemoveObjectForKey("level");
    EXPECT_EQ(HostUserDefaults::ValueForKey("level"), nullptr);
    EXPECT_TRUE(s_Errors.empty());
}

// One number entry beside a string: it reads as the correctly rounded value of its text when that is a value of its
// type; otherwise it alone is left out, with an error, and the file's other entries stay.
TEST_F(HostUserDefaultsTest, NumbersInTheFileReadExactlyOrAreLeftOutWhenOutsideTheirType)
{
    struct Case
    {
        const char* type;
        const char* text;
        bool kept;
    };
    // The cases sit at the edges of the types. 9007199254740993 is 2^53 + 1, which no double
    // holds, so as 'd' it rounds to the neighbour ending in 2 and is kept. 9223372036854775808 is
    // 2^63, one past the 64-bit maximum; as a double that maximum rounds to the very same number,
    // so a range check done in doubles could not tell them apart. Infinity and NaN are values of
    // the floating types but not of the integer ones.
    const Case cases[] = {
        {"d", "0.1", true},
        {"d", "8.41e21", true},
        {"d", "5.801671264117486e-308", true},
        {"d", "2.2250738585072011e-308", true},
        {"d", "1.7976931348623157e308", true},
        {"d", "4.9406564584124654e-324", true},
        {"d", "0.30000000000000004", true},
        {"d", "9007199254740993", true},
        {"d", "-0.0", true},
        {"d", "NaN", true},
        {"d", "-Infinity", true},
        {"f", "Infinity", true},
        {"f", "3.4028234663852886e38", true},
        {"f", "1e300", false},
        {"i", "-2147483648", true},
        {"i", "2147483648", false},
        {"i", "1e300", false},
        {"i", "2.5", false},
        {"i", "NaN", false},
        {"c", "127", true},
        {"c", "128", false},
        {"q", "-9223372036854775808", true},
        {"q", "9223372036854775808", false},
        {"q", "1e300", false},
        {"q", "-1e300", false},
        {"q", "-Infinity", false},
    };
    // The test writes the file itself before the store has saved anything, so the folder must
    // exist.
    mkdir((folder + "/Preferences").c_str(), 0755);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " " + c.text);
        Write(path, std::string("{\"n\": {\"type\": \"") + c.type + "\", \"value\": " + c.text + "}, \"keep\": {\"type\": \"string\", \"value\": \"k\"}}");
        s_Errors.clear();
        HostUserDefaults::Open(path);
        ASSERT_NE(HostUserDefaults::ValueForKey("keep"), nullptr);
        const HostDefaultsValue* n = HostUserDefaults::ValueForKey("n");
        if (!c.kept)
        {
            EXPECT_EQ(n, nullptr);
            ASSERT_EQ(s_Errors.size(), 1u);
            // The message has to quote the number as the file spelled it, not as it was read.
            EXPECT_NE(s_Errors[0].find("entry \"n\" holds " + std::string(c.text) + ", which is no value of its type"), std::string::npos) << s_Errors[0];
            // The list of errors is not cleared before this reopen: its size stays 1 only if the
            // saved file no longer holds the refused entry.
            EXPECT_TRUE(HostUserDefaults::Synchronize());
            HostUserDefaults::Open(path);
            EXPECT_EQ(HostUserDefaults::ValueForKey("n"), nullptr);
            EXPECT_NE(HostUserDefaults::ValueForKey("keep"), nullptr);
            EXPECT_EQ(s_Errors.size(), 1u) << "the written file holds no refused entry";
            continue;
        }
        ASSERT_TRUE(s_Errors.empty()) << s_Errors[0];
        ASSERT_NE(n, nullptr);
        // strtod gives the reference value. The bytes are compared and not the numbers, because
        // -0.0 == 0.0 would hide a lost sign; NaN equals nothing, itself included, and is tested
        // apart.
        const double expected = std::strtod(c.text, nullptr);
        const double read = n->number;
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(read)) << read;
        else
            EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << read << " for " << expected;
        // And again after a save: the text written reads back as the same value.
        EXPECT_TRUE(HostUserDefaults::Synchronize());
        HostUserDefaults::Open(path);
        // The second Open read the store anew, so the value is looked up again instead of going
        // through the earlier pointer.
        ASSERT_NE(HostUserDefaults::ValueForKey("n"), nullptr);
        const double again = HostUserDefaults::ValueForKey("n")->number;
        EXPECT_TRUE(std::isnan(expected) ? std::isnan(again) : std::memcmp(&again, &expected, sizeof again) == 0) << again;
    }
}

// Doubles and floats of every bit pattern, and the 64-bit integers at the ends of the type, across a save and a read.
TEST_F(HostUserDefaultsTest, EveryDoubleAndFloatReadsBackAsItWasSet)
{
    HostUserDefaults::Open(path);
    std::mt19937_64 random(120);
    std::vector<double> doubles;
    std::vector<float> floats;
    for (int i = 0; i < 3000; ++i)
    {
        // Random bits taken as a double reach infinities, NaNs and subnormal numbers too, which
        // random arithmetic would hardly give. memcpy is the defined way to reinterpret them.
        const uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        // Short decimal texts too, the values a game sets most.
        if (i % 3 == 0)
            d = static_cast<double>(static_cast<int64_t>(bits % 2000000) - 1000000) / 1000.0;
        // Bits 17 to 48 of the same draw; they stay raw also in the rounds where d was replaced by
        // a short decimal.
        const uint32_t floatBits = static_cast<uint32_t>(bits >> 17);
        float f;
        std::memcpy(&f, &floatBits, sizeof f);
        doubles.push_back(d);
        floats.push_back(f);
        HostUserDefaults::SetDouble("d" + std::to_string(i), d);
        HostUserDefaults::SetFloat("f" + std::to_string(i), f);
    }
    for (const double d : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(), -0.0, std::numeric_limits<double>::denorm_min()})
    {
        // The key uses the index the value has just got, so these five go on from d3000 to d3004
        // and the loop below finds them by position.
        doubles.push_back(d);
        HostUserDefaults::SetDouble("d" + std::to_string(doubles.size() - 1), d);
    }
    HostUserDefaults::SetInteger("max", std::numeric_limits<int64_t>::max());
    HostUserDefaults::SetInteger("min", std::numeric_limits<int64_t>::min());
    ASSERT_TRUE(HostUserDefaults::Synchronize());
    HostUserDefaults::Open(path);
    ASSERT_TRUE(s_Errors.empty()) << s_Errors[0];
    // Counts the values that changed, to stop before thousands of failures are printed. The count
    // runs on into the floats with a limit of 10, so they still get a turn after five bad doubles.
    int moved = 0;
    for (size_t i = 0; i < doubles.size() && moved < 5; ++i)
    {
        const HostDefaultsValue* v = HostUserDefaults::ValueForKey("d" + std::to_string(i));
        ASSERT_NE(v, nullptr) << i;
        const bool same = std::isnan(doubles[i]) ? std::isnan(v->number) : std::memcmp(&v->number, &doubles[i], sizeof(double)) == 0;
        moved += same ? 0 : 1;
        EXPECT_TRUE(same) << i << ": " << doubles[i] << " read as " << v->number;
    }
    for (size_t i = 0; i < floats.size() && moved < 10; ++i)
    {
        const HostDefaultsValue* v = HostUserDefaults::ValueForKey("f" + std::to_string(i));
        ASSERT_NE(v, nullptr) << i;
        // Widening a float to double is exact, so a plain comparison shows any changed digit.
        const double expected = floats[i];
        const bool same = std::isnan(expected) ? std::isnan(v->number) : v->number == expected;
        moved += same ? 0 : 1;
        EXPECT_TRUE(same) << i << ": " << expected << " read as " << v->number;
    }
    for (const char* key : {"max", "min"})
    {
        const HostDefaultsValue* v = HostUserDefaults::ValueForKey(key);
        ASSERT_NE(v, nullptr) << key;
        EXPECT_EQ(v->typeCode, 'q') << key;
        // The ends of the type are about 9.22e18 in size. This only shows that neither collapsed;
        // exactness is the matter of the integer test below.
        EXPECT_GT(std::fabs(v->number), 9.2e18) << key;
    }
}

// Integers are kept and written as integers: every one of the 64-bit range reads back exactly, the ones a double
// cannot hold (past 2^53) and the ends of the type included; files written before read the same way, an integer
// entry written as a whole number in another form still reads, and its text in the file is the integer's own.
TEST_F(HostUserDefaultsTest, IntegersAreExactOverTheWhole64BitRange)
{
    // 2^53 + 1 is the first positive integer a double cannot hold, and the maximum less one would
    // round up to 2^63. The INT32 ends are the last values that still get the code 'i'.
    const int64_t values[] = {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(), (int64_t(1) << 53) + 1, -((int64_t(1) << 53) + 1),
                              std::numeric_limits<int64_t>::max() - 1, int64_t(1) << 62, 1, 0, -1, INT32_MAX, INT32_MIN};
    HostUserDefaults::Open(path);
    for (size_t i = 0; i < std::size(values); ++i)
        HostUserDefaults::SetInteger("n" + std::to_string(i), values[i]);
    // Checked before saving as well, so that a loss in the setter can be told from one in the
    // file.
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(HostUserDefaults::ValueForKey("n" + std::to_string(i))->integer, values[i]) << "before the save: " << values[i];
    ASSERT_TRUE(HostUserDefaults::Synchronize());
    // Looks at the raw text: had the numbers gone through a double, they would end in 5808 and
    // 0992 instead of 5807 and 0993.
    EXPECT_NE(Read(path).find("9223372036854775807"), std::string::npos) << Read(path);
    EXPECT_NE(Read(path).find("9007199254740993"), std::string::npos) << Read(path);
    HostUserDefaults::Open(path);
    ASSERT_TRUE(s_Errors.empty()) << s_Errors[0];
    for (size_t i = 0; i < std::size(values); ++i)
    {
        const HostDefaultsValue* v = HostUserDefaults::ValueForKey("n" + std::to_string(i));
        ASSERT_NE(v, nullptr) << values[i];
        EXPECT_EQ(v->integer, values[i]);
        // The code is chosen by the value, not by the setter's 64-bit parameter: INT32_MAX is
        // still 'i', while 2^53 + 1 is 'q'.
        EXPECT_EQ(v->typeCode, values[i] >= INT32_MIN && values[i] <= INT32_MAX ? 'i' : 'q') << values[i];
    }
    struct Case
    {
        const char* type;
        const char* text;
        int64_t expected;
    };
    // "3.0" and "1e3" are whole numbers in another spelling. They are accepted as integers, and
    // after the save the file spells the second one 1000.
    const Case earlier[] = {
        {"q", "9007199254740993", (int64_t(1) << 53) + 1},
        {"q", "-9223372036854775807", -std::numeric_limits<int64_t>::max()},
        {"q", "4611686018427387903", (int64_t(1) << 62) - 1},
        {"i", "3.0", 3},
        {"i", "1e3", 1000},
        {"c", "-128", -128},
    };
    for (const Case& c : earlier)
    {
        Write(path, std::string("{\"n\": {\"type\": \"") + c.type + "\", \"value\": " + c.text + "}}");
        s_Errors.clear();
        HostUserDefaults::Open(path);
        ASSERT_TRUE(s_Errors.empty()) << c.text << ": " << s_Errors[0];
        const HostDefaultsValue* v = HostUserDefaults::ValueForKey("n");
        ASSERT_NE(v, nullptr) << c.text;
        EXPECT_EQ(v->integer, c.expected) << c.text;
        ASSERT_TRUE(HostUserDefaults::Synchronize());
        EXPECT_NE(Read(path).find(std::to_string(c.expected)), std::string::npos) << Read(path);
    }
}

TEST_F(HostUserDefaultsTest, DamagedFilesAreLoggedKeptAsideAndTheStoreStartsEmpty)
{
    HostUserDefaults::Open(path);
    for (int i = 0; i < 20; ++i)
        HostUserDefaults::SetString("key" + std::to_string(i), "value " + std::to_string(i));
    HostUserDefaults::SetFloat("f", 2.5f);
    ASSERT_TRUE(HostUserDefaults::Synchronize());
    // The intact bytes from which every round makes its damaged copy.
    const std::string good = Read(path);
    std::mt19937 random(46);
    int damaged = 0;
    for (int round = 0; round < 300; ++round)
    {
        // Even rounds cut the file to a shorter length, possibly to nothing; odd rounds flip a
        // single bit.
        std::string bytes = good;
        if (round % 2 == 0)
            bytes.resize(random() % bytes.size());
        else
            bytes[random() % bytes.size()] ^= static_cast<char>(1u << (random() % 8));
        Write(path, bytes);
        // The copy of the round before must go: otherwise stat would find it and take this round's
        // file for a refused one, and the new copy would need another name.
        unlink((path + ".corrupt").c_str());
        s_Errors.clear();
        HostUserDefaults::Open(path);
        struct stat st;
        const bool keptAside = stat((path + ".corrupt").c_str(), &st) == 0;
        if (keptAside)
        {
            ++damaged;
            // The copy must hold the damaged bytes unchanged, and nothing half read from them may
            // stay in the store.
            EXPECT_EQ(Read(path + ".corrupt"), bytes);
            EXPECT_TRUE(HostUserDefaults::Keys().empty());
            ASSERT_EQ(s_Errors.size(), 1u);
            EXPECT_NE(s_Errors[0].find("kept as " + path + ".corrupt"), std::string::npos) << s_Errors[0];
        }
        else
            EXPECT_TRUE(s_Errors.empty()) << "a file that still parses is read as it is";
    }
    // Keeps the test from passing without meeting damage. Only 150 rounds cut the file, so more
    // than 200 needs at least 51 of the bit flips to be noticed too; a flip inside a string's text
    // can leave valid JSON.
    EXPECT_GT(damaged, 200);
}

TEST_F(HostUserDefaultsTest, AFailedWriteIsLoggedAndTheValuesStay)
{
    mkdir((folder + "/Preferences").c_str(), 0755);
    // A plain file where the path needs a folder makes reading and writing fail whatever the
    // user's rights are, so the test does not depend on permissions.
    Write(folder + "/Preferences/blocked", "a file where a folder is needed");
    HostUserDefaults::Open(folder + "/Preferences/blocked/com.velmo.test.json");
    s_Errors.clear();  // the file cannot be read either: that is logged too
    HostUserDefaults::SetInteger("level", 3);
    EXPECT_FALSE(HostUserDefaults::Synchronize());
    ASSERT_EQ(s_Errors.size(), 1u);
    EXPECT_NE(s_Errors[0].find("Preferences: cannot write"), std::string::npos) << s_Errors[0];
    // The failed save takes nothing from memory: the value is still there for a later attempt.
    ASSERT_NE(HostUserDefaults::ValueForKey("level"), nullptr);
}

// A damaged file that cannot be kept aside (every name beside it is taken) is never written over.
TEST_F(HostUserDefaultsTest, ADamagedFileThatCannotBeKeptAsideIsNotWrittenOver)
{
    mkdir((folder + "/Preferences").c_str(), 0755);
    // JSON cut off inside a key, which no reading can complete.
    Write(path, "{\"level\": {\"type\": \"i\", \"val");
    // The naming scheme of the copies: number 0 is plain ".corrupt", number 7 is ".corrupt.7".
    const auto asideName = [&](unsigned copy) { return path + ".corrupt" + (copy == 0 ? std::string() : "." + std::to_string(copy)); };
    // Takes every name up to the limit, so that no free one is left to move the damaged file to.
    for (unsigned copy = 0; copy < host_files::kMostKeptAsideCopies; ++copy)
        Write(asideName(copy), "x");
    unlink(asideName(7).c_str());
    mkdir(asideName(7).c_str(), 0755);  // a folder in a name's place is a taken name too
    s_Errors.clear();
    HostUserDefaults::Open(path);
    ASSERT_EQ(s_Errors.size(), 1u);
    EXPECT_NE(s_Errors[0].find("could not be kept aside"), std::string::npos) << s_Errors[0];
    EXPECT_TRUE(HostUserDefaults::Keys().empty());
    HostUserDefaults::SetInteger("level", 4);
    // The store has to remember that the file on disk was not kept aside: a save now would destroy
    // the only copy, so it fails and logs, although the folder itself can be written.
    EXPECT_FALSE(HostUserDefaults::Synchronize());
    ASSERT_EQ(s_Errors.size(), 2u);
    EXPECT_NE(s_Errors[1].find("Preferences: cannot write"), std::string::npos) << s_Errors[1];
    EXPECT_EQ(Read(path), "{\"level\": {\"type\": \"i\", \"val") << "the damaged bytes stay for a person to look at";
    // Frees one name. It must be among those the store tries, so a limit of 999 or less in
    // host_files::kMostKeptAsideCopies would break the rest of this test.
    unlink(asideName(999).c_str());

    HostUserDefaults::Open(path);  // a name is free again: kept aside, and writing works
    HostUserDefaults::SetInteger("level", 4);
    EXPECT_TRUE(HostUserDefaults::Synchronize());
    EXPECT_EQ(Read(asideName(999)), "{\"level\": {\"type\": \"i\", \"val");
    EXPECT_EQ(Read(path + ".corrupt"), "x") << "an earlier copy is never written over";
}

// An earlier damaged copy may hold the only trace of the player's progress: each damage keeps its own copy.
TEST_F(HostUserDefaultsTest, EachDamagedFileIsKeptUnderItsOwnName)
{
    mkdir((folder + "/Preferences").c_str(), 0755);
    // Three kinds of damage: JSON cut short, bytes that are no JSON, and valid JSON whose
    // outermost value is a list and not an object.
    const std::string damages[] = {"{\"level\": {\"type\": \"i\", \"val", "\x01\x02", "[1, 2]"};
    for (size_t round = 0; round < std::size(damages); ++round)
    {
        Write(path, damages[round]);
        s_Errors.clear();
        HostUserDefaults::Open(path);
        // The first round expects ".corrupt", the next ones ".corrupt.1" and ".corrupt.2".
        const std::string kept = path + ".corrupt" + (round == 0 ? std::string() : "." + std::to_string(round));
        ASSERT_EQ(s_Errors.size(), 1u);
        // The comma behind the name matters: without it ".corrupt" would also match a message
        // about ".corrupt.1".
        EXPECT_NE(s_Errors[0].find("kept as " + kept + ","), std::string::npos) << s_Errors[0];
        // A new value is saved after each damage, which shows that the path can be written again
        // once the damaged file has moved away.
        HostUserDefaults::SetInteger("level", static_cast<int64_t>(round));
        EXPECT_TRUE(HostUserDefaults::Synchronize());
    }
    // Compared only after the last round, so a later copy written over an earlier one would show.
    for (size_t round = 0; round < std::size(damages); ++round)
        EXPECT_EQ(Read(path + ".corrupt" + (round == 0 ? std::string() : "." + std::to_string(round))), damages[round]);
}

TEST_F(HostUserDefaultsTest, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewWholeState)
{
    HostUserDefaults::Open(path);
    // Saved before the first fork, so that a child killed ahead of its first save still leaves a
    // whole state: generation 0 without a payload.
    HostUserDefaults::SetInteger("generation", 0);
    ASSERT_TRUE(HostUserDefaults::Synchronize());
    std::mt19937 random(7);
    for (int run = 0; run < 12; ++run)
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // The child stays in this loop until it is killed, so it does not return into the test
            // framework, where it would run the remaining tests a second time.
            HostUserDefaults::Open(path);
            for (int g = 1;; ++g)
            {
                HostUserDefaults::SetInteger("generation", g);
                // The length is derived from the generation, so the two entries vouch for each
                // other: generation 1 goes with 1001 characters, generation 5003 with 1003. A file
                // mixing two saves would not match.
                HostUserDefaults::SetString("payload", std::string(static_cast<size_t>(1000 + g % 5000), 'x'));
                HostUserDefaults::Synchronize();
            }
        }
        // Waits between 2 and 22 milliseconds, so that the kill hits the child at a different
        // point of its work in each run.
        usleep(static_cast<useconds_t>(2000 + random() % 20000));
        // SIGKILL cannot be caught, so the child gets no chance to tidy up. waitpid then makes
        // sure that it is gone before the parent opens the file.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        s_Errors.clear();
        HostUserDefaults::Open(path);
        EXPECT_TRUE(s_Errors.empty()) << "run " << run << ": " << (s_Errors.empty() ? "" : s_Errors[0]);
        const HostDefaultsValue* generation = HostUserDefaults::ValueForKey("generation");
        ASSERT_NE(generation, nullptr) << run;
        const HostDefaultsValue* payload = HostUserDefaults::ValueForKey("payload");
        // Generation 0 was saved without a payload, so the pair can be compared only from 1 on.
        // Later runs start from the file the run before left behind.
        if (generation->number > 0)
        {
            ASSERT_NE(payload, nullptr) << run;
            EXPECT_EQ(payload->text.size(), 1000u + static_cast<size_t>(generation->number) % 5000u) << "one whole state";
        }
    }
}
}
