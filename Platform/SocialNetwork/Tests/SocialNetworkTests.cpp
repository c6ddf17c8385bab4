// The social network stand-in: the initialised flag and its answer on the next delivery, the outcome the host sets,
// and activations appended as JSON lines.
#include "Platform/SocialNetwork/SocialNetwork.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace
{
TEST(SocialNetwork, InitAnswersNextFrameWithTheHostsOutcomeAndActivationsAreRecorded)
{
    char pattern[] = "/tmp/velmo-social-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    // The second round starts from a flag the first one left set, so it also shows that Configure
    // clears it.
    for (const bool succeeds : {true, false})
    {
        social_network::Configure({succeeds, folder + "/Caches"});
        int answers = 0;
        social_network::Init([&] { ++answers; });
        // Neither the flag nor the callback may change inside Init; both wait for the delivery.
        EXPECT_FALSE(social_network::IsInitialized());
        EXPECT_EQ(answers, 0);
        social_network::DeliverAnswers();
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(social_network::IsInitialized(), succeeds);
        social_network::DeliverAnswers();
        EXPECT_EQ(answers, 1) << "answered once";
    }
    // Configuring again starts the count over, so the lines below begin at 1. Two calls giving two
    // lines show that the file is appended to and not rewritten.
    social_network::Configure({true, folder + "/Caches"});
    EXPECT_TRUE(social_network::ActivateApp());
    EXPECT_TRUE(social_network::ActivateApp());
    std::ifstream in(folder + "/Caches/SocialNetwork/activations.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"{\"activated\": 1}", "{\"activated\": 2}"}));
    // With no caches folder there is no file to write, and the call has to report that.
    social_network::Configure({true, ""});
    EXPECT_FALSE(social_network::ActivateApp()) << "nowhere to record it";
    social_network::Configure({});
    std::system(("rm -rf " + folder).c_str());
}
} // namespace
