// Host names and name resolution of System.Net.Dns, on loopback and the machine's own interfaces only.
#include "Libraries/libcorvan/icalls/System/System.Net/HostResolution.h"
#include "Libraries/libcorvan/vm/ArrayClasses.h"
#include "Libraries/libcorvan/vm/Tests/ObjectTestRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace corvan::icalls
{
namespace
{
using System::Net::HostResolution;
using DnsTexts = std::vector<std::string>;

class DnsCallsTest : public vm::testing::ObjectRuntimeTest
{
protected:
    // Reads the array as string references. The array must not be null, so callers check
    // `resolved` first; an empty array gives an empty list.
    static DnsTexts TextsOf(ManagedArrayHeader* array)
    {
        DnsTexts texts;
        auto** slots = static_cast<ManagedStringHeader**>(vm::ArrayFirstElement(array));
        for (uint32_t i = 0; i < array->max_length; ++i)
            texts.push_back(vm::StringToUtf8(slots[i]));
        return texts;
    }

    // Result and output arguments of one lookup. The pointers start as null, so a test can see
    // that a failed lookup left them unset.
    struct Answer
    {
        bool resolved;
        ManagedStringHeader* canonicalName = nullptr;
        ManagedArrayHeader* aliases = nullptr;
        ManagedArrayHeader* addresses = nullptr;
    };

    static Answer ByName(const char* host)
    {
        Answer answer{};
        // A null host is passed on as a null string and not as an empty one, since the two get
        // different answers: the empty name stands for this machine, null fails.
        answer.resolved = HostResolution::GetHostByName(host != nullptr ? vm::NewStringFromUtf8(host) : nullptr,
                                                        &answer.canonicalName, &answer.aliases, &answer.addresses);
        return answer;
    }

    static Answer ByAddress(const char* address)
    {
        Answer answer{};
        answer.resolved = HostResolution::GetHostByAddress(vm::NewStringFromUtf8(address), &answer.canonicalName,
                                                           &answer.aliases, &answer.addresses);
        return answer;
    }

    static bool Contains(const DnsTexts& texts, const std::string& text)
    {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // The IPv4 addresses of the interfaces that are up, without loopback ones when anything else is up.
    static DnsTexts ExpectedInterfaceAddresses()
    {
        ifaddrs* list = nullptr;
        // The empty list makes the test that uses it stop at its ASSERT_FALSE.
        if (getifaddrs(&list) != 0)
            return {};
        DnsTexts all, loopback;
        bool otherUp = false;
        for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
        {
            if ((entry->ifa_flags & IFF_UP) == 0)
                continue;
            // Set before the address family is looked at, so an interface that is up with only an
            // IPv6 address also counts and keeps the loopback addresses out.
            if ((entry->ifa_flags & IFF_LOOPBACK) == 0)
                otherUp = true;
            if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET)
                continue;
            char text[INET_ADDRSTRLEN] = {};
            const in_addr address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
            inet_ntop(AF_INET, &address, text, sizeof(text));
            (reinterpret_cast<const uint8_t*>(&address)[0] == 127 ? loopback : all).push_back(text);
        }
        freeifaddrs(list);
        if (!otherUp)
            all.insert(all.end(), loopback.begin(), loopback.end());
        // Neither the system's list nor the resolver promises an order, so both sides are sorted
        // before they are compared.
        std::sort(all.begin(), all.end());
        return all;
    }
};

TEST_F(DnsCallsTest, HostNameIsTheMachines)
{
    char expected[256] = {};
    // One byte less than the buffer keeps the final zero, because gethostname need not terminate a
    // name it cuts short.
    ASSERT_EQ(gethostname(expected, sizeof(expected) - 1), 0);
    ManagedStringHeader* name = nullptr;
    ASSERT_TRUE(HostResolution::GetHostName(&name));
    EXPECT_EQ(vm::StringToUtf8(name), expected);
}

TEST_F(DnsCallsTest, LocalhostResolvesToLoopback)
{
    const Answer answer = ByName("localhost");
    ASSERT_TRUE(answer.resolved);
    EXPECT_EQ(vm::StringToUtf8(answer.canonicalName), "localhost");
    ASSERT_NE(answer.aliases, nullptr);
    EXPECT_EQ(answer.aliases->max_length, 0u);
    // No aliases still means a real string array of length 0, not null, so managed code can walk
    // it without a check.
    EXPECT_EQ(answer.aliases->object.klass, vm::GetVectorClass(Core().string_class));
    const DnsTexts addresses = TextsOf(answer.addresses);
    // Which loopback address comes back depends on the machine's configuration, so either family
    // will do.
    EXPECT_TRUE(Contains(addresses, "127.0.0.1") || Contains(addresses, "::1")) << addresses.size();

    const Answer numeric = ByName("127.0.0.1");
    ASSERT_TRUE(numeric.resolved);
    // A numeric name answers with exactly that address and no other.
    EXPECT_EQ(TextsOf(numeric.addresses), DnsTexts{"127.0.0.1"});
}

TEST_F(DnsCallsTest, OwnNameAndEmptyNameAnswerTheInterfaces)
{
    const DnsTexts expected = ExpectedInterfaceAddresses();
    // Without an address to expect, the comparisons below would prove nothing.
    ASSERT_FALSE(expected.empty());

    const Answer empty = ByName("");
    ASSERT_TRUE(empty.resolved);
    DnsTexts got = TextsOf(empty.addresses);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
    // The canonical name repeats the empty name that was asked for; the machine's own name is not
    // put in its place.
    EXPECT_EQ(vm::StringToUtf8(empty.canonicalName), "");

    char own[256] = {};
    ASSERT_EQ(gethostname(own, sizeof(own) - 1), 0);
    const Answer mine = ByName(own);
    if (mine.resolved) // the machine's own name may not resolve where it is not listed anywhere
    {
        got = TextsOf(mine.addresses);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
    }
}

TEST_F(DnsCallsTest, AddressesResolveThroughTheirNames)
{
    const Answer loopback = ByAddress("127.0.0.1");
    ASSERT_TRUE(loopback.resolved);
    const std::string name = vm::StringToUtf8(loopback.canonicalName);
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(Contains(TextsOf(loopback.addresses), "127.0.0.1"));
    EXPECT_EQ(loopback.aliases->max_length, 0u);

    const Answer loopback6 = ByAddress("::1");
    ASSERT_TRUE(loopback6.resolved);
    EXPECT_TRUE(Contains(TextsOf(loopback6.addresses), "::1"));

    // Text that is no address, no text at all, and a dotted address whose first part is above 255.
    // Each has to fail without being looked up as a name, and the outputs must stay null.
    for (const char* text : {"not an address", "", "256.1.1.1"})
    {
        const Answer bad = ByAddress(text);
        EXPECT_FALSE(bad.resolved) << text;
        EXPECT_EQ(bad.canonicalName, nullptr);
        EXPECT_EQ(bad.addresses, nullptr);
    }
    EXPECT_FALSE(ByName(nullptr).resolved);
}
} // namespace
} // namespace corvan::icalls
