/*
 * Tests NetConnection against a loopback listener. The tests show that messages travel
 * zero-terminated and that receive returns one message's length including its terminator, 0 when
 * none is complete yet, or -1 when the connection is lost. They cover framing across and within
 * segments, the length limit, a closed peer, a refused connect followed by reopen, host-name
 * lookup, and interrupting a connect from another thread.
 */
#include "net/netconnection.h"
#include "common/loopbacklistener.h"

#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Listener = LoopbackListener;

// receive until it reports something other than "nothing yet", or give up.
int receiveSoon(NetConnection& connection)
{
    // Up to 200 tries 5 ms apart give roughly a second before giving up with 0.
    for (int tries = 0; tries < 200; ++tries) {
        const int result = connection.receive();
        if (result != 0)
            return result;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}

struct Connected : ::testing::Test {
    void SetUp() override
    {
        // open is called first to set the port and address; connect then needs the listener's
        // accept to finish the handshake.
        ASSERT_EQ(connection.open(listener.port(), "127.0.0.1"), 1);
        ASSERT_EQ(connection.connect("127.0.0.1"), 1);
        listener.accept();
        EXPECT_EQ(connection.isConnected(), 1);
    }
    Listener listener;
    NetConnection connection;
};

}

TEST_F(Connected, TwoMessagesInOneSegmentComeOneAtATime)
{
    // Both messages arrive in one write; each receive takes one, returning 6 for five letters plus
    // the terminator. The third returns 0 and clears lastMessage.
    listener.write(std::string("HELLO\0WORLD\0", 12));
    EXPECT_EQ(receiveSoon(connection), 6);
    EXPECT_STREQ(connection.lastMessage(), "HELLO");
    EXPECT_EQ(connection.receive(), 6);
    EXPECT_STREQ(connection.lastMessage(), "WORLD");
    EXPECT_EQ(connection.receive(), 0);
    EXPECT_STREQ(connection.lastMessage(), "");
}

TEST_F(Connected, AMessageInTwoPiecesWaitsForItsTerminator)
{
    listener.write("ANG1");
    // The pause lets the unterminated bytes reach the socket, so the 0 shows the connection
    // waiting for the terminator, not for the data.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(connection.receive(), 0);
    EXPECT_STREQ(connection.lastMessage(), "");
    listener.write(std::string("35\0", 3));
    EXPECT_EQ(receiveSoon(connection), 7);
    EXPECT_STREQ(connection.lastMessage(), "ANG135");
}

TEST_F(Connected, KeepAliveAndLongestMessage)
{
    const std::string longest(NetConnection::maxMessageLength, 'x');
    listener.write(std::string("W\0", 2) + longest + std::string(1, '\0'));
    EXPECT_EQ(receiveSoon(connection), 2);
    EXPECT_STREQ(connection.lastMessage(), "W");
    // A message of exactly maxMessageLength characters still fits, and its result counts the
    // terminator as well.
    EXPECT_EQ(receiveSoon(connection), NetConnection::maxMessageLength + 1);
    EXPECT_EQ(std::string(connection.lastMessage()), longest);
}

TEST_F(Connected, UnterminatedFullPeekIsALostConnection)
{
    // One byte more than the longest message, with no terminator among them, is reported as a lost
    // connection rather than waited on.
    listener.write(std::string(NetConnection::maxMessageLength + 1, 'x'));
    EXPECT_EQ(receiveSoon(connection), -1);
}

TEST_F(Connected, PeerClosedIsLostForReceiveAndSend)
{
    // send counts the terminator: four letters give 5.
    EXPECT_EQ(connection.send("FIR0"), 5);
    EXPECT_EQ(listener.read(), std::string("FIR0\0", 5));
    listener.closePeer();
    EXPECT_EQ(receiveSoon(connection), -1);
    // The first send after the peer went may still be taken by the kernel; the peer's reset
    // makes the next ones fail.
    int result = 0;
    for (int tries = 0; tries < 50 && result != -1; ++tries) {
        result = connection.send("ANG10");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(result, -1);
}

TEST(NetConnection, RefusedConnectThenReopenKeepsTheAddress)
{
    int closedPort;
    {
        // The listener is destroyed at the end of the block, so its port is left with nothing
        // listening and the connect is refused.
        Listener gone;
        closedPort = gone.port();
    }
    NetConnection connection;
    ASSERT_EQ(connection.open(closedPort, "127.0.0.1"), 1);
    EXPECT_EQ(connection.connect("127.0.0.1"), -1);
    EXPECT_EQ(connection.isConnected(), 0);

    Listener listener;
    // reopen takes only a port and keeps the address given to open.
    ASSERT_EQ(connection.reopen(listener.port()), 1);
    EXPECT_STREQ(connection.serverAddress(), "127.0.0.1");
    EXPECT_EQ(connection.port(), listener.port());
    EXPECT_EQ(connection.connect(connection.serverAddress()), 1);
}

TEST(NetConnection, HostNamesAreResolvedAndNonsenseRefused)
{
    Listener listener;
    NetConnection connection;
    ASSERT_EQ(connection.open(listener.port(), "localhost"), 1);
    EXPECT_EQ(connection.connect("localhost"), 1);
    ASSERT_EQ(connection.reopen(listener.port()), 1);
    // After a failed lookup, the connection is unusable for both receive and send.
    EXPECT_EQ(connection.connect("no such host.invalid"), -1);
    EXPECT_EQ(connection.receive(), -1);
    EXPECT_EQ(connection.send("W"), -1);
}

TEST(NetConnection, InterruptStopsAConnectAtOnce)
{
    Listener listener;
    // Connects to this listener hang, so only the interrupt from the stopper thread can end
    // connect.
    listener.hangNewConnects();

    NetConnection connection;
    ASSERT_EQ(connection.open(listener.port(), "127.0.0.1"), 1);
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        connection.interruptConnect();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(connection.connect("127.0.0.1"), -1);
    stopper.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(NetConnection, InterruptStopsAConnectAtOnceEvenDuringANameLookup)
{
    // The name takes the test's resolver three seconds to give up on.
    NetConnection connection;
    // open succeeds with an unresolvable name, so the lookup happens inside connect.
    ASSERT_EQ(connection.open(8001, "relay.slow.invalid"), 1);
    // Atomics let the main thread read the connecting thread's result and progress without a data
    // race.
    std::atomic<int> result{0};
    std::atomic<bool> returned{false};
    std::thread connecting([&] {
        result = connection.connect("relay.slow.invalid");
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(returned.load()) << "the lookup is still under way";
    const auto start = std::chrono::steady_clock::now();
    connection.interruptConnect();
    connecting.join();
    // The interrupt must end the lookup well within the resolver's three seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(result.load(), -1);
}
