/*
 * Checks when a transport waits for, cancels and destroys the connection it holds. Replacement
 * operations write each call with the connection's number to the shared s_Calls, and the cases
 * compare that log in order. The fixture clears the log and installs the operations before a
 * transport exists, and puts default ones back afterwards.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Bindings/TransportiPhone.h"

namespace
{
std::vector<std::string> s_Calls;

WebConnectionDelegate* FakeConnection(uintptr_t n)
{
    // The number becomes the pointer value and is never dereferenced; Named turns it back into
    // text.
    return reinterpret_cast<WebConnectionDelegate*>(n);
}

std::string Named(const char* what, WebConnectionDelegate* connection)
{
    return std::string(what) + " " + std::to_string(reinterpret_cast<uintptr_t>(connection));
}

class TransportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Calls.clear();
        WebConnectionOperations operations;
        operations.wait = [](WebConnectionDelegate* c) { s_Calls.push_back(Named("wait", c)); };
        operations.cancel = [](WebConnectionDelegate* c) { s_Calls.push_back(Named("cancel", c)); };
        operations.destroy = [](WebConnectionDelegate* c) { s_Calls.push_back(Named("destroy", c)); };
        SetWebConnectionOperations(operations);
    }
    void TearDown() override { SetWebConnectionOperations(WebConnectionOperations()); }
};

TEST_F(TransportTest, AbortWithoutAConnectionOnlySetsTheError)
{
    TransportiPhone transport;
    EXPECT_EQ(transport.GetErrorCode(), 0);
    transport.Abort();
    EXPECT_EQ(transport.GetErrorCode(), 17);
    // Without a connection, Abort sets error 17 but does not count as aborted.
    EXPECT_FALSE(transport.IsAborted());
    transport.WaitThenCancel();
    EXPECT_TRUE(s_Calls.empty());
}

TEST_F(TransportTest, AbortCancelsAndCompletionReleasesOnce)
{
    {
        TransportiPhone transport;
        transport.SetConnection(FakeConnection(7));
        transport.Abort();
        EXPECT_TRUE(transport.IsAborted());
        EXPECT_EQ(transport.GetErrorCode(), 17);
        transport.WaitThenCancel();
        transport.ReleaseConnection();
        EXPECT_EQ(transport.GetConnection(), nullptr);
    }
    // Abort gives the first cancel and WaitThenCancel the wait and the second one. The release
    // destroys the connection and clears it, so the destructor at the end of the inner scope adds
    // nothing.
    const std::vector<std::string> expected = {"cancel 7", "wait 7", "cancel 7", "destroy 7"};
    EXPECT_EQ(s_Calls, expected);
}

TEST_F(TransportTest, DestructionReleasesAConnectionStillHeld)
{
    {
        TransportiPhone transport;
        transport.SetConnection(FakeConnection(9));
    }
    const std::vector<std::string> expected = {"destroy 9"};
    EXPECT_EQ(s_Calls, expected);
}
} // namespace
