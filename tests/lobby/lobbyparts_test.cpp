// The lobby's parts without its window: the server list reply, the lobby server's messages,
// colour codes, the game's arguments and sb.cfg.
#include "lobbytest.h"

#include "lobby/lobbylocal.h"
#include "lobby/markuplist.h"
#include "platform/paths.h"

#include <QFile>
#include <QTest>

namespace {

// Distinct link targets, in order of first appearance.
QStringList linksOf(const QString& markup)
{
    QStringList links;
    for (const MarkupRun& run : parseMarkup(markup))
        if (!run.link.isEmpty() && !links.contains(run.link))
            links.append(run.link);
    return links;
}

// The colour of the run holding text.
QColor colourOf(const QString& markup, const QString& text)
{
    // The first text run holding text gives the colour; if there is none, the result is an invalid
    // QColor.
    for (const MarkupRun& run : parseMarkup(markup))
        if (run.kind == RunKind::text && run.text.contains(text))
            return run.color;
    return QColor();
}

// Messages are applied in order and their chat lines concatenated. Lobby state such as the user
// list carries over from call to call.
QStringList applyAll(const QList<QByteArray>& messages)
{
    QStringList chat;
    for (const QByteArray& message : messages)
        chat += handleLobbyMessage(message).chatLines;
    return chat;
}

}  // namespace

// One record is 309 bytes. A whole record loses its last byte, so 309 gives 308. A partial tail is
// kept whole: 700 = 2·309 + 82 gives a last item of 82, and 320 = 309 + 11 gives 11. Tails of 9 or
// 10 bytes are dropped, so 318 gives one item and 10 gives none.
TEST(LobbyServerList, RecordsAreCutEvery309BytesAndATinyTailIsIgnored)
{
    struct Case {
        int bodyLength;
        int items;
        int lastLength;
    };
    const Case cases[] = {{700, 3, 82}, {309, 1, 308}, {318, 1, 308}, {320, 2, 11}, {10, 0, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        // Filled with 'x' and no zero bytes, so items are cut by length alone.
        QByteArray body(c.bodyLength, 'x');
        const QStringList items = serverItemsFromReply(body);
        ASSERT_EQ(items.size(), c.items) << c.bodyLength;
        if (c.items) {
            EXPECT_EQ(items.last().size(), c.lastLength) << c.bodyLength;
        }
    }
}

TEST(LobbyServerList, AnItemEndsAtItsFirstZeroByteAndTheSeparatorIsNeverShown)
{
    // Zero bytes after each word end the item early. The newline in the record's last byte is the
    // separator and never appears.
    QByteArray body(2 * serverRecordSize, '\0');
    body.replace(0, 5, "first");
    body[serverRecordSize - 1] = '\n';
    body.replace(serverRecordSize, 6, "second");
    const QStringList items = serverItemsFromReply(body);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0], "first");
    EXPECT_EQ(items[1], "second");
}

TEST(LobbyServerList, OnlyAHostAndAPortMakeAServer)
{
    const auto server = serverFromLink("127.0.0.1:8001");
    ASSERT_TRUE(server);
    EXPECT_EQ(server->host, "127.0.0.1");
    EXPECT_EQ(server->port, 8001);
    // A port is required, must be plain digits and lies between 1 and 65535. The host must not be
    // empty.
    for (const char* bad : {"127.0.0.1", ":8001", "host:", "host:0", "host:65536", "host:80x",
                            "host:-5"})
        EXPECT_FALSE(serverFromLink(bad)) << bad;
    // A host of 64 characters is refused outright.
    EXPECT_FALSE(serverFromLink(QString(64, 'h') + ":8001")) << "would be cut to another host";
    EXPECT_FALSE(serverFromLink("--record x:8001")) << "the host goes on to the game";
}

TEST(LobbyColourCodes, CodesBecomeFontsAndEverythingElseStays)
{
    // Text before the first code is white. Each run is wrapped in its own FixedSys FONT with a
    // SHAD element.
    EXPECT_EQ(htmlFromCodes("a^2b"),
              "<FONT face=\"FixedSys\" size=\"8\" color=\"#FFFFFF\"><SHAD>a"
              "</SHAD></FONT><FONT face=\"FixedSys\" size=\"8\" color=\"#00FF00\"><SHAD>b"
              "</SHAD></FONT>");
    // ^0, a lone caret, a trailing caret, a caret before a letter and a doubled caret all stay as
    // written.
    for (const char* kept : {"^0", "^", "x^", "^a", "^^"})
        EXPECT_EQ(shownText(htmlFromCodes(kept)), kept);
    // In "^^9x" the first caret is plain text and ^9 turns x orange, so "^x" is shown.
    EXPECT_EQ(shownText(htmlFromCodes("^^9x")), "^x");
    EXPECT_EQ(colourOf(htmlFromCodes("^^9x"), "x"), QColor("#FF8800"));
    // The colours for codes 1 to 9, in order.
    const char* colours[] = {"#FF0000", "#00FF00", "#FFFF00", "#0000FF", "#FF00FF",
                             "#00FFFF", "#888888", "#FFFFFF", "#FF8800"};
    for (int code = 1; code <= 9; ++code)
        EXPECT_EQ(colourOf(htmlFromCodes("^" + QString::number(code) + "x"), "x"),
                  QColor(colours[code - 1]));
}

struct LobbyMessages : LobbyTest {};

TEST_F(LobbyMessages, UsersComeAndGoWithTheirLines)
{
    // /PN sets our own number. Entries with a negative number or an empty name, including "/PL6 "
    // with only a space, are dropped.
    applyAll({"/PN4", "/PL3 Ann", "/PL4 ^2Bob", "/PL-1 Nobody", "/PL5", "/PL6 "});
    EXPECT_EQ(lobbyNumber, 4);
    ASSERT_EQ(lobbyUsers.size(), 2u) << "negative numbers and empty names are ignored";
    // A colour code in a name colours it and is not shown as text.
    const QString bob = userWindowItem(lobbyUsers[1], "/settings");
    EXPECT_EQ(shownText(bob), "Bob");
    EXPECT_EQ(colourOf(bob, "Bob"), QColor("#00FF00"));

    // Five messages give four lines; kicking an unknown number (99) says nothing.
    const QStringList chat = applyAll({"/JO7 Cy", "/JG7", "/RE7", "/KI3", "/KI99"});
    QStringList shown;
    for (const QString& line : chat)
        shown.append(shownText(line));
    EXPECT_EQ(shown, QStringList({"Cy has joined the server.", "Cy has joined a game.",
                                  "Cy has returned from playing.", "Ann has left the server."}));
    EXPECT_EQ(getUserName(3), nullptr);
    ASSERT_NE(getUserName(7), nullptr);

    handleLobbyMessage("/JG7");
    EXPECT_TRUE(userWindowItem(lobbyUsers.back(), "/settings").contains("ingame.bmp"));
    // /PV with 0 clears the in-game icon that /JG set.
    handleLobbyMessage("/PV7 0");
    EXPECT_FALSE(userWindowItem(lobbyUsers.back(), "/settings").contains("ingame.bmp"));
}

TEST_F(LobbyMessages, EachMessageNamesTheUsersItChanged)
{
    using Kind = UserChange::Kind;
    const auto changes = [](const QByteArray& message) {
        std::vector<std::pair<Kind, int>> found;
        for (const UserChange& change : handleLobbyMessage(message).userChanges)
            found.emplace_back(change.kind, change.index);
        return found;
    };
    using Changes = std::vector<std::pair<Kind, int>>;
    EXPECT_EQ(changes("/PL3 Ann"), Changes({{Kind::added, 0}}));
    EXPECT_EQ(changes("/PL5 Bob"), Changes({{Kind::added, 1}}));
    // A second entry with the same number is added at index 2 rather than merged with the first.
    EXPECT_EQ(changes("/JO3 Ann again"), Changes({{Kind::added, 2}}));
    EXPECT_EQ(changes("/JG3"), Changes({{Kind::changed, 2}})) << "the last of a shared number";
    EXPECT_EQ(changes("/PV5 1"), Changes({{Kind::changed, 1}}));
    // Kicking 3 removes index 0 first; "Ann again" then moves from 2 down to 1, which is the index
    // reported.
    EXPECT_EQ(changes("/KI3"), Changes({{Kind::removed, 0}, {Kind::removed, 1}}))
        << "each index as the list stood then";
    EXPECT_EQ(changes("/KI3"), Changes());
    EXPECT_EQ(changes("/IN^7a game"), Changes());
    EXPECT_EQ(changes("/RE99"), Changes());
}

TEST_F(LobbyMessages, TheConnectionsSecretIsKeptOnlyWhenWellFormed)
{
    const QString key = "0123456789abcdef0123456789abcdef";
    // Each of these is refused: an empty secret, upper-case hex, 33 characters, a leading space,
    // 31 characters plus a newline.
    for (const QByteArray& bad : {QByteArray("/UK"), QByteArray("/UK0123456789ABCDEF0123456789ABCDEF"),
                                  "/UK" + key.toLatin1() + "0", "/UK " + key.toLatin1().left(31),
                                  "/UK" + key.toLatin1().left(31) + "\n"}) {
        handleLobbyMessage(bad);
        EXPECT_EQ(connectionSecret, "") << bad.toStdString();
    }
    // A well-formed secret is kept silently; it adds no chat line.
    EXPECT_TRUE(handleLobbyMessage("/UK" + key.toLatin1()).chatLines.isEmpty());
    EXPECT_EQ(connectionSecret, key);
    handleLobbyMessage("/UKffffffffffffffffffffffffffffffff");
    EXPECT_EQ(connectionSecret, QString(32, 'f')) << "a fresh secret replaces the last";
}

TEST_F(LobbyMessages, ChatFromAKnownUserOnlyAndNeverAsMarkup)
{
    // A user whose name holds an anchor tag.
    applyAll({"/PL2 <A href=\"sb.exe -pp1\">Mallory</A>"});
    EXPECT_TRUE(applyAll({"9 hello"}).isEmpty()) << "from a number not in the list";
    const QStringList chat = applyAll({"2 look <A href=\"x\">here</A> & <IMG src=\"/etc/passwd\">"});
    ASSERT_EQ(chat.size(), 1);
    // The name and the text keep their tags as visible characters. The line has no links and no
    // pictures, and neither does the user's own entry.
    EXPECT_EQ(shownText(chat[0]), "[<A href=\"sb.exe -pp1\">Mallory</A>]  look <A href=\"x\">here</A> & "
                          "<IMG src=\"/etc/passwd\">");
    EXPECT_TRUE(linksOf(chat[0]).isEmpty());
    for (const MarkupRun& run : parseMarkup(chat[0]))
        EXPECT_NE(run.kind, RunKind::picture);
    EXPECT_TRUE(linksOf(userWindowItem(lobbyUsers[0], "/settings")).isEmpty());
}

TEST_F(LobbyMessages, VerdictsAndStartedGames)
{
    // /FU and /SF are two distinct verdicts. An ordinary message like /PN1 gives none.
    const std::pair<const char*, ServerVerdict> verdicts[] = {
        {"/BA", ServerVerdict::banned}, {"/FU", ServerVerdict::full},
        {"/SF", ServerVerdict::serverFull}, {"/PN1", ServerVerdict::none}};
    for (const auto& [message, verdict] : verdicts)
        EXPECT_EQ(handleLobbyMessage(message).verdict, verdict) << message;

    const QString announcement = htmlFromCodes(
        "^7Ann^8 created a game. <A href=\"sb.exe -ip1.2.3.4 -po8001 -cwYes -gn0123\">^2Click "
        "here to join!</A>");
    const QString started = handleLobbyMessage("/ST 0123").startedGame;
    EXPECT_EQ(started, "0123");
    EXPECT_TRUE(announcesGame(announcement, started));
    // Only an announcement matches a started game; a chat line that merely mentions the same
    // digits does not.
    EXPECT_FALSE(announcesGame(htmlFromCodes("Ann: join 0123 now"), started))
        << "a chat line that names the game keeps its words";
    // /ST without a name yields an empty text, which matches nothing.
    EXPECT_FALSE(announcesGame(announcement, handleLobbyMessage("/ST").startedGame))
        << "an empty text would match every line";
    EXPECT_EQ(shownText(startedGameLine()), "Game started or aborted.");
}

TEST_F(LobbyMessages, TheUserListIsBoundedButAlwaysHoldsOurOwnEntry)
{
    // Our number, 2000, lies beyond every number added in the loop.
    handleLobbyMessage("/PN2000");
    for (int n = 1; n <= maxLobbyUsers + 50; ++n)
        handleLobbyMessage("/PL" + QByteArray::number(n) + " u");
    EXPECT_EQ(static_cast<int>(lobbyUsers.size()), maxLobbyUsers);
    // A number this large adds nothing.
    EXPECT_TRUE(handleLobbyMessage("/PL99999999999999999999 big").userChanges.empty());
    // Our own entry is still added after the list is full, making it one longer than the bound.
    EXPECT_EQ(handleLobbyMessage("/PL2000 me").userChanges.size(), 1u);
    EXPECT_EQ(lobbyUsers.back().name, "me");
    EXPECT_TRUE(handleLobbyMessage("/JO2000 me again").userChanges.empty())
        << "only one entry of ours goes past the bound";
    EXPECT_EQ(static_cast<int>(lobbyUsers.size()), maxLobbyUsers + 1);
}

// The 24-character name is cut to 23. The weapon file stays one argument, spaces and all. No lobby
// number gives -pi-1, and an empty key adds no -uk.
TEST(LobbyLauncher, TheGamesArgumentsComeFromCheckedValuesOnly)
{
    GameOptions options;
    options.playerName = "Twenty Four Characters!!";
    options.weaponFile = "my set.wep";
    options.music = false;
    const GameLink game{"10.0.0.1", 8001, false, "01234567801234567801"};
    EXPECT_EQ(gameArguments(game, true, options),
              QStringList({"--lobby", "-pp1", "-ip10.0.0.1", "-po8001", "-cwNo",
                           "-gn01234567801234567801", "-pnTwenty Four Characters!",
                           "-wfmy set.wep", "-fs0", "-mu0", "-so1", "-pi-1"}));
    options.lobbyNumber = 12;
    options.userKey = "0123456789abcdef0123456789abcdef";
    // Not the creator, so there is no -pp1; the key is appended as -uk.
    EXPECT_EQ(gameArguments(GameLink{"relay.example.net", 9000, true, "55555555555555555555"},
                            false, options),
              QStringList({"--lobby", "-iprelay.example.net", "-po9000", "-cwYes",
                           "-gn55555555555555555555", "-pnTwenty Four Characters!",
                           "-wfmy set.wep", "-fs0", "-mu0", "-so1", "-pi12",
                           "-uk0123456789abcdef0123456789abcdef"}));
    // A watcher neither creates the game nor claims the lobby user's.
    EXPECT_EQ(gameArguments(GameLink{"10.0.0.1", 8001, true, "55555555555555555555", true}, true, options),
              QStringList({"--lobby", "-ip10.0.0.1", "-po8001", "-cwYes", "-gn55555555555555555555",
                           "-pnTwenty Four Characters!", "-wfmy set.wep", "-fs0", "-mu0", "-so1", "-pi12",
                           "-wa1"}));
}

TEST(LobbyLauncher, HostsAreNamesOrAddressesTheGameKeepsWhole)
{
    for (const QString& good : {QString("127.0.0.1"), QString("relay-1.example.net"),
                                QString("my_relay.lan"),
                                QString("::1"), QString("2001:db8::8a2e:370:7334"),
                                QString(63, 'h')})
        EXPECT_TRUE(hostProblem(good).isEmpty()) << good.toStdString();
    // Refused: empty hosts, spaces, shell characters, paths, quotes, a zoned IPv6 address, bad
    // hex, "1:2", and names of 64 or 254 characters.
    for (const QString& bad : {QString(), QString("a b"), QString("a;b"), QString("~/x"),
                               QString("\"x\""), QString("fe80::1%eth0"), QString("::g"),
                               QString("1:2"), QString(254, 'h'), QString(64, 'h')})
        EXPECT_FALSE(hostProblem(bad).isEmpty()) << bad.toStdString();
    EXPECT_EQ(hostProblem(QString(64, 'h')),
              "the server's name is longer than the game can take (63 characters)");
}

TEST(LobbyLauncher, GameNamesAreTwentyDigitsWithoutNine)
{
    // Two hundred random names, each checked for length and digit range.
    for (int round = 0; round < 200; ++round) {
        const QString name = makeGameName();
        ASSERT_EQ(name.size(), 20);
        for (QChar digit : name)
            ASSERT_TRUE(digit >= '0' && digit <= '8') << name.toStdString();
    }
}

struct LobbySettingsFile : LobbyTest {};

TEST_F(LobbySettingsFile, LinesAreCutAndTheRestOfALongLineIsSkipped)
{
    const std::string path = config.file("sb.cfg");
    // The first line is 200 characters and ends in CRLF; the last line has no newline.
    writeWholeFile(path, std::string(200, 'n') + "\r\n1\n0\n1\nx.wep\nhttp://m/servers");
    const auto lines = readSettingsLines(QString::fromStdString(path));
    ASSERT_TRUE(lines);
    // Only 125 characters of the long line survive and the rest of it is skipped; the \r goes too.
    EXPECT_EQ(*lines, QStringList({QString(125, 'n'), "1", "0", "1", "x.wep", "http://m/servers"}));
    // A missing file gives no value, not an empty list.
    EXPECT_FALSE(readSettingsLines(QString::fromStdString(config.file("none.cfg"))));
}

TEST_F(LobbySettingsFile, WrittenInSixLinesWithTheNameCut)
{
    LobbySettings settings;
    settings.playerName = "A twenty-four char name!";
    settings.fullScreen = true;
    settings.sound = false;
    settings.weaponFile = "two\nlines.wep";
    settings.masterUrl = "http://127.0.0.1:8000/servers";
    const QString path = QString::fromStdString(config.file("sb.cfg"));
    ASSERT_TRUE(writeSettingsFile(path, settings));
    const std::vector<unsigned char> bytes = readWholeFile(path.toStdString());
    // The name is cut to 23 characters and the newline in the weapon file becomes a space, so the
    // file stays six lines.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "A twenty-four char name\n1\n1\n0\ntwo lines.wep\nhttp://127.0.0.1:8000/servers\n");
    // A missing folder makes the write fail rather than create it.
    EXPECT_FALSE(writeSettingsFile(QString::fromStdString(config.file("no/such/sb.cfg")), settings));
}

TEST_F(LobbySettingsFile, FirstStartCopiesTheDefaultAndWeaponSetsComeFromBothFolders)
{
    // On first use the settings path is sb.cfg in the config folder, filled with a six-line
    // default whose first line is "Unnamed".
    const QString path = settingsPath();
    EXPECT_EQ(path.toStdString(), config.file("sb.cfg"));
    const auto lines = readSettingsLines(path);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->size(), 6);
    EXPECT_EQ(lines->first(), "Unnamed");
    writeWholeFile(config.file("mine.wep"), "x");
    writeWholeFile(config.file("notes.txt"), "x");
    // Only .wep files count as weapon sets.
    EXPECT_TRUE(weaponSetFiles().contains("mine.wep"));
    EXPECT_FALSE(weaponSetFiles().contains("notes.txt"));
}
