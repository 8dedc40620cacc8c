// The lobby window in-process against the real skymaster and skyrelay on loopback ports.
#include "lobbytest.h"

#if defined(SKYRELAY_EXE) && defined(SKYMASTER_EXE)

#include "common/runningprogram.h"
#include "lobby/form.h"
#include "lobby/lobbylocal.h"
#include "lobby/markuplist.h"
#include "net/netconnection.h"

#include "platform/paths.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <filesystem>
#include <sys/stat.h>

namespace {

// Another person in the lobby: a connection of the test's own.
struct OtherUser {
    // The test's own client, separate from the window's connection, so the relay sees a second
    // user.
    NetConnection connection;
    // True only when open, connect and both sends succeed; the && chain stops at the first failing
    // step. The name goes out as "PNA <name>", followed by "MODCHAT".
    bool join(int port, const char* name)
    {
        return connection.open(port, "127.0.0.1") == 1 && connection.connect("127.0.0.1") == 1
            && connection.send((std::string("PNA ") + name).c_str()) > 0
            && connection.send("MODCHAT") > 0;
    }
    // The next message that starts with prefix, skipping others; empty after a while.
    QByteArray next(const QByteArray& prefix)
    {
        // Polls for up to 10 s. Every message that does not start with prefix is read and thrown
        // away, so a later call cannot find it.
        QByteArray found;
        const bool arrived = QTest::qWaitFor(
            [&] {
                // Drains everything that has arrived on each pass and stops at the first match;
                // the rest stays queued for the next call.
                while (connection.receive() > 0)
                    if (QByteArray(connection.lastMessage()).startsWith(prefix)) {
                        found = connection.lastMessage();
                        return true;
                    }
                return false;
            },
            10000);
        // A timeout gives an empty QByteArray. Callers treat empty as "never arrived".
        return arrived ? found : QByteArray();
    }
};

}  // namespace

// Runs the lobby window in-process and may add one relay process. The window is kept so each test
// can drive and inspect it.
struct LobbyIntegration : LobbyTest {
    std::unique_ptr<TForm1> form;
    std::unique_ptr<RunningProgram> relay;
    int relayPort = 0;

    void TearDown() override
    {
        // The window is destroyed before the base fixture's teardown runs.
        form.reset();
        LobbyTest::TearDown();
    }
    void startRelay(const std::vector<std::string>& options)
    {
        // With port 0 the relay picks a free port, which waitForPort then reads back. Extra
        // options follow the port pair.
        std::vector<std::string> args{"--port", "0"};
        args.insert(args.end(), options.begin(), options.end());
        // Assigning here destroys any relay object made earlier in the same test; the refusal test
        // starts three relays in a row this way.
        relay = std::make_unique<RunningProgram>(SKYRELAY_EXE, args);
        relayPort = relay->waitForPort();
        // A fatal assertion inside a void helper only returns from the helper. The calling test
        // keeps running with relayPort still 0.
        ASSERT_GT(relayPort, 0) << relay->errors();
    }
    void openForm(const QString& name)
    {
        // A new window each call; the name is set before show().
        form = std::make_unique<TForm1>();
        form->PlayerName->setText(name);
        form->show();
    }
    // The "host:port" form that the server list's links carry and that ServerWindowAnchorClick
    // takes.
    QString relayLink() const { return "127.0.0.1:" + QString::number(relayPort); }
    bool waitForChat(const QString& text)
    {
        // True once any shown chat line contains text, even an old one; false after 10 s.
        return QTest::qWaitFor([&] { return shownItems(*form->ChatWindow).contains(text); }, 10000);
    }
    // Until the newest chat line shows text.
    bool waitForLastChat(const QString& text)
    {
        // Only the newest line counts. This matters when the same text already sits higher up, as
        // with announcements repeated in a loop.
        return QTest::qWaitFor(
            [&] {
                const QStringList shown = shownItems(*form->ChatWindow);
                return !shown.isEmpty() && shown.last().contains(text);
            },
            10000);
    }
    bool waitForUsers(const QStringList& users)
    {
        // Exact, order-sensitive match of the whole user list.
        return QTest::qWaitFor([&] { return shownItems(*form->UserWindow) == users; }, 10000);
    }
    // Clicks the first link of the list whose target starts with prefix; false when none.
    bool clickLink(MarkupList& list, const QString& prefix)
    {
        // Walks from the newest item backwards, so when several items hold the same link the most
        // recent one is clicked.
        for (int item = list.count() - 1; item >= 0; --item) {
            const qsizetype start = list.item(item).indexOf("href=\"" + prefix);
            if (start < 0)
                continue;
            // Six is the length of href=" so the target starts right after the opening quote.
            const qsizetype from = start + 6;
            // The target runs to the closing quote and may be longer than prefix. The full link is
            // what linkPoint has to find.
            const QString target = list.item(item).mid(from, list.item(item).indexOf('"', from) - from);
            list.selectItem(item);
            const QPoint point = linkPoint(list, item, target);
            // A negative x means linkPoint found no spot for the link. The search then gives up
            // rather than trying older items.
            if (point.x() < 0)
                return false;
            // A real mouse click, so the window's own link handling decides what happens.
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, point);
            return true;
        }
        return false;
    }
};

TEST_F(LobbyIntegration, FindConnectChatCreateAndJoinThroughTheRealServers)
{
    // Both servers listen on ephemeral loopback ports; the relay is told the master's URL so it
    // announces itself there.
    RunningProgram master(SKYMASTER_EXE, {"--port", "0", "--bind", "127.0.0.1"});
    const int masterPort = master.waitForPort();
    ASSERT_GT(masterPort, 0) << master.errors();
    startRelay({"--name", "Integration relay", "--master",
                "http://127.0.0.1:" + std::to_string(masterPort)});

    openForm("Ann");
    // The global URL the lobby queries when looking up servers.
    masterUrl = "http://127.0.0.1:" + QString::number(masterPort) + "/servers";
    // The relay announces itself once at start; ask until the list holds it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Each attempt starts a fresh lookup. The placeholder line must show at once, which is
            // checked on every attempt.
            form->Button1Click();
            EXPECT_EQ(shownItems(*form->ServerWindow),
                      QStringList({"Looking up servers, please wait..."}));
            // The inner 5 s wait is for the placeholder to go; the outer 15 s wait retries until
            // the relay's entry leads the list.
            return QTest::qWaitFor([&] { return !shownItems(*form->ServerWindow).startsWith(
                                                    "Looking up servers, please wait..."); },
                                   5000)
                && form->ServerWindow->item(0).contains(relayLink());
        },
        15000))
        << shownItems(*form->ServerWindow).join('\n').toStdString();
    // The item begins with the relay's --name.
    EXPECT_TRUE(shownItems(*form->ServerWindow).first().startsWith("Integration relay"));

    ASSERT_TRUE(clickLink(*form->ServerWindow, relayLink()));
    ASSERT_TRUE(waitForUsers({"Ann"}));
    // Connecting switches to the second tab. Ann, first on a fresh relay, gets number 1.
    EXPECT_EQ(form->PageControl1->currentIndex(), 1);
    EXPECT_EQ(lobbyNumber, 1);

    OtherUser bob;
    ASSERT_TRUE(bob.join(relayPort, "Bob"));
    ASSERT_TRUE(waitForChat("Bob has joined the server."));
    ASSERT_TRUE(waitForUsers({"Ann", "Bob"}));

    form->UserInput->setText("hello Bob");
    QTest::keyClick(form->UserInput, Qt::Key_Return);
    // The relay passes Ann's chat to Bob prefixed with her number, 1.
    EXPECT_EQ(bob.next("1 "), "1 hello Bob");
    bob.connection.send("/CHhi <A href=\"sb.exe\">Ann</A>");
    ASSERT_TRUE(waitForLastChat("[Bob]  hi "));
    // Bob's line shows without the raw anchor tag he sent.
    EXPECT_FALSE(form->ChatWindow->item(form->ChatWindow->count() - 1).contains("<A "));

    form->CustomWeaps->setChecked(true);
    form->CreateButtonClick();
    const QByteArray announcement = bob.next("/IN");
    ASSERT_FALSE(announcement.isEmpty());
    // The arguments the lobby started the game with: 13 of them, the last being the connection's
    // secret.
    const QStringList created = recordedGame();
    ASSERT_EQ(created.size(), 13);
    // Element 5 is "-gn<name>"; mid(3) drops "-gn".
    const QString gameName = created[5].mid(3);
    // -pp1 marks the creator, -cwYes follows the checked box, -po is the relay's port and -pi is
    // Ann's lobby number.
    EXPECT_EQ(created.mid(0, 12),
              QStringList({"--lobby", "-pp1", "-ip127.0.0.1", "-po" + QString::number(relayPort),
                           "-cwYes", "-gn" + gameName, "-pnAnn", "-wfdefault.wep", "-fs0", "-mu1",
                           "-so1", "-pi1"}));
    EXPECT_TRUE(QRegularExpression("^-uk[0-9a-f]{32}$").match(created[12]).hasMatch()) << created[12].toStdString();
    // Twenty digits, each from 0 to 8.
    EXPECT_TRUE(QRegularExpression("^[0-8]{20}$").match(gameName).hasMatch());
    EXPECT_TRUE(announcement.contains("-gn" + gameName.toUtf8()));

    // Removing the record means the next recordedGame shows only the join's launch.
    QFile::remove(QString::fromStdString(recordFile));
    form->showNormal();
    // Waits until the relay has echoed the announcement back as the newest chat line.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->ChatWindow->item(form->ChatWindow->count() - 1)
                                                 .contains(gameName); }, 10000));
    ASSERT_TRUE(clickLink(*form->ChatWindow, "sb.exe"));
    // Joining her own game drops -pp1 but repeats the secret from creation. The secret belongs to
    // the connection, not to the game.
    EXPECT_EQ(recordedGame(), QStringList({"--lobby", "-ip127.0.0.1", "-po" + QString::number(relayPort),
                                           "-cwYes", "-gn" + gameName, "-pnAnn",
                                           "-wfdefault.wep", "-fs0", "-mu1", "-so1", "-pi1",
                                           created[12]}))
        << "the same connection's secret";

    bob.connection.close();
    ASSERT_TRUE(waitForChat("Bob has left the server."));
    EXPECT_TRUE(waitForUsers({"Ann"}));

    // Losing the relay raises the lost-connection box and stops the window's timer.
    relay->stop();
    EXPECT_TRUE(waitForMessageBox("Server connection Lost"));
    EXPECT_FALSE(form->Timer1->isActive());
}

TEST_F(LobbyIntegration, AHostileRelaysLinksStartNothingAndNothingIsWritten)
{
    // The player's home, holding the settings folder; the game would be started in it, as the
    // desktop starts the lobby there.
    ScratchDir home;
    // Settings go under the scratch home; resetPaths is called after setenv so the new folder is
    // used.
    const std::filesystem::path settings = std::filesystem::path(home.path()) / ".config/skyburns";
    setenv("SKYBURNS_CONFIG", settings.c_str(), 1);
    resetPaths();
    setenv("SKYLOBBY_GAME", SB_EXE, 1);
    const std::filesystem::path testFolder = std::filesystem::current_path();
    // The working folder becomes the home, so a relative file name slipped into a link would land
    // where the scan below looks.
    std::filesystem::current_path(home.path());

    // A relay that speaks the lobby's protocol and announces games whose links carry more.
    LoopbackServer relay;
    openForm("Ann");
    form->ServerWindowAnchorClick(relay.link());
    ASSERT_TRUE(relay.accept());
    ASSERT_EQ(relay.next(), "PNA Ann");
    relay.send("/PN1");
    relay.send("/PL1 Ann");
    // The options a proper announcement carries; each link below adds one extra long option naming
    // a file in the home.
    const QString usual = "-ip127.0.0.1 -po" + QString::number(relay.port())
        + " -cwYes -gn01234567801234567801";
    const QString links[] = {
        "sb.exe --record .bashrc " + usual,
        "sb.exe " + usual + " --record=.profile",
        "sb.exe -ip127.0.0.1 --stats .bash_logout -po1 -cwYes -gn01234567801234567801",
    };
    for (const QString& link : links) {
        // The announcement carries colour codes and an anchor, the same shape the real relay
        // sends.
        relay.send(("/IN^7Mallory^8 created a game. <A href=\"" + link
                    + "\">^2Click here to join!</A>").toUtf8());
        ASSERT_TRUE(waitForLastChat("Mallory created a game.")) << link.toStdString();
        ASSERT_TRUE(clickLink(*form->ChatWindow, link)) << link.toStdString();
        // Each link must be refused with the join box rather than starting the game.
        EXPECT_TRUE(waitForMessageBox("Cannot Join Game")) << link.toStdString();
        closeMessageBoxes();
        // Ending the game adds a newer chat line, so the next round's waitForLastChat sees a fresh
        // announcement and not the old one.
        relay.send("/ST 01234567801234567801");
        ASSERT_TRUE(waitForLastChat("Game started or aborted."));
    }
    // Time for a started game to write what it was told to.
    QTest::qWait(1500);
    form.reset();
    std::filesystem::current_path(testFolder);
    std::string outside;
    // Any regular file in the home that is not under the settings folder is collected.
    // rfind(prefix, 0) == 0 is the prefix test.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path()))
        if (entry.is_regular_file() && entry.path().string().rfind(settings.string(), 0) != 0)
            outside += entry.path().string() + " ";
    EXPECT_EQ(outside, "");
    // sb.cfg proves the lobby did write, and that writes inside the settings folder are the only
    // ones excluded.
    EXPECT_TRUE(std::filesystem::exists(settings / "sb.cfg")) << "the lobby's own file is written";
}

TEST_F(LobbyIntegration, TheGameACreatorsLobbyStartsHoldsTheCreatorsRightsAtTheRelay)
{
    startRelay({});
    // The real game with the lobby's arguments, run headless: the one long option a test adds
    // in place of "--lobby".
    const std::string pidFile = gameRecords.file("game.pid");
    const std::string game = gameRecords.file("headless-game.sh");
    // The script stores its PID, then shift drops the first argument ("--lobby"). exec keeps the
    // same process, so the stored PID is the game's own. Game stderr goes to game.errors.
    writeWholeFile(game, "#!/bin/sh\necho $$ > '" + pidFile + "'\nshift\nexec '" SB_EXE
                             "' --headless \"$@\" 2> '" + gameRecords.file("game.errors") + "'\n");
    // The script must be executable for the lobby to start it.
    chmod(game.c_str(), 0755);
    setenv("SKYLOBBY_GAME", game.c_str(), 1);

    // The game waits for players until it is stopped.
    struct StopGame {
        std::string pidFile;
        // Runs when the test returns, even after a failed ASSERT, so a game left waiting is sent
        // SIGTERM. An empty or absent PID file skips the kill.
        ~StopGame()
        {
            const std::vector<unsigned char> bytes = readWholeFile(pidFile);
            if (!bytes.empty())
                kill(std::stoi(std::string(bytes.begin(), bytes.end())), SIGTERM);
        }
    } stopGame{pidFile};

    openForm("Ann");
    form->ServerWindowAnchorClick(relayLink());
    ASSERT_TRUE(waitForUsers({"Ann"}));
    // The relay has sent this connection a 32-character secret, which the created game is started
    // with.
    ASSERT_EQ(connectionSecret.size(), 32) << "the relay gave this connection its secret";
    form->CreateButtonClick();
    // The relay tells the lobby that Ann plays only when her game showed her secret.
    EXPECT_TRUE(waitForChat("Ann has joined a game."));
    // The first user item, Ann's, now shows the in-game icon.
    EXPECT_TRUE(form->UserWindow->item(0).contains("ingame.bmp"));
}

TEST_F(LobbyIntegration, TheRelayRefusesWithTheDesignedBoxes)
{
    {
        startRelay({"--max-users", "1"});
        OtherUser first;
        // One user fills a relay started with --max-users 1. Waiting for its /PN reply ensures it
        // was admitted before Ann tries.
        ASSERT_TRUE(first.join(relayPort, "First"));
        ASSERT_FALSE(first.next("/PN").isEmpty());
        openForm("Ann");
        form->ServerWindowAnchorClick(relayLink());
        EXPECT_TRUE(waitForMessageBox("Server Full"));
        // Exactly one box, recorded as "title|text".
        EXPECT_EQ(messageBoxes(), QStringList({"Server Full|This server is currently full."}));
        closeMessageBoxes();
    }
    {
        const std::string banFile = gameRecords.file("banned");
        // The ban file holds a comment line and the loopback address every connection here comes
        // from.
        writeWholeFile(banFile, "# the test's own address\n127.0.0.1\n");
        startRelay({"--ban-file", banFile});
        // The window opened in the first block is reused. startRelay has replaced the relay.
        form->ServerWindowAnchorClick(relayLink());
        EXPECT_TRUE(waitForMessageBox("BANNED"));
        EXPECT_EQ(messageBoxes(), QStringList({"BANNED|You have been banned from this server."}));
        closeMessageBoxes();
    }
    {
        // One game fills it; the second is refused and the user stays.
        startRelay({"--max-games", "1"});
        form->ServerWindowAnchorClick(relayLink());
        ASSERT_TRUE(waitForUsers({"Ann"}));
        form->CreateButtonClick();
        // The first game is accepted and announced with no box.
        ASSERT_TRUE(waitForLastChat("Click here to join!"));
        EXPECT_TRUE(messageBoxes().isEmpty());
        form->CreateButtonClick();
        EXPECT_TRUE(waitForMessageBox("SERVER FULL"));
        // The second game gets this box, a different one from the full-relay box above.
        EXPECT_EQ(messageBoxes(), QStringList({"SERVER FULL|Server is full"}));
        // Being refused a game does not drop the lobby connection.
        EXPECT_EQ(lobbyConnection.isConnected(), 1);
    }
}

#endif
