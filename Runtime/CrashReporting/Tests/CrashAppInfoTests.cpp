/*
 * Checks the record appended to a live crash report by decoding its bytes with a small protobuf
 * reader. The fixture installs the app info for a file of its own; CrashAndRead then writes a
 * two-byte report, calls the append callback and returns the fields of the appended record, and
 * Nested opens one submessage of it. The installed state outlives a single test, so TearDown
 * resets it.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>
#include "Runtime/CrashReporting/CrashAppInfo.h"
#include "Runtime/CrashReporting/ExceptionReportIdentity.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"

#if defined(VELMO_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

namespace
{
// A protobuf reader of its own, so the test does not share the writer's idea of the format.
struct Field
{
    uint32_t number;
    int wireType;
    // Wire type 0 fills this and wire type 2 fills the bytes; the member not used keeps its empty
    // value.
    uint64_t varint;
    std::string bytes;
};

bool ReadVarint(const std::string& data, size_t& at, uint64_t& value)
{
    value = 0;
    // Ends at the end of the data or after ten bytes, so a truncated or endless varint answers
    // false. AC 02 reads as 0x2C + (2 << 7) = 300.
    for (int shift = 0; at < data.size() && shift < 64; shift += 7)
    {
        const uint8_t byte = static_cast<uint8_t>(data[at++]);
        value |= uint64_t(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            return true;
    }
    return false;
}

// Empty with `ok` false when the bytes are not a whole message.
std::vector<Field> Parse(const std::string& data, bool& ok)
{
    std::vector<Field> fields;
    size_t at = 0;
    ok = true;
    while (at < data.size())
    {
        uint64_t key = 0;
        Field field{};
        if (!ReadVarint(data, at, key))
            return ok = false, fields;
        field.number = static_cast<uint32_t>(key >> 3);
        field.wireType = static_cast<int>(key & 7);
        if (field.wireType == 0)
        {
            if (!ReadVarint(data, at, field.varint))
                return ok = false, fields;
        }
        else if (field.wireType == 2)
        {
            uint64_t length = 0;
            // The length is compared with the bytes that remain; adding it to the position instead
            // could wrap around for a huge value.
            if (!ReadVarint(data, at, length) || length > data.size() - at)
                return ok = false, fields;
            field.bytes = data.substr(at, length);
            at += length;
        }
        else
            return ok = false, fields;
        fields.push_back(field);
    }
    return fields;
}

std::vector<Field> ParseOk(const std::string& data)
{
    bool ok = false;
    std::vector<Field> fields = Parse(data, ok);
    // An EXPECT, because the fatal ASSERT form cannot be used in a function that returns a value.
    EXPECT_TRUE(ok);
    return fields;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void SessionIdentity(ExceptionReportIdentity& identity)
{
    identity.buildGuid = "00112233445566778899aabbccddeeff";
    identity.cloudUserId = "user-9";
    identity.deviceId = "device-3";
}

class CrashAppInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One file per process: ctest runs the cases of this executable as processes side by side.
        m_Path = ::testing::TempDir() + "crash-app-info-live-" + std::to_string(getpid()) + ".plcrash";
        const CrashAppInfoBundle bundle = {"com.example.hex", "Hex", "1.2", "cloud-5", "120", "Linux 6.1", "x86_64", ""};
        ASSERT_TRUE(InstallCrashAppInfo(m_Path.c_str(), bundle));
    }
    void TearDown() override
    {
        // A second install is refused, so without this reset the next SetUp would fail when
        // several cases run in one process.
        ResetCrashAppInfo();
        SetExceptionReportIdentityReader(nullptr);
        unlink(m_Path.c_str());
    }

    // A live report as the capture library leaves it (its own field 1), then the appended record.
    std::vector<Field> CrashAndRead()
    {
        // The two bytes are field 1 as a varint with value 11. The unnamed stream closes at the
        // end of this statement, so they are in the file before the record is appended.
        std::ofstream(m_Path, std::ios::binary | std::ios::trunc) << std::string("\x08\x0b", 2);
        AppendCrashAppInfo(nullptr);
        const std::string file = ReadAll(m_Path);
        // The key of field 1000 with wire type 2: 1000 << 3 | 2 is 8002, whose low seven bits 0x42
        // become C2 with the continuation bit, followed by 8002 >> 7 = 0x3E.
        EXPECT_EQ(file.substr(2, 2), "\xC2\x3E");
        size_t at = 4;
        uint64_t length = 0;
        EXPECT_TRUE(ReadVarint(file, at, length));
        EXPECT_EQ(length, file.size() - at) << "the length covers exactly the bytes that follow";
        const std::vector<Field> top = ParseOk(file);
        EXPECT_EQ(top.size(), 2u);
        // The failed expectations above do not leave the function, so this keeps top[1] from being
        // read when it is not there.
        if (top.size() != 2 || top[1].number != 1000 || top[1].wireType != 2)
            return {};
        return ParseOk(top[1].bytes);
    }
    std::string m_Path;
};

std::vector<Field> Nested(const std::vector<Field>& record, uint32_t number)
{
    // The first field with the number wins. A missing field and an empty submessage both give an
    // empty vector.
    for (const Field& field : record)
        if (field.number == number)
            return ParseOk(field.bytes);
    return {};
}

TEST_F(CrashAppInfoTest, BeforeASessionTheRecordHoldsTheBundleAndEmptySessionTexts)
{
    const std::vector<Field> record = CrashAndRead();
    ASSERT_EQ(record.size(), 3u);
    EXPECT_EQ(record[0].number, 1u);
    EXPECT_EQ(record[1].number, 2u);
    EXPECT_EQ(record[2].number, 4u) << "no managed exception, no field 3";
    const std::vector<Field> app = Nested(record, 1);
    // The numbers skip 11, so app[0] to app[9] are fields 1 to 10 and app[10] is field 12.
    const uint32_t order[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12};
    ASSERT_EQ(app.size(), 11u);
    for (size_t i = 0; i < 11; ++i)
        EXPECT_EQ(app[i].number, order[i]);
    EXPECT_EQ(app[0].bytes, "com.example.hex");
    EXPECT_EQ(app[3].bytes, "cloud-5");
    EXPECT_EQ(app[5].bytes, "");
    EXPECT_EQ(app[6].wireType, 0);
    EXPECT_EQ(app[6].varint, 0u);
    EXPECT_EQ(app[7].wireType, 2) << "an empty device id is still written";
    EXPECT_EQ(app[7].bytes, "");
    EXPECT_EQ(app[8].bytes, "");
    EXPECT_EQ(app[9].bytes, "u2017.1.1f1");
    EXPECT_EQ(app[10].wireType, 0);
    EXPECT_EQ(app[10].varint, 8u);
    // The same version stands here without the "u" that the app part puts in front of it.
    EXPECT_EQ(Nested(record, 2)[0].bytes, "2017.1.1f1");
    const std::vector<Field> device = Nested(record, 4);
    ASSERT_EQ(device.size(), 4u);
    EXPECT_EQ(device[0].bytes, "Linux 6.1");
    EXPECT_EQ(device[2].bytes, "UNKNOWN");
    EXPECT_EQ(device[3].bytes, "Unknown");
}

TEST_F(CrashAppInfoTest, ASessionAManagedExceptionAndTheRendererReachTheRecord)
{
    SetExceptionReportIdentityReader(&SessionIdentity);
    // The session id does not fit in 32 bits, so cutting it short anywhere on the way would show
    // in app[6].
    GetEngineCallbacks().playerSessionStateChanged.Invoke(1, 77000000000ull, 0.0f);
    RecordManagedCrashInfo("NullReferenceException", nullptr, "at Board.Rotate()");
    UpdateCrashAppInfoRenderer("Mesa Intel");
    const std::vector<Field> record = CrashAndRead();
    ASSERT_EQ(record.size(), 4u);
    EXPECT_EQ(record[2].number, 3u);
    const std::vector<Field> app = Nested(record, 1);
    ASSERT_EQ(app.size(), 11u);
    EXPECT_EQ(app[5].bytes, "00112233445566778899aabbccddeeff");
    EXPECT_EQ(app[6].varint, 77000000000ull);
    EXPECT_EQ(app[7].bytes, "device-3");
    EXPECT_EQ(app[8].bytes, "user-9");
    const std::vector<Field> managed = Nested(record, 3);
    ASSERT_EQ(managed.size(), 3u);
    EXPECT_EQ(managed[0].bytes, "NullReferenceException");
    // The null passed as the second argument is written as an empty text, so the field is present
    // and the stack trace stays third.
    EXPECT_EQ(managed[1].bytes, "");
    EXPECT_EQ(managed[2].bytes, "at Board.Rotate()");
    EXPECT_EQ(Nested(record, 4)[3].bytes, "Mesa Intel");
}

TEST_F(CrashAppInfoTest, MeasuringWritesNothingAndCountsWhatWritingWrites)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const int measured = WriteCrashAppInfoMessage(-1);
    // Nothing reads the pipe until this returns, so the whole message has to fit in the pipe's
    // buffer.
    const int written = WriteCrashAppInfoMessage(pipeEnds[1]);
    // Closing the write end lets the last read return 0; with it open the loop below would block.
    close(pipeEnds[1]);
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof(buffer))) > 0;)
        bytes.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    EXPECT_EQ(measured, written);
    EXPECT_EQ(static_cast<size_t>(written), bytes.size());
}

TEST_F(CrashAppInfoTest, ASecondInstallIsRefusedAndAMissingLiveReportIsLeftAlone)
{
    const CrashAppInfoBundle other = {"x", "", "", "", "", "", "", ""};
    // SetUp has already installed the app info, so this call is the second one.
    EXPECT_FALSE(InstallCrashAppInfo("/elsewhere", other));
    unlink(m_Path.c_str());
    AppendCrashAppInfo(nullptr);
    EXPECT_NE(access(m_Path.c_str(), F_OK), 0) << "the callback never creates a report";
}

// The texts a crash may read are never freed, but the ones they replace stay reachable: the leak checker of sanitizer
// builds found each replaced renderer name lost, and failed the player at exit.
TEST_F(CrashAppInfoTest, ReplacedTextsStayReachableAndTheRecordReadsTheLastOne)
{
    for (const char* renderer : {"first", "second", "Mesa llvmpipe"})
        UpdateCrashAppInfoRenderer(renderer);
    const std::vector<Field> record = CrashAndRead();
    // Renderer updates alone add no managed exception, so the record keeps its three parts.
    ASSERT_EQ(record.size(), 3u);
    EXPECT_EQ(Nested(record, 4)[3].bytes, "Mesa llvmpipe");
#if defined(VELMO_ADDRESS_SANITIZER)
    // Checks for leaks in mid-test without ending the process; 0 means that none were found.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}
} // namespace
