// The lobby's parts without its window: the server list reply, the lobby server's messages,
// colour codes, the command lines and sb.cfg.
#include "lobbytest.h"

#include "lobby/lobbylocal.h"
#include "lobby/markuplist.h"
#include "platform/paths.h"

#include <QFile>
#include <QTest>

namespace {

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
    for (const MarkupRun& run : parseMarkup(markup))
        if (run.kind == RunKind::text && run.text.contains(text))
            return run.color;
    return QColor();
}

QStringList applyAll(const QList<QByteArray>& messages)
{
    QStringList chat;
    for (const QByteArray& message : messages)
        chat += handleLobbyMessage(message).chatLines;
    return chat;
}

}  // namespace

TEST(LobbyServerList, RecordsAreCutEvery309BytesAndATinyTailIsIgnored)
{
    struct Case {
        int bodyLength;
        int items;
        int lastLength;
    };
    const Case cases[] = {{700, 3, 82}, {309, 1, 308}, {318, 1, 308}, {320, 2, 11}, {10, 0, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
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
    for (const char* bad : {"127.0.0.1", ":8001", "host:", "host:0", "host:65536", "host:80x",
                            "host:-5"})
        EXPECT_FALSE(serverFromLink(bad)) << bad;
    EXPECT_FALSE(serverFromLink(QString(64, 'h') + ":8001")) << "would be cut to another host";
}

TEST(LobbyColourCodes, CodesBecomeFontsAndEverythingElseStays)
{
    EXPECT_EQ(htmlFromCodes("a^2b"),
              "<FONT face=\"FixedSys\" size=\"8\" color=\"#FFFFFF\"><SHAD>a"
              "</SHAD></FONT><FONT face=\"FixedSys\" size=\"8\" color=\"#00FF00\"><SHAD>b"
              "</SHAD></FONT>");
    for (const char* kept : {"^0", "^", "x^", "^a", "^^"})
        EXPECT_EQ(shownText(htmlFromCodes(kept)), kept);
    EXPECT_EQ(shownText(htmlFromCodes("^^9x")), "^x");
    EXPECT_EQ(colourOf(htmlFromCodes("^^9x"), "x"), QColor("#FF8800"));
    const char* colours[] = {"#FF0000", "#00FF00", "#FFFF00", "#0000FF", "#FF00FF",
                             "#00FFFF", "#888888", "#FFFFFF", "#FF8800"};
    for (int code = 1; code <= 9; ++code)
        EXPECT_EQ(colourOf(htmlFromCodes("^" + QString::number(code) + "x"), "x"),
                  QColor(colours[code - 1]));
}

struct LobbyMessages : LobbyTest {};

TEST_F(LobbyMessages, UsersComeAndGoWithTheirLines)
{
    applyAll({"/PN4", "/PL3 Ann", "/PL4 ^2Bob", "/PL-1 Nobody", "/PL5", "/PL6 "});
    EXPECT_EQ(lobbyNumber, 4);
    ASSERT_EQ(lobbyUsers.size(), 2u) << "negative numbers and empty names are ignored";
    const QStringList items = userWindowItems("/settings");
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(shownText(items[1]), "Bob");
    EXPECT_EQ(colourOf(items[1], "Bob"), QColor("#00FF00"));

    const QStringList chat = applyAll({"/JO7 Cy", "/JG7", "/RE7", "/KI3", "/KI99"});
    QStringList shown;
    for (const QString& line : chat)
        shown.append(shownText(line));
    EXPECT_EQ(shown, QStringList({"Cy has joined the server.", "Cy has joined a game.",
                                  "Cy has returned from playing.", "Ann has left the server."}));
    EXPECT_EQ(getUserName(3), nullptr);
    ASSERT_NE(getUserName(7), nullptr);

    handleLobbyMessage("/JG7");
    EXPECT_TRUE(userWindowItems("/settings").last().contains("ingame.bmp"));
    handleLobbyMessage("/PV7 0");
    EXPECT_FALSE(userWindowItems("/settings").last().contains("ingame.bmp"));
}

TEST_F(LobbyMessages, ChatFromAKnownUserOnlyAndNeverAsMarkup)
{
    applyAll({"/PL2 <A href=\"sb.exe -pp1\">Mallory</A>"});
    EXPECT_TRUE(applyAll({"9 hello"}).isEmpty()) << "from a number not in the list";
    const QStringList chat = applyAll({"2 look <A href=\"x\">here</A> & <IMG src=\"/etc/passwd\">"});
    ASSERT_EQ(chat.size(), 1);
    EXPECT_EQ(shownText(chat[0]), "[<A href=\"sb.exe -pp1\">Mallory</A>]  look <A href=\"x\">here</A> & "
                          "<IMG src=\"/etc/passwd\">");
    EXPECT_TRUE(linksOf(chat[0]).isEmpty());
    for (const MarkupRun& run : parseMarkup(chat[0]))
        EXPECT_NE(run.kind, RunKind::picture);
    EXPECT_TRUE(linksOf(userWindowItems("/settings")[0]).isEmpty());
}

TEST_F(LobbyMessages, VerdictsAndStartedGames)
{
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
    EXPECT_FALSE(announcesGame(htmlFromCodes("Ann: join 0123 now"), started))
        << "a chat line that names the game keeps its words";
    EXPECT_FALSE(announcesGame(announcement, handleLobbyMessage("/ST").startedGame))
        << "an empty text would match every line";
    EXPECT_EQ(shownText(startedGameLine()), "Game started or aborted.");
}

TEST_F(LobbyMessages, TheUserListIsBounded)
{
    for (int n = 1; n <= maxLobbyUsers + 50; ++n)
        handleLobbyMessage("/PL" + QByteArray::number(n) + " u");
    EXPECT_EQ(static_cast<int>(lobbyUsers.size()), maxLobbyUsers);
    EXPECT_EQ(handleLobbyMessage("/PL99999999999999999999 big").usersChanged, false);
}

TEST(LobbyLauncher, CommandLinesSplitIntoTheGamesOptions)
{
    GameOptions options;
    options.playerName = "Twenty Four Characters!!";
    options.weaponFile = "my set.wep";
    options.music = false;
    const QString create = createCommandLine("10.0.0.1", 8001, false, "01234567801234567801", options);
    EXPECT_TRUE(create.startsWith("sb.exe -pp1 -ip10.0.0.1 -po8001 -cwNo -gn01234567801234567801 "));
    EXPECT_TRUE(create.endsWith("\"-pi-1\" "));
    EXPECT_EQ(splitCommandLine(create),
              QStringList({"sb.exe", "-pp1", "-ip10.0.0.1", "-po8001", "-cwNo",
                           "-gn01234567801234567801", "-pnTwenty Four Characters!", "-wfmy set.wep",
                           "-fs0", "-mu0", "-so1", "-pi-1"}));
    options.lobbyNumber = 12;
    EXPECT_EQ(splitCommandLine(joinCommandLine("sb.exe -ip1.2.3.4 -po8001 -cwYes -gn77", options)),
              QStringList({"sb.exe", "-ip1.2.3.4", "-po8001", "-cwYes", "-gn77",
                           "-pnTwenty Four Characters!", "-wfmy set.wep", "-fs0", "-mu0", "-so1",
                           "-pi12"}));
    EXPECT_TRUE(createCommandLine("h", 1, true, "g", options).contains(" -cwYes "));
    options.playerName = "%1%2";
    EXPECT_TRUE(joinCommandLine("sb.exe", options).contains("\"-pn%1%2\""));
}

TEST(LobbyLauncher, ShellSplitting)
{
    const std::pair<const char*, QStringList> cases[] = {
        {"a  b\tc", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"x\"a b\"y", {"xa by"}},
        {"\"\" a", {"", "a"}},
        {"\"open to the end", {"open to the end"}},
        {"   ", {}},
    };
    for (const auto& [line, words] : cases)
        EXPECT_EQ(splitCommandLine(line), words) << line;
}

TEST(LobbyLauncher, GameNamesAreTwentyDigitsWithoutNine)
{
    for (int round = 0; round < 200; ++round) {
        const QString name = makeGameName();
        ASSERT_EQ(name.size(), 20);
        for (QChar digit : name)
            ASSERT_TRUE(digit >= '0' && digit <= '8') << name.toStdString();
    }
}

struct LobbyLaunch : LobbyTest {};

TEST_F(LobbyLaunch, OnlyTheGameIsStarted)
{
    const std::string touched = gameRecords.file("touched");
    EXPECT_FALSE(startGame(QString::fromStdString("/usr/bin/touch " + touched)));
    EXPECT_FALSE(startGame(""));
    EXPECT_TRUE(startGame("sb.exe -ip1.2.3.4 \"-pnA B\""));
    EXPECT_EQ(recordedGame(), QStringList({"-ip1.2.3.4", "-pnA B"}));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(touched)));
}

struct LobbySettingsFile : LobbyTest {};

TEST_F(LobbySettingsFile, LinesAreCutAndTheRestOfALongLineIsSkipped)
{
    const std::string path = config.file("sb.cfg");
    writeWholeFile(path, std::string(200, 'n') + "\r\n1\n0\n1\nx.wep\nhttp://m/servers");
    const auto lines = readSettingsLines(QString::fromStdString(path));
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, QStringList({QString(125, 'n'), "1", "0", "1", "x.wep", "http://m/servers"}));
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
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "A twenty-four char name\n1\n1\n0\ntwo lines.wep\nhttp://127.0.0.1:8000/servers\n");
    EXPECT_FALSE(writeSettingsFile(QString::fromStdString(config.file("no/such/sb.cfg")), settings));
}

TEST_F(LobbySettingsFile, FirstStartCopiesTheDefaultAndWeaponSetsComeFromBothFolders)
{
    const QString path = settingsPath();
    EXPECT_EQ(path.toStdString(), config.file("sb.cfg"));
    const auto lines = readSettingsLines(path);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->size(), 6);
    EXPECT_EQ(lines->first(), "Unnamed");
    writeWholeFile(config.file("mine.wep"), "x");
    writeWholeFile(config.file("notes.txt"), "x");
    EXPECT_TRUE(weaponSetFiles().contains("mine.wep"));
    EXPECT_FALSE(weaponSetFiles().contains("notes.txt"));
}
