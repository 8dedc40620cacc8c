/*
 * Runs the relay program as a separate process and drives it over real loopback TCP connections,
 * with each RelayClient acting as a lobby user or a game instance. Tests read what each connection
 * was sent with drain, next or waitFor and compare exact protocol lines, so both order and text
 * matter. They cover lobby numbering and name cleaning, chat limits, game announcements and their
 * validation, capacity limits and bans, command-line errors, and the HTTP post to a master server,
 * for which a plain socket stands in.
 */
#include "server/relayclient.h"

#include <QTemporaryDir>
#include <arpa/inet.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using Messages = std::vector<std::string>;

namespace {

// A host and eight settings: rounds 5, health 150, players 4, money 3000, interest 10, 90-second
// turns and custom weapons 0. The trailing space lets a test append the game name as the tenth
// field.
const std::string newGame = "/NG 127.0.0.1 5 150 4 3000 10 90 0 ";

// The /IN line the relay sends for a gathering game. It mirrors newGame's settings, takes the port
// from the relay itself, and shows custom weapons 0 as "-cwNo".
std::string announcementOf(const std::string& creator, const std::string& game, int port)
{
    return "/IN^7" + creator + "^8 created a game: ^35^8 rounds, health ^3150^8, up to ^34^8 players, money "
           "^33000^8, interest ^310%^8, ^390^8 seconds a turn. <A href=\"sb.exe -ip127.0.0.1 -po"
        + std::to_string(port) + " -cwNo -gn" + game + "\">^2Click here to join!</A>";
}

}

TEST(RelayLobbyIntegration, UsersArriveChatAndLeave)
{
    Relay relay;
    // A port of 0 would mean the relay never came up, and every later step connects to it.
    ASSERT_GT(relay.port, 0);
    auto ann = relay.lobbyUser("Ann");
    // A newcomer is sent its own number first, then the whole lobby including itself.
    EXPECT_EQ(ann->drain(), (Messages{"/PN1", "/PL1 Ann"}));
    // Markup and control characters never reach other people's lobbies; long names are cut.
    auto bob = relay.lobbyUser("<b>Bob</b>&\"\x01" + std::string(80, 'x'));
    // "<", ">", "&", the quote and the \x01 each become a space, giving the 13-character " b Bob
    // /b    ". The name is then cut to 63 characters, which leaves 50 of the 80 x's.
    const std::string bobName = " b Bob /b    " + std::string(63 - 13, 'x');
    EXPECT_EQ(bob->drain(), (Messages{"/PN2", "/PL1 Ann", "/PL2 " + bobName}));
    EXPECT_EQ(ann->drain(), (Messages{"/JO2 " + bobName}));
    // A blank name after "PNA " is listed as "Unnamed".
    auto nameless = std::make_unique<RelayClient>(relay.port, Messages{"PNA ", "MODCHAT"});
    EXPECT_EQ(nameless->drain().back(), "/PL3 Unnamed");
    nameless.reset();
    // Closing the connection reaches the others as /KI with the leaver's number.
    EXPECT_EQ(ann->drain(), (Messages{"/JO3 Unnamed", "/KI3"}));
    // Clears Bob's backlog so the chat check below sees only the chat.
    bob->drain();

    bob->send("/CHhello <i>there</i>");
    // Chat goes to the sender too, prefixed by its number and a space, with markup turned into
    // spaces.
    EXPECT_EQ(ann->drain(), (Messages{"2 hello  i there /i "}));
    EXPECT_EQ(bob->drain(), (Messages{"2 hello  i there /i "}));
    // Lobby messages never reach game instances, and game messages never reach the lobby.
    auto player = relay.player("Ann", "77", 1, ann->userKey);
    EXPECT_EQ(player->drain(), (Messages{"TT1"}));
    EXPECT_EQ(ann->drain(), (Messages{"/JG1"}));
    ann->send("/CHonly for the lobby");
    player->send("STA");
    const Messages setup = player->drain();
    ASSERT_FALSE(setup.empty());
    // The set-up ends with the player count. Ann's lobby chat sent just before never appears in
    // it.
    EXPECT_EQ(setup.back(), "NUP1");
    player.reset();
    // Bob hears the chat between Ann's join and leave of the game. Nothing from the game's STA
    // reaches him.
    EXPECT_EQ(bob->drain(), (Messages{"/JG1", "1 only for the lobby", "/RE1"}));

    ann.reset();
    EXPECT_EQ(bob->drain(), (Messages{"/KI1"}));
    // Numbers are never reused.
    auto carl = relay.lobbyUser("Carl");
    // Three users have come and gone, so the next number is 4, not a freed one.
    EXPECT_EQ(carl->next(), "/PN4");
}

// Every line goes to every lobby user: a client that sends more than a person could type is
// cut to what a person could, and may talk again a moment later.
TEST(RelayLobbyIntegration, AFloodOfChatIsCutToWhatAPersonCouldType)
{
    Relay relay;
    auto ann = relay.lobbyUser("Ann");
    auto bob = relay.lobbyUser("Bob");
    ann->drain();
    for (int i = 0; i < 100; ++i)
        bob->send("/CHspam " + std::to_string(i));
    const Messages seen = ann->drain();
    // Ten lines pass at once. The upper bound leaves room for allowance that refills while the
    // hundred lines are sent.
    EXPECT_GE(seen.size(), 10u);
    EXPECT_LE(seen.size(), 14u);
    EXPECT_EQ(seen.front(), "2 spam 0");
    // Waiting 1.5 seconds gives back enough allowance for one more line.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    bob->send("/CHsorry");
    EXPECT_TRUE(ann->waitFor("2 sorry"));
}

TEST(RelayLobbyIntegration, NewGamesAreAnnouncedUntilTheyStartOrAreAborted)
{
    Relay relay;
    auto ann = relay.lobbyUser("Ann");
    auto bob = relay.lobbyUser("Bob");
    ann->drain();
    bob->drain();

    ann->send(newGame + "111");
    ann->send(newGame + "222");
    EXPECT_EQ(ann->drain(), (Messages{announcementOf("Ann", "111", relay.port), announcementOf("Ann", "222", relay.port)}));
    // The second lobby user gets the same two announcements as the creator.
    EXPECT_EQ(bob->drain().size(), 2u);
    // A newcomer learns of the games still gathering, after the users.
    auto carl = relay.lobbyUser("Carl");
    EXPECT_EQ(carl->drain(), (Messages{"/PN3", "/PL1 Ann", "/PL2 Bob", "/PL3 Carl", announcementOf("Ann", "111", relay.port),
                                       announcementOf("Ann", "222", relay.port)}));

    // Only the creator (the player whose lobby number sent "/NG") starts or aborts.
    auto bobPlays = relay.player("Bob", "111", 2, bob->userKey);
    EXPECT_TRUE(bobPlays->waitFor("TT1"));
    auto annPlays = relay.player("Ann", "111", 1, ann->userKey);
    EXPECT_TRUE(bobPlays->waitFor("TT2"));
    bobPlays->send("STA");
    bobPlays->send("ABORT");
    // Game 111 was announced by Ann, so number 2's STA and ABORT have no effect and nothing is
    // sent back.
    EXPECT_EQ(bobPlays->drain(), Messages{});
    annPlays->send("STA");
    EXPECT_EQ(annPlays->drain().back(), "NUP2");
    // Players are named in the order they joined, and "-wa1" makes the link watch rather than
    // join.
    const std::string watch111 = "/IN^8Now playing: ^7Bob^8, ^7Ann^8. <A href=\"sb.exe -ip127.0.0.1 -po" +
                                 std::to_string(relay.port) + " -cwNo -gn111 -wa1\">^2Click here to watch!</A>";
    // The game's withdrawal from the gathering list (/ST) comes before the watch line.
    EXPECT_EQ(carl->drain(), (Messages{"/JG2", "/JG1", "/ST 111", watch111}));

    auto annPlaysAgain = relay.player("Ann", "222", 1, ann->userKey);
    auto carlPlays = relay.player("Carl", "222", 3, carl->userKey);
    EXPECT_TRUE(annPlaysAgain->waitFor("TT2"));
    annPlaysAgain->send("ABORT");
    // An abort closes every instance of the game, not just the creator's.
    EXPECT_TRUE(annPlaysAgain->closedWithin(3000));
    EXPECT_TRUE(carlPlays->closedWithin(3000));
    EXPECT_EQ(carl->drain(), (Messages{"/JG1", "/JG3", "/ST 222", "/RE1", "/RE3"}));

    // A game whose last player leaves before it starts is over, too.
    ann->send(newGame + "333");
    auto alone = relay.player("Ann", "333", 1, ann->userKey);
    EXPECT_EQ(alone->drain(), (Messages{"TT1"}));
    alone.reset();
    // The last player leaving before the start ends the game, so /ST 333 follows that player's
    // /RE.
    EXPECT_EQ(carl->drain(), (Messages{announcementOf("Ann", "333", relay.port), "/JG1", "/RE1", "/ST 333"}));
    auto dave = relay.lobbyUser("Dave");
    const Messages daveHeard = dave->drain();
    // /PN4 and four /PL lines make five, and the running match's watch line is the sixth.
    EXPECT_EQ(daveHeard.size(), 6u) << "no gathering game is left to announce";
    EXPECT_EQ(daveHeard.back(), watch111) << "but the running match may be watched";
}

TEST(RelayLobbyIntegration, BadNewGamesAreIgnored)
{
    Relay relay;
    auto ann = relay.lobbyUser("Ann");
    ann->drain();
    // Each line breaks exactly one rule. The last two check a number with trailing letters and one
    // too large for any integer field.
    const char* bad[] = {
        "/NG 127.0.0.1 0 150 4 3000 10 90 0 1",          // rounds 1..10
        "/NG 127.0.0.1 11 150 4 3000 10 90 0 1",
        "/NG 127.0.0.1 5 0 4 3000 10 90 0 1",            // health 1..10000
        "/NG 127.0.0.1 5 10001 4 3000 10 90 0 1",
        "/NG 127.0.0.1 5 150 1 3000 10 90 0 1",          // players 2..10
        "/NG 127.0.0.1 5 150 11 3000 10 90 0 1",
        "/NG 127.0.0.1 5 150 4 -1 10 90 0 1",            // money 0..1000000
        "/NG 127.0.0.1 5 150 4 1000001 10 90 0 1",
        "/NG 127.0.0.1 5 150 4 3000 101 90 0 1",         // interest 0..100
        "/NG 127.0.0.1 5 150 4 3000 10 4 0 1",           // turn 5..600 seconds
        "/NG 127.0.0.1 5 150 4 3000 10 601 0 1",
        "/NG 127.0.0.1 5 150 4 3000 10 90 2 1",          // custom weapons 0 or 1
        "/NG 127.0.0.1 5 150 4 3000 10 90 0 a-b",        // game name of letters and digits
        "/NG 127.0.0.1 5 150 4 3000 10 90 0 12345678901234567890123456789012345678901",
        "/NG 127.0.0.1 5 150 4 3000 10 90 0",            // nine fields
        "/NG 127.0.0.1 5 150 4 3000 10 90 0 1 2",
        "/NG 1.2.3.4\"><b> 5 150 4 3000 10 90 0 1",      // no markup through the host
        "/NG 127.0.0.1 5x 150 4 3000 10 90 0 1",
        "/NG 127.0.0.1 99999999999999 150 4 3000 10 90 0 1",
    };
    for (const char* message : bad)
        ann->send(message);
    ann->send("/CHdone");
    // Only the sender hears why: its game has started meanwhile, and nobody else sees it.
    const std::string refusal = "/IN^1The relay could not announce your game: ";
    // Every refusal uses one text. The chat echo after them shows they were all handled in the
    // order sent.
    Messages refused(std::size(bad), refusal + "its settings are not ones this relay knows.");
    refused.push_back("1 done");
    EXPECT_EQ(ann->drain(), refused);
    // A taken name is refused too; the first game keeps its settings. A LAN's host names may
    // hold an underscore.
    ann->send(newGame + "444");
    // Same name, different settings: the announcement above still carries the first game's
    // settings.
    ann->send("/NG 127.0.0.1 1 1 2 0 0 5 1 444");
    EXPECT_EQ(ann->drain(), (Messages{announcementOf("Ann", "444", relay.port), refusal + "its name is taken."}));
    ann->send("/NG my_relay.lan 5 150 4 3000 10 90 0 445");
    const Messages underscored = ann->drain();
    ASSERT_EQ(underscored.size(), 1u);
    EXPECT_NE(underscored[0].find("-ipmy_relay.lan -po"), std::string::npos) << underscored[0];
}

TEST(RelayLobbyIntegration, FullLobbyFullGamesAndBans)
{
    QTemporaryDir folder;
    const std::string banFile = folder.filePath("bans").toStdString();
    // The file mixes a comment line, a blank line, leading spaces, a trailing comment and both
    // loopback addresses. Only the relay that reads it, the one named guarded below, turns local
    // clients away.
    std::ofstream(banFile) << "# troublemakers\n\n  10.1.2.3  # by hand\n::1\n127.0.0.1\n";
    Relay relay({"--max-users", "2", "--max-games", "1", "--max-connections", "3"});
    auto ann = relay.lobbyUser("Ann");
    auto bob = relay.lobbyUser("Bob");
    auto carl = relay.lobbyUser("Carl");
    // A third lobby user exceeds --max-users 2, so it is told /FU and then closed.
    EXPECT_EQ(carl->drain(), (Messages{"/FU", closedMark}));
    ann->drain();
    bob->drain();
    EXPECT_TRUE(relay.program->waitForError("the lobby is full"));

    ann->send(newGame + "1");
    ann->drain();
    bob->send(newGame + "2");
    // With --max-games 1 taken by Ann's game, Bob's /NG is answered with /SF, yet his connection
    // stays usable.
    EXPECT_EQ(bob->drain(), (Messages{announcementOf("Ann", "1", relay.port), "/SF"}));
    bob->send("/CHstill here");
    EXPECT_EQ(bob->drain(), (Messages{"2 still here"}));

    // Ann and Bob hold two connections; one more fits, the next is closed at once.
    auto dave = relay.player("Dave", "1", 0);
    EXPECT_EQ(dave->next(), "TT1");
    auto eve = relay.player("Eve", "1", 0);
    EXPECT_EQ(eve->drain(), (Messages{closedMark}));
    EXPECT_TRUE(relay.program->waitForError("refused 127.0.0.1: already 3 connections"));

    Relay guarded({"--ban-file", banFile});
    RelayClient banned(guarded.port, {"PNA Mallory", "MODCHAT"});
    EXPECT_EQ(banned.drain(), (Messages{"/BA", closedMark}));
    EXPECT_TRUE(guarded.program->waitForError("banned"));

    // One address holds a few places at most; a place it gives up can be taken again.
    Relay shared({"--max-per-address", "2"});
    auto first = shared.lobbyUser("First");
    auto second = shared.lobbyUser("Second");
    RelayClient third(shared.port, {"PNA Third", "MODCHAT"});
    EXPECT_EQ(third.drain(), (Messages{closedMark}));
    EXPECT_TRUE(shared.program->waitForError("refused 127.0.0.1: too many connections at once from that address"));
    second->send("/CHstill here");
    EXPECT_TRUE(first->waitFor("2 still here"));
    second.reset();
    EXPECT_TRUE(first->waitFor("/KI2"));
    auto fourth = shared.lobbyUser("Fourth");
    // Hearing /PL1 First shows Fourth reached the lobby through the place Second freed.
    EXPECT_TRUE(fourth->waitFor("/PL1 First")) << "the place Second gave up";
}

TEST(RelayLobbyIntegration, CommandLine)
{
    RunningProgram help(SKYRELAY_EXE, {"--help"});
    EXPECT_EQ(help.waitForExit(5000), 0);
    EXPECT_NE(help.output().find("--max-users"), std::string::npos);

    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"}, {"--port"}, {"--port", "x"}, {"--port", "70000"}, {"--max-users", "0"},
        {"--max-games", "-1"}, {"--master", "ftp://example.org"}, {"--master", "http://:80"},
        {"--silence-seconds", "5s"}, {"--command-rate", "0"}, {"--command-burst", "0"}, {"--connections-per-second", "0"},
        {"--max-per-address", "0"}, {"--ban-file", "/nonexistent/bans"},
        {"stray"},
    };
    for (const auto& args : bad) {
        RunningProgram wrong(SKYRELAY_EXE, args);
        // Every rejected argument exits with status 2 and a message prefixed "skyrelay: ".
        EXPECT_EQ(wrong.waitForExit(5000), 2) << args[0];
        EXPECT_NE(wrong.errors().find("skyrelay: "), std::string::npos) << args[0];
    }

    QTemporaryDir folder;
    const std::string banFile = folder.filePath("bans").toStdString();
    // The second line's 300 is not a valid IPv4 octet, and the error must name that line.
    std::ofstream(banFile) << "10.0.0.1\n10.0.0.300\n";
    // --port 0 keeps this run from depending on any fixed port being free.
    RunningProgram badBans(SKYRELAY_EXE, {"--ban-file", banFile, "--port", "0"});
    EXPECT_EQ(badBans.waitForExit(5000), 2);
    EXPECT_NE(badBans.errors().find("line 2"), std::string::npos);

    Relay relay;
    ASSERT_GT(relay.port, 0);
    // The relay stops on request with exit status 0.
    EXPECT_EQ(relay.program->stop(), 0);
}

TEST(RelayAnnounceIntegration, PostsItselfToTheMaster)
{
    // A master that takes one announcement and answers it.
    const int listening = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding to port 0 lets the kernel choose a free loopback port, which getsockname then reads
    // back.
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::listen(listening, 4);
    socklen_t length = sizeof address;
    ::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string master = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";

    // The apostrophe, spaces and ampersand in the name exercise form encoding in the posted body.
    Relay relay({"--master", master, "--name", "Ann's relay & more", "--public-host", "relay.example.org"});
    ASSERT_GT(relay.port, 0);
    pollfd waiting{listening, POLLIN, 0};
    ASSERT_EQ(::poll(&waiting, 1, 5000), 1);
    const int peer = ::accept(listening, nullptr, nullptr);
    std::string request;
    pollfd reading{peer, POLLIN, 0};
    // Reads until "games=", the body's last field, arrives, or until the peer closes or stays
    // quiet for 5 seconds.
    while (request.find("games=") == std::string::npos && ::poll(&reading, 1, 5000) == 1) {
        char area[2048];
        const ssize_t got = ::recv(peer, area, sizeof area, 0);
        if (got <= 0)
            break;
        request.append(area, static_cast<size_t>(got));
    }
    // A 200 reply keeps the relay from logging an announce failure, which is checked below.
    // MSG_NOSIGNAL avoids SIGPIPE if the relay has already hung up.
    const std::string answer = "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nOK\n";
    ::send(peer, answer.data(), answer.size(), MSG_NOSIGNAL);
    ::close(peer);
    ::close(listening);
    // An rfind at position 0 that returns 0 means the request starts with this line.
    EXPECT_EQ(request.rfind("POST /announce HTTP/1.0\r\n", 0), 0u) << request;
    EXPECT_NE(request.find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
    // The apostrophe becomes %27, a space %20 and the ampersand %26. users and games are 0 because
    // nobody has connected yet.
    const std::string body = "name=Ann%27s%20relay%20%26%20more&host=relay.example.org&port="
        + std::to_string(relay.port) + "&users=0&games=0";
    EXPECT_EQ(request.substr(request.find("\r\n\r\n") + 4), body);
    EXPECT_NE(request.find("Content-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos);
    EXPECT_EQ(relay.program->errors().find("cannot announce"), std::string::npos);

    // A master that is not there is reported, and the relay goes on. The port stays bound
    // without listening, so nothing else can take it meanwhile.
    const int closed = ::socket(AF_INET, SOCK_STREAM, 0);
    // Resetting the port to 0 makes the kernel pick a fresh one for a socket that is bound but
    // never listens, so a connection to it is refused.
    address.sin_port = 0;
    ASSERT_EQ(::bind(closed, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::getsockname(closed, reinterpret_cast<sockaddr*>(&address), &length);
    Relay lonely({"--master", "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port))});
    EXPECT_TRUE(lonely.program->waitForError("cannot announce to the master server"));
    auto ann = lonely.lobbyUser("Ann");
    // The failed announce does not stop the relay from serving the lobby.
    EXPECT_EQ(ann->next(), "/PN1");
    ::close(closed);
}
