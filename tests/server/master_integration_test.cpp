// skymaster as the lobby and the relays meet it: over HTTP on a loopback port.
#include "common/loopbacklistener.h"
#include "common/runningprogram.h"
#include "common/testenv.h"
#include "server/master/master.h"
#include "server/master_lobbyrecords.h"
#include "server/relayclient.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <thread>

#ifdef SKYMASTER_EXE

namespace {

using Params = httplib::Params;

// One skymaster on a port the system picked, stopped (and checked to stop cleanly) at the end.
class RunningMaster {
public:
    explicit RunningMaster(std::vector<std::string> args = {})
    {
        args.insert(args.begin(), {"--port", "0", "--bind", "127.0.0.1"});
        program = std::make_unique<RunningProgram>(SKYMASTER_EXE, args);
        port = program->waitForPort();
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
    }
    // A nonzero exit fails the test, with the program's error output attached.
    ~RunningMaster() { EXPECT_EQ(program->stop(), 0) << program->errors(); }

    std::vector<std::string> list(const std::string& path = "/servers?version=AAZZ102A")
    {
        const httplib::Result got = client->Get(path);
        // A failed request records a failure and returns an empty list, so a caller checking sizes
        // fails as well.
        if (!got || got->status != 200) {
            ADD_FAILURE() << "GET " << path << " failed";
            return {};
        }
        // The body must split into whole items of 309 bytes each, as the lobby reads them.
        EXPECT_EQ(got->body.size() % 309, 0u);
        return itemsAsLobbyReads(got->body);
    }
    int announce(const Params& fields)
    {
        const httplib::Result got = client->Post("/announce", fields);
        // -1 stands for no HTTP reply at all, which no real status can be.
        return got ? got->status : -1;
    }

    std::unique_ptr<RunningProgram> program;
    int port = 0;
    std::unique_ptr<httplib::Client> client;
};

// Counts are passed as text, so tests can also send values that are not numbers.
Params relayFields(const std::string& name, const std::string& host, const std::string& port,
                   const std::string& users = "0", const std::string& games = "0")
{
    return {{"name", name}, {"host", host}, {"port", port}, {"users", users}, {"games", games}};
}

bool holds(const std::string& item, const std::string& text)
{
    return item.find(text) != std::string::npos;
}

// A place that is bound but does not listen: a connection there is refused at once.
class DeadPlace {
public:
    // The socket is bound to a port on the loopback address but listen is never called.
    // getsockname then reads back the port the system picked. handle is set by its member
    // initialiser before this body runs.
    DeadPlace()
    {
        sockaddr_in address = loopbackAddress(0);
        ::bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length);
        port = std::to_string(ntohs(address.sin_port));
    }
    ~DeadPlace() { ::close(handle); }
    int handle = ::socket(AF_INET, SOCK_STREAM, 0);
    std::string port;
};

// Only what answers the challenge at the announced place is listed, in its own words: an
// announcement names neither a relay nor its counts, and cannot rename a fixed entry.
TEST(MasterIntegration, ListsFixedEntriesThenAnnouncedRelays)
{
    // First is announced with a false name and counts, Second without a host, and Ours is a fixed
    // entry that gets announced under another name.
    Relay first({"--name", "First & best"});
    Relay second({"--name", "Second"});
    Relay ours({"--name", "Ours"});
    ScratchDir dir;
    // Each line of the servers file is host:port and then a name; a line starting with '#' is a
    // comment. The second entry points at Ours.
    writeWholeFile(dir.file("servers.cfg"), "# fixed\nfixed.example.org:8001 Fixed relay\n127.0.0.1:"
                                                + std::to_string(ours.port) + " Our relay\n");
    RunningMaster master({"--servers", dir.file("servers.cfg")});
    ASSERT_NE(master.port, 0) << master.program->errors();

    auto user = first.lobbyUser("Ann");
    // Once Ann shows in the lobby, the relay reports one user when the master checks it.
    EXPECT_TRUE(user->waitFor("/PL1 Ann"));
    // The claimed name and counts are accepted, yet the list shows the relay's own "First & best"
    // and "1 users, 0 games".
    EXPECT_EQ(master.announce(relayFields("Claimed", "127.0.0.1", std::to_string(first.port), "99", "9")), 200);
    // No host: the address the announcement came from.
    const httplib::Result reply = master.client->Post(
        "/announce", "name=Second+again&host=&port=" + std::to_string(second.port) + "&users=9&games=4",
        "application/x-www-form-urlencoded");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, "OK\n");
    EXPECT_EQ(master.announce(relayFields("Hijacked", "127.0.0.1", std::to_string(ours.port), "7")), 200);
    DeadPlace dead;
    // Nothing accepts at the dead place, so the first try gets 403. The second, moments later, is
    // refused with 429 before any connection is tried.
    EXPECT_EQ(master.announce(relayFields("Nobody", "127.0.0.1", dead.port)), 403);
    EXPECT_EQ(master.announce(relayFields("Nobody", "127.0.0.1", dead.port)), 429) << "asked moments ago";
    EXPECT_TRUE(master.program->waitForError("127.0.0.1:" + dead.port + " not listed: cannot connect"));

    const std::vector<std::string> items = master.list();
    // Four items: the two fixed entries in file order, then the announced relays in the order they
    // came.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_TRUE(holds(items[0], ">Fixed relay<"));
    EXPECT_TRUE(holds(items[0], "<A href=\"fixed.example.org:8001\">"));
    EXPECT_TRUE(holds(items[1], ">Our relay<")) << items[1];
    EXPECT_TRUE(holds(items[1], "0 users, 0 games")) << items[1];
    // The '&' in the relay's own name is escaped as &amp; in the list.
    EXPECT_TRUE(holds(items[2], ">First &amp; best<")) << items[2];
    EXPECT_TRUE(holds(items[2], "1 users, 0 games")) << items[2];
    EXPECT_TRUE(holds(items[2], "<A href=\"127.0.0.1:" + std::to_string(first.port) + "\">"));
    EXPECT_TRUE(holds(items[3], ">Second<")) << items[3];
    EXPECT_TRUE(holds(items[3], "<A href=\"127.0.0.1:" + std::to_string(second.port) + "\">"));

    // An older version and no version both get a single "newer release" item.
    for (const std::string path : {"/servers?version=AAZZ101A", "/servers"}) {
        const std::vector<std::string> other = master.list(path);
        ASSERT_EQ(other.size(), 1u) << path;
        EXPECT_TRUE(holds(other[0], "newer release")) << other[0];
    }
}

// Something at the place that does not echo the challenge it was sent, a guess included, is
// not listed.
TEST(MasterIntegration, AnAnswerWithoutTheChallengeIsNotListed)
{
    RunningMaster master;
    ASSERT_NE(master.port, 0);
    LoopbackListener impostor;
    std::string challenge;
    // The impostor accepts the master's connection, keeps the challenge it is sent and answers
    // with a made-up reply.
    std::thread answering([&] {
        if (!impostor.accept())
            return;
        challenge = impostor.read();
        impostor.writeMessages({"MCR0123456789abcdef0123456789abcdef 5 5 Impostor"});
    });
    // The announcement is answered only after the master has tried the challenge, so the thread is
    // joined after it.
    EXPECT_EQ(master.announce(relayFields("Impostor", "127.0.0.1", std::to_string(impostor.port()))), 403);
    answering.join();
    // "MCH", 32 characters and a newline: 36 bytes.
    EXPECT_EQ(challenge.size(), 3u + 32u + 1u) << challenge;
    EXPECT_EQ(challenge.rfind("MCH", 0), 0u) << challenge;
    EXPECT_TRUE(master.program->waitForError("did not echo the challenge"));
    // An empty list still holds one item, the "No servers" message.
    EXPECT_TRUE(holds(master.list()[0], "No servers are running right now."));
}

// A relay started with --master is listed by the master it announces itself to.
TEST(MasterIntegration, ARelayAnnouncesItselfAndAnswersTheChallenge)
{
    RunningMaster master;
    ASSERT_NE(master.port, 0);
    // The relay announces itself on its own; the loop waits up to 100 tries of 50 ms, five
    // seconds.
    Relay relay({"--master", "http://127.0.0.1:" + std::to_string(master.port), "--name", "Self-made"});
    std::vector<std::string> items;
    for (int tries = 0; tries < 100; ++tries) {
        items = master.list();
        if (!items.empty() && holds(items[0], "Self-made"))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(holds(items[0], ">Self-made<")) << items[0];
    // The relay logged no failure to announce.
    EXPECT_EQ(relay.program->errors().find("cannot announce"), std::string::npos) << relay.program->errors();
}

// Announcing many places makes the master connect to a few at most: one address gets a
// few challenges a minute, and everybody together a few a second.
TEST(MasterIntegration, ChallengesAreFew)
{
    RunningMaster master;
    ASSERT_NE(master.port, 0);
    // Each announcement gets 403 if the master tried to connect, or 429 or 503 if it was refused
    // without a try.
    std::vector<std::unique_ptr<DeadPlace>> places(30);
    int asked = 0;
    int refused = 0;
    for (auto& place : places) {
        place = std::make_unique<DeadPlace>();
        const int status = master.announce(relayFields("x", "127.0.0.1", place->port));
        asked += status == 403 ? 1 : 0;
        refused += status == 429 || status == 503 ? 1 : 0;
    }
    EXPECT_GE(asked, 1);
    // No more than twice maxRelaysPerSource places were actually tried.
    EXPECT_LE(asked, 2 * maxRelaysPerSource);
    // Every announcement got one of those statuses.
    EXPECT_EQ(asked + refused, 30);
}

TEST(MasterIntegration, RefusesBadRequestsAndGoesOn)
{
    RunningMaster master;
    ASSERT_NE(master.port, 0);
    // Refused in turn: no fields, no games, an empty name, a 257-character name, a host holding
    // quotes and markup, an IPv6 host and a 129-character host. Then ports 0, 65536 and "80 ",
    // users -1, games 1000001 and users "zero".
    const Params bad[] = {
        {},
        {{"name", "x"}, {"host", ""}, {"port", "8001"}, {"users", "0"}},
        relayFields("", "", "8001"),
        relayFields(std::string(257, 'n'), "", "8001"),
        relayFields("x", "evil\"><A href=\"x", "8001"),
        relayFields("x", "::1", "8001"),
        relayFields("x", std::string(129, 'h'), "8001"),
        relayFields("x", "", "0"),
        relayFields("x", "", "65536"),
        relayFields("x", "", "80 "),
        relayFields("x", "", "8001", "-1"),
        relayFields("x", "", "8001", "0", "1000001"),
        relayFields("x", "", "8001", "zero"),
    };
    for (const Params& fields : bad)
        EXPECT_EQ(master.announce(fields), 400) << (fields.empty() ? "" : fields.begin()->second);
    Params twice = relayFields("x", "", "8001");
    // httplib::Params is a multimap, so emplace adds a second "port" field instead of replacing
    // the first.
    twice.emplace("port", "8002");
    EXPECT_EQ(master.announce(twice), 400);

    // A body of more than 8000 bytes gets 413 rather than being read.
    const httplib::Result huge = master.client->Post(
        "/announce", "name=" + std::string(8000, 'n') + "&host=&port=1&users=0&games=0",
        "application/x-www-form-urlencoded");
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->status, 413);
    // Only a GET of /servers lists, so GET of /announce is 404 as well.
    for (const char* path : {"/", "/announce", "/servers/x", "/nothing"}) {
        const httplib::Result got = master.client->Get(path);
        ASSERT_TRUE(got) << path;
        EXPECT_EQ(got->status, 404) << path;
    }

    // None of the bad requests added an entry.
    const std::vector<std::string> items = master.list();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(holds(items[0], "No servers are running right now.")) << items[0];

    // One address lists a few relays at most.
    std::vector<std::unique_ptr<Relay>> relays;
    for (int i = 0; i <= maxRelaysPerSource; ++i)
        relays.push_back(std::make_unique<Relay>(std::vector<std::string>{"--name", "Mine"}));
    for (int i = 0; i < maxRelaysPerSource; ++i)
        ASSERT_EQ(master.announce(relayFields("Mine", "", std::to_string(relays[i]->port))), 200);
    // The last one over the limit gets 429.
    EXPECT_EQ(master.announce(relayFields("One more", "", std::to_string(relays.back()->port))), 429);
    EXPECT_EQ(master.list().size(), static_cast<std::size_t>(maxRelaysPerSource));
    // items was taken before the relays announced; the "No servers" item carries no link.
    EXPECT_FALSE(holds(items[0], "href"));
    EXPECT_TRUE(master.program->waitForError("refused"));
}

// Clients that connect and then stall, as careless or hostile ones may, are given up on
// soon, and dozens of them at once leave the list answering.
TEST(MasterIntegration, StalledClientsLeaveTheListAnswering)
{
    RunningMaster master;
    ASSERT_NE(master.port, 0);
    std::vector<int> stalled;
    // Each of the 40 connections sends a request line and never ends its headers.
    for (int i = 0; i < 40; ++i) {
        const int socketHandle = connectToLoopback(master.port);
        ASSERT_GE(socketHandle, 0);
        stalled.push_back(socketHandle);
        const std::string partial = "GET /servers HTTP/1.1\r\n";
        ASSERT_EQ(::send(socketHandle, partial.data(), partial.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(partial.size()));
    }
    // The list must still answer while all 40 stall.
    EXPECT_EQ(master.list().size(), 1u) << "the list must answer before the client gives up";
    // The stalled ones are closed by the server, not kept for ever.
    const timeval patience{30, 0};
    ::setsockopt(stalled.front(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    char area[512];
    ssize_t got = 0;
    while ((got = ::recv(stalled.front(), area, sizeof area, 0)) > 0) {
    }
    EXPECT_EQ(got, 0) << "still open";
    for (const int socketHandle : stalled)
        ::close(socketHandle);
}

TEST(MasterIntegration, RelaysThatStopAnnouncingDropOut)
{
    // Entries expire after one second, and the test sleeps 2.2 seconds, well past it.
    RunningMaster master({"--expire-seconds", "1"});
    ASSERT_NE(master.port, 0);
    Relay relay({"--name", "Short-lived"});
    ASSERT_EQ(master.announce(relayFields("Short-lived", "", std::to_string(relay.port))), 200);
    ASSERT_EQ(master.list().size(), 1u);
    EXPECT_TRUE(holds(master.list()[0], "Short-lived"));
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    const std::vector<std::string> items = master.list();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(holds(items[0], "No servers are running right now."));
    // The master logs the place it dropped.
    EXPECT_TRUE(master.program->waitForError("127.0.0.1:" + std::to_string(relay.port) + " dropped"));
}

TEST(MasterIntegration, CommandLine)
{
    const ProgramRun help = runProgram(SKYMASTER_EXE, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(holds(help.output, "--servers FILE")) << help.output;

    // A bad command line must exit with code 2 and print an error prefixed "skymaster: " and the
    // usage.
    const std::vector<std::string> badCommandLines[] = {
        {"--nonsense"},  {"--port"},           {"--port", "65536"}, {"--port", "-1"},
        {"--port", "8x"}, {"--expire-seconds", "0"}, {"--servers"},
    };
    for (const std::vector<std::string>& args : badCommandLines) {
        const ProgramRun run = runProgram(SKYMASTER_EXE, args, {}, {}, 10000);
        EXPECT_EQ(run.exitCode, 2) << args[0];
        EXPECT_TRUE(holds(run.errors, "skymaster: ")) << run.errors;
        EXPECT_TRUE(holds(run.errors, "Usage: skymaster")) << run.errors;
    }

    ScratchDir dir;
    // The fourth line, "broken line", has no host and port, so the error names "servers.cfg:4".
    writeWholeFile(dir.file("servers.cfg"), "# fixed\n\nok.example.org:8001 Fine\nbroken line\n");
    const ProgramRun badFile =
        runProgram(SKYMASTER_EXE, {"--port", "0", "--servers", dir.file("servers.cfg")}, {}, {},
                   10000);
    EXPECT_EQ(badFile.exitCode, 2);
    EXPECT_TRUE(holds(badFile.errors, "servers.cfg:4: ")) << badFile.errors;
}

}

#endif
