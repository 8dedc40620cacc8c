/*
 * Tests the master server's relay list: escaping and fitting each listing into a fixed-size
 * record, and the body returned for each client version. Announcements go through announceRelay
 * and reads through listedServers, both taking an explicit time, so expiry is checked without
 * waiting. The list is global state shared by all calls, so the fixture clears it before and after
 * each test. Fixed entries are loaded from a servers file and are listed ahead of announced
 * relays.
 */
#include "server/master/master.h"
#include "common/testenv.h"
#include "server/master_lobbyrecords.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Clearing the list in both SetUp and TearDown keeps one test's relays, fixed entries and expiry
// setting out of the next test.
class MasterList : public testing::Test {
protected:
    void SetUp() override { resetMasterList(); }
    void TearDown() override { resetMasterList(); }
    // Taken once per test; every announcement and listing passes an offset from it, so ages are
    // exact rather than read from the clock.
    const MasterClock::time_point start = MasterClock::now();
};

// The fourth field is counted: an announced relay shows its user and game counts, unlike a fixed
// entry no relay matched.
ServerEntry relay(const std::string& host, int port, const std::string& name, int users = 0,
                  int games = 0)
{
    return {name, host, port, true, users, games};
}

// Each relay from an address of its own, unless a test says otherwise.
AnnounceResult announce(const ServerEntry& entry, MasterClock::time_point now)
{
    return announceRelay(entry, "source of " + entry.host, now);
}

// Every item starts with this prefix, so tests skip greenFont.size() bytes to reach the shown
// name.
const std::string greenFont = R"(<FONT face="FixedSys" size="8" color="#00FF00"><SHAD>)";

// The four markup characters become entities, while tab, newline and DEL each become one space.
// Multibyte UTF-8 is passed through unchanged.
TEST(MasterRecords, EscapesMarkupAndControlCharacters)
{
    const struct {
        std::string text;
        std::string escaped;
    } cases[] = {
        {"Plain relay 1", "Plain relay 1"},
        {"<A href=\"x\">&</A>", "&lt;A href=&quot;x&quot;&gt;&amp;&lt;/A&gt;"},
        {"tab\there\nnewline\x7f", "tab here newline "},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(escapeMarkup(c.text), c.escaped) << c.text;
}

TEST(MasterRecords, ItemNamesTheRelayItsCountsAndLinksItsAddress)
{
    EXPECT_EQ(serverItem(relay("relay.example.org", 8001, "Bob's <fun> place", 4, 2)),
              greenFont + "Bob's &lt;fun&gt; place</SHAD></FONT>  4 users, 2 games  "
                          "<A href=\"relay.example.org:8001\">Connect</A>");
    // A fixed entry that no relay announced has no counts to show.
    EXPECT_EQ(serverItem({"Fixed", "10.0.0.1", 8001, false, 0, 0}),
              greenFont + "Fixed</SHAD></FONT>  <A href=\"10.0.0.1:8001\">Connect</A>");
}

// Worst case: the longest host, port 65535 and maxCount for both counts. The name is the only part
// that is shortened to fit itemCapacity.
TEST(MasterRecords, LongNamesAreCutBetweenWholeCharactersSoTheLinkStaysWhole)
{
    const std::string longestHost(maxHostBytes, 'h');
    const std::string link = "<A href=\"" + longestHost + ":65535\">Connect</A>";
    std::string accents;
    for (int i = 0; i < 120; ++i)
        accents += "\xc3\xa9";
    // The three names are maxNameBytes ampersands (five bytes each once escaped), 300 plain bytes,
    // and 120 two-byte characters.
    for (const std::string& name : {std::string(maxNameBytes, '&'), std::string(300, 'x'), accents}) {
        const std::string item =
            serverItem(relay(longestHost, 65535, name, maxCount, maxCount));
        ASSERT_LE(item.size(), itemCapacity);
        // A cut made only between whole entities can leave up to four bytes unused, which is why
        // five bytes of slack are allowed.
        EXPECT_GE(item.size(), itemCapacity - 5) << "the name should fill the room left";
        EXPECT_TRUE(item.ends_with(link)) << item;
        const std::size_t nameEnd = item.find("</SHAD>");
        const std::string shown = item.substr(greenFont.size(), nameEnd - greenFont.size());
        ASSERT_FALSE(shown.empty());
        if (name[0] == '&') {
            // A length that is a multiple of 5 means no "&amp;" was split.
            EXPECT_EQ(shown.size() % 5, 0u) << shown;
            EXPECT_TRUE(shown.ends_with("&amp;"));
        }
        if (name == accents) {
            EXPECT_EQ(shown.size() % 2, 0u) << "a UTF-8 character was cut in two";
        }
    }
}

// Each record is recordSize bytes: the item, zero bytes up to byte 307, then '\n' at byte 308.
TEST(MasterRecords, RecordsAre309BytesZeroPaddedWithANewlineSeparator)
{
    const std::string tooLong(400, 'y');
    const std::string body = recordsFromItems({"first", tooLong, "third"});
    ASSERT_EQ(body.size(), 3 * recordSize);
    for (std::size_t record = 0; record < 3; ++record)
        EXPECT_EQ(body[record * recordSize + 308], '\n');
    EXPECT_EQ(body.substr(0, 6), std::string("first\0", 6));
    // Bytes 5 to 307 of the first record are all zero, because "first" takes only bytes 0 to 4.
    EXPECT_EQ(body.substr(5, 303), std::string(303, '\0'));
    // The 400-byte item is cut to the 308 bytes before the separator.
    EXPECT_EQ(body.substr(recordSize, 308), std::string(308, 'y'));
    EXPECT_EQ(itemsAsLobbyReads(body),
              (std::vector<std::string>{"first", std::string(308, 'y'), "third"}));
}

TEST_F(MasterList, TheBodyDependsOnTheVersionAndWhatIsListed)
{
    // An unknown version string, or an empty one, gets only the newer-release item. The listed
    // version with nothing announced gets the no-servers item, which has no link.
    EXPECT_EQ(serverListBody("AAZZ101A", start), recordsFromItems({newerReleaseItem()}));
    EXPECT_EQ(serverListBody("", start), recordsFromItems({newerReleaseItem()}));
    EXPECT_EQ(serverListBody(listedVersion, start), recordsFromItems({noServersItem()}));
    EXPECT_EQ(noServersItem().find("href"), std::string::npos);

    announce(relay("10.0.0.2", 8001, "Second"), start);
    announce(relay("10.0.0.3", 8001, "Third"), start);
    const std::vector<std::string> items = itemsAsLobbyReads(serverListBody(listedVersion, start));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_NE(items[0].find("10.0.0.2:8001"), std::string::npos);
    EXPECT_NE(items[1].find("10.0.0.3:8001"), std::string::npos);
}

// A relay is identified by host and port: ("a", 1) renews its own entry, while ("a", 2) becomes a
// separate entry. A renewal keeps the entry's place in the list but takes the new name and counts.
TEST_F(MasterList, RenewalsKeepTheOrderAndUpdateTheCounts)
{
    EXPECT_EQ(announce(relay("a", 1, "A", 1, 0), start), AnnounceResult::listed);
    EXPECT_EQ(announce(relay("b", 1, "B"), start), AnnounceResult::listed);
    EXPECT_EQ(announce(relay("a", 2, "A2"), start), AnnounceResult::listed);
    EXPECT_EQ(announce(relay("a", 1, "A renamed", 7, 3), start + 1s), AnnounceResult::renewed);
    const std::vector<ServerEntry> listed = listedServers(start + 1s);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].name, "A renamed");
    EXPECT_EQ(listed[0].users, 7);
    EXPECT_EQ(listed[0].games, 3);
    EXPECT_EQ(listed[1].name, "B");
    EXPECT_EQ(listed[2].name, "A2");
}

// At the default expiry, an entry announced at start is still listed at +90s and gone at +91s, so
// an age of exactly 90 seconds is still listed.
TEST_F(MasterList, RelaysDropOutWhenNotRenewedInTime)
{
    announce(relay("old", 8001, "Old"), start);
    announce(relay("kept", 8001, "Kept"), start);
    announce(relay("kept", 8001, "Kept"), start + 60s);
    EXPECT_EQ(listedServers(start + 90s).size(), 2u);
    const std::vector<ServerEntry> later = listedServers(start + 91s);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].host, "kept");

    // The expiry is applied when the list is read: "kept", last renewed at +60s, is 2s old at
    // +62s, which exceeds 1 second.
    setExpirySeconds(1);
    EXPECT_TRUE(listedServers(start + 62s).empty());
}

// Only "relay5", renewed at +1s, is 90s old at +91s and so stays; every other relay is 91s old and
// drops out, which makes room for the newcomer.
TEST_F(MasterList, AFullListRefusesNewcomersButTakesRenewals)
{
    for (int i = 0; i < maxRelays; ++i)
        ASSERT_EQ(announce(relay("relay" + std::to_string(i), 8001, "R"), start),
                  AnnounceResult::listed);
    EXPECT_EQ(announce(relay("one-too-many", 8001, "R"), start), AnnounceResult::full);
    EXPECT_EQ(announce(relay("relay5", 8001, "R"), start + 1s), AnnounceResult::renewed);
    EXPECT_EQ(listedServers(start + 1s).size(), static_cast<std::size_t>(maxRelays));
    // Once the others have expired there is room again.
    EXPECT_EQ(announce(relay("newcomer", 8001, "R"), start + 91s), AnnounceResult::listed);
    EXPECT_EQ(listedServers(start + 91s).size(), 2u);
}

// One address (one IPv6 network) cannot fill the list and keep real relays out. What a
// renewal carries is the relay's own answer to a challenge, whoever asked for it.
TEST_F(MasterList, OneAddressListsAFewRelays)
{
    // Every relay here comes from one source, so after maxRelaysPerSource relays a new one gets
    // sourceFull.
    for (int i = 0; i < maxRelaysPerSource; ++i)
        ASSERT_EQ(announceRelay(relay("fake" + std::to_string(i), 8001, "F"), "10.6.6.6", start),
                  AnnounceResult::listed);
    EXPECT_EQ(announceRelay(relay("fake-more", 8001, "F"), "10.6.6.6", start),
              AnnounceResult::sourceFull);
    EXPECT_EQ(announceRelay(relay("fake0", 8001, "F renewed"), "10.6.6.6", start + 1s),
              AnnounceResult::renewed);
    EXPECT_EQ(announceRelay(relay("real", 8001, "Real"), "10.1.2.3", start + 1s),
              AnnounceResult::listed);
    // A renewal is accepted from a source that is full, even for a relay first announced from
    // another address, and it does not count toward that source's limit.
    EXPECT_EQ(announceRelay(relay("real", 8001, "Real", 3), "10.6.6.6", start + 2s),
              AnnounceResult::renewed);
    const std::vector<ServerEntry> listed = listedServers(start + 2s);
    ASSERT_EQ(listed.size(), static_cast<std::size_t>(maxRelaysPerSource) + 1);
    EXPECT_EQ(listed[0].name, "F renewed");
    EXPECT_EQ(listed.back().name, "Real");
    EXPECT_EQ(listed.back().users, 3);
}

// An IPv4 address is its own key, while an IPv6 address is reduced to its /64 network prefix. A
// string that does not parse as an address is used as it stands.
TEST(MasterAnnouncers, AnIpv6NetworkCountsAsOneAnnouncer)
{
    const std::pair<const char*, const char*> cases[] = {
        {"10.1.2.3", "10.1.2.3"},
        {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
        {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
        {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
        {"::1", "::/64"},
        {"not an address", "not an address"},
    };
    for (const auto& [address, key] : cases)
        EXPECT_EQ(announcerKey(address), key) << address;
}

// The file is written with a comment line, a blank line, CRLF, leading spaces, a tab separator and
// trailing spaces. Of the two fixed lines, the second matches an announced relay's host and port.
TEST_F(MasterList, FixedEntriesComeFirstAndTakeTheCountsOfTheirRelay)
{
    ScratchDir dir;
    writeWholeFile(dir.file("servers.cfg"),
                   "# our servers\n\n"
                   "fixed.example.org:8001 The fixed one\r\n"
                   "  10.1.1.1:9000\tSecond fixed  \n");
    std::string error;
    ASSERT_TRUE(loadFixedServers(dir.file("servers.cfg"), error)) << error;
    announce(relay("10.9.9.9", 8001, "Announced"), start);
    announce(relay("10.1.1.1", 9000, "Same address", 5, 1), start);

    const std::vector<ServerEntry> listed = listedServers(start);
    // Three entries, not four: the matching relay is folded into the second fixed entry. That
    // entry keeps its fixed name but takes the relay's counts.
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].name, "The fixed one");
    EXPECT_FALSE(listed[0].counted);
    EXPECT_EQ(listed[1].name, "Second fixed");
    EXPECT_TRUE(listed[1].counted);
    EXPECT_EQ(listed[1].users, 5);
    EXPECT_EQ(listed[2].name, "Announced");
}

// A name is required, the port must be all digits in 1..65535, and a host must be non-empty,
// without quotes and within maxHostBytes. A host such as "::1" is refused here too.
TEST(MasterServersFile, LinesAreHostPortAndAName)
{
    const struct {
        std::string line;
        bool good;
        std::string host;
        int port;
        std::string name;
    } cases[] = {
        {"relay.example.org:8001 Our relay", true, "relay.example.org", 8001, "Our relay"},
        {"127.0.0.1:1 x", true, "127.0.0.1", 1, "x"},
        {"127.0.0.1:8001", false, "", 0, ""},
        {"127.0.0.1:8001   ", false, "", 0, ""},
        {"127.0.0.1 name", false, "", 0, ""},
        {"127.0.0.1:0 name", false, "", 0, ""},
        {"127.0.0.1:65536 name", false, "", 0, ""},
        {"127.0.0.1:80x name", false, "", 0, ""},
        {":8001 name", false, "", 0, ""},
        {"::1:8001 name", false, "", 0, ""},
        {"bad\"host:8001 name", false, "", 0, ""},
        {std::string(maxHostBytes + 1, 'h') + ":8001 name", false, "", 0, ""},
    };
    for (const auto& c : cases) {
        ServerEntry entry;
        std::string error;
        ASSERT_EQ(parseServerLine(c.line, entry, error), c.good) << c.line;
        if (!c.good) {
            EXPECT_FALSE(error.empty()) << c.line;
            continue;
        }
        EXPECT_EQ(entry.host, c.host);
        EXPECT_EQ(entry.port, c.port);
        EXPECT_EQ(entry.name, c.name);
    }
}

// A file that fails to load adds nothing, not even its valid second line, and the previously
// loaded entry stays. The error starts with the path and the failing line number.
TEST_F(MasterList, ABadServersFileNamesItsLineAndKeepsTheOldEntries)
{
    ScratchDir dir;
    writeWholeFile(dir.file("good.cfg"), "a:1 A\n");
    writeWholeFile(dir.file("bad.cfg"), "# comment\nb:1 B\nno-port here\n");
    std::string error;
    ASSERT_TRUE(loadFixedServers(dir.file("good.cfg"), error));
    EXPECT_FALSE(loadFixedServers(dir.file("bad.cfg"), error));
    EXPECT_EQ(error.rfind(dir.file("bad.cfg") + ":3: ", 0), 0u) << error;
    EXPECT_FALSE(loadFixedServers(dir.file("missing.cfg"), error));
    EXPECT_NE(error.find("missing.cfg"), std::string::npos);
    ASSERT_EQ(listedServers(start).size(), 1u);
    EXPECT_EQ(listedServers(start)[0].name, "A");
}

TEST_F(MasterList, AServersFileOfAMebibyteLoadsAndOneByteMoreIsRefused)
{
    ScratchDir dir;
    const std::string entry = "a:1 A\n";
    // The padding line is 2^20 - 6 bytes long, so with the 6-byte entry full.cfg is exactly
    // 1048576 bytes; the extra "\n" in over.cfg makes it one byte more.
    const std::string padding = "#" + std::string((1 << 20) - entry.size() - 2, '-') + "\n";
    writeWholeFile(dir.file("full.cfg"), padding + entry);
    writeWholeFile(dir.file("over.cfg"), padding + "\n" + entry);
    std::string error;
    EXPECT_TRUE(loadFixedServers(dir.file("full.cfg"), error)) << error;
    EXPECT_FALSE(loadFixedServers(dir.file("over.cfg"), error));
    EXPECT_NE(error.find("larger than 1048576 bytes"), std::string::npos) << error;
    ASSERT_EQ(listedServers(start).size(), 1u);
}

}
