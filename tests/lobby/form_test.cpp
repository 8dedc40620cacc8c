// The lobby window in-process: its controls and settings, and its talk with a lobby server
// played by a raw loopback socket.
#include "lobbytest.h"

#include "common/loopbacklistener.h"
#include "lobby/form.h"
#include "lobby/lobbylocal.h"
#include "lobby/markuplist.h"
#include "net/netconnection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <chrono>

namespace {

// Lists a combo box's item texts in their order, so a whole choice list can be compared in one
// check.
QStringList itemsOf(const QComboBox* choice)
{
    QStringList items;
    for (int i = 0; i < choice->count(); ++i)
        items.append(choice->itemText(i));
    return items;
}

}  // namespace

// Builds the lobby window only when a test calls openForm, so a test can first write the settings
// files the window reads as it starts.
struct LobbyForm : LobbyTest {
    std::unique_ptr<TForm1> form;
    void openForm()
    {
        form = std::make_unique<TForm1>();
        form->show();
    }
    // The window is destroyed before the base fixture's teardown. Destroying it saves the
    // settings, as the settings test shows, so saving happens before the base fixture tears
    // anything down.
    void TearDown() override
    {
        form.reset();
        LobbyTest::TearDown();
    }
    // Connects to server as name, and takes the name and "MODCHAT" it sends.
    void connectTo(LoopbackServer& server, const QString& name)
    {
        form->PlayerName->setText(name);
        form->ServerWindowAnchorClick(server.link());
        ASSERT_TRUE(server.accept());
        // Only the first 23 characters of the name are sent: "Twenty-four characters!!" goes out
        // as "PNA Twenty-four characters!".
        ASSERT_EQ(server.next(), "PNA " + name.left(23).toUtf8());
        ASSERT_EQ(server.next(), "MODCHAT");
    }
    bool waitForChat(const QString& text)
    {
        // Polls for up to five seconds until one item of the chat list equals the text exactly.
        return QTest::qWaitFor([&] { return shownItems(*form->ChatWindow).contains(text); }, 5000);
    }
};

TEST_F(LobbyForm, ControlsStartWithTheirDefaultsAndChoices)
{
    openForm();
    EXPECT_EQ(form->windowTitle(), "Skyburns SE 1.02a Server Browser");
    EXPECT_EQ(form->size(), QSize(602, 443));
    QStringList tabs;
    for (int i = 0; i < form->PageControl1->count(); ++i)
        tabs.append(form->PageControl1->tabText(i));
    EXPECT_EQ(tabs, QStringList({"Find A Server", "Join Games", "Create A Game", "About"}));
    EXPECT_EQ(form->PlayerName->text(), "Unnamed");
    EXPECT_EQ(form->WeaponFile->currentText(), "default.wep");
    EXPECT_TRUE(form->Sound->isChecked());
    EXPECT_TRUE(form->Music->isChecked());
    EXPECT_FALSE(form->FullScreen->isChecked());
    EXPECT_TRUE(form->CustomWeaps->isChecked());
    EXPECT_EQ(form->UserInput->maxLength(), 200);
    EXPECT_EQ(form->PlayerName->maxLength(), 24);
    EXPECT_EQ(form->Timer1->interval(), 50);
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_FALSE(form->Image1->pixmap().isNull());
    EXPECT_FALSE(form->Image2->pixmap().isNull());

    // Each choice box with its preselected text and its full list of items, in order.
    const std::tuple<QComboBox*, QString, QStringList> choices[] = {
        {form->NumOfRounds, "3", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {form->NumHealth, "100", {"10", "50", "100", "200", "300", "500", "750", "1000", "2000"}},
        {form->MaxPlayers, "8", {"2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {form->StartingMoney, "2000", {"1000", "2000", "3000", "4000", "5000", "6000", "7000",
                                       "8000", "9000", "10000", "20000"}},
        {form->InterestRate, "15", {"0", "5", "10", "15", "20", "25"}},
        {form->TimePerTurn, "60", {"20", "30", "40", "50", "60", "78", "80", "90"}},
    };
    for (const auto& [choice, chosen, items] : choices) {
        EXPECT_EQ(choice->currentText(), chosen);
        EXPECT_EQ(itemsOf(choice), items);
    }
    // Before any search, the server list holds just the welcome item.
    ASSERT_EQ(form->ServerWindow->count(), 1);
    EXPECT_TRUE(shownText(form->ServerWindow->item(0)).startsWith("Welcome to Skyburns SE."));
}

TEST_F(LobbyForm, SettingsAreReadAtTheStartAndSavedAtTheEnd)
{
    // As the checks below show, the six lines of sb.cfg are the name, full screen, music, sound,
    // weapon file and master URL. The other.wep file in the config folder is offered in the weapon
    // list.
    writeWholeFile(config.file("sb.cfg"), "Zed\n1\n0\n0\nmine.wep\nhttp://m:1/servers\n");
    writeWholeFile(config.file("other.wep"), "x");
    openForm();
    EXPECT_EQ(form->PlayerName->text(), "Zed");
    EXPECT_TRUE(form->FullScreen->isChecked());
    EXPECT_FALSE(form->Music->isChecked());
    EXPECT_FALSE(form->Sound->isChecked());
    EXPECT_EQ(form->WeaponFile->currentText(), "mine.wep") << "the list does not replace it";
    EXPECT_TRUE(itemsOf(form->WeaponFile).contains("other.wep"));
    EXPECT_EQ(masterUrl, "http://m:1/servers");

    // A 24-character name is saved cut to 23 characters, and checking music writes 1 in the third
    // line.
    form->PlayerName->setText("abcdefghijklmnopqrstuvwx");
    form->Music->setChecked(true);
    // Destroying the window is what writes sb.cfg.
    form.reset();
    const std::vector<unsigned char> saved = readWholeFile(config.file("sb.cfg"));
    EXPECT_EQ(std::string(saved.begin(), saved.end()),
              "abcdefghijklmnopqrstuvw\n1\n1\n0\nmine.wep\nhttp://m:1/servers\n");
}

TEST_F(LobbyForm, NothingHappensWithoutANameOrAServer)
{
    LoopbackServer server;
    openForm();
    // With the default "Unnamed" still in the box, clicking a server counts as having no name. A
    // box comes up and the server sees no connection.
    form->ServerWindowAnchorClick(server.link());
    EXPECT_TRUE(waitForMessageBox("Invalid Name"));
    EXPECT_EQ(messageBoxes(),
              QStringList({"Invalid Name|You must first enter a name in the \"Player Name\" box "
                           "before connecting to a server."}));
    EXPECT_FALSE(server.accept(300));
    closeMessageBoxes();

    form->PageControl1->setCurrentIndex(2);
    // Creating a game while unconnected returns to the first tab and starts nothing.
    form->CreateButtonClick();
    EXPECT_EQ(messageBoxes(), QStringList({"Not Connected|You are not connected to a server, "
                                           "please connect before creating a game."}));
    EXPECT_EQ(form->PageControl1->currentIndex(), 0);
    EXPECT_TRUE(recordedGame(500).isEmpty());
    closeMessageBoxes();

    form->PlayerName->setText("Ann");
    // An address with no port and one on a closed port both end in the same single box.
    for (const QString& target : {QString("127.0.0.1"), QString("127.0.0.1:1")}) {
        form->ServerWindowAnchorClick(target);
        waitForMessageBox("Couldn't connect to server.");
        EXPECT_EQ(messageBoxes(),
                  QStringList({"Couldn't connect to server.|Couldn't connect to server."}))
            << target.toStdString();
        closeMessageBoxes();
    }
}

TEST_F(LobbyForm, ASlowConnectSaysWhatItWaitsForAndCancelStopsIt)
{
    LoopbackListener hanging;
    hanging.hangNewConnects();
    openForm();
    form->PlayerName->setText("Ann");
    // While the connect is pending, the window keeps running and shows a progress box whose label
    // names the address.
    form->ServerWindowAnchorClick("127.0.0.1:" + QString::number(hanging.port()));
    QProgressDialog* box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        box = form->findChild<QProgressDialog*>();
        return box && box->isVisible();
    }, 5000)) << "the window goes on drawing and shows the wait";
    EXPECT_EQ(box->labelText(),
              "Connecting to 127.0.0.1:" + QString::number(hanging.port()) + ", please wait...");

    // Pressing the box's button must close it without any message box, leave the lobby unconnected
    // and stay on the first tab.
    QTest::mouseClick(box->findChild<QPushButton*>(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->findChild<QProgressDialog*>(); }, 2000));
    QTest::qWait(100);
    EXPECT_TRUE(messageBoxes().isEmpty()) << "a cancel the user asked for needs no box";
    EXPECT_EQ(lobbyConnection.isConnected(), 0);
    EXPECT_EQ(form->PageControl1->currentIndex(), 0);

    // A window closed while it connects goes at once.
    form->ServerWindowAnchorClick("127.0.0.1:" + QString::number(hanging.port()));
    // Destroying the window while a connect is still pending must return within two seconds.
    const auto start = std::chrono::steady_clock::now();
    form.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(LobbyForm, UsersChatAndGamesThroughALobbyServer)
{
    LoopbackServer server;
    openForm();
    // The lobby number stays -1 until the server assigns one.
    EXPECT_EQ(lobbyNumber, -1);
    connectTo(server, "Twenty-four characters!!");
    EXPECT_EQ(form->PageControl1->currentIndex(), 1);

    // /PN sets our own lobby number. /PL adds a user by number, with the ^2 colour code dropped
    // from the shown name.
    server.send("/PN7");
    server.send("/PL3 ^2Bob");
    server.send("/PL7 Twenty-four characters!");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->UserWindow->count() == 2; }, 5000));
    EXPECT_EQ(lobbyNumber, 7);
    EXPECT_EQ(shownItems(*form->UserWindow), QStringList({"Bob", "Twenty-four characters!"}));

    // Return sends the line after "/CH" unchanged, angle brackets included, and clears the input.
    form->UserInput->setText("hello <there>");
    QTest::keyClick(form->UserInput, Qt::Key_Return);
    EXPECT_EQ(server.next(), "/CH" + QByteArray("hello <there>"));
    EXPECT_TRUE(form->UserInput->text().isEmpty());
    // A chat line is the sender's number and text. User 3 shows as "[Bob]  " before the text, with
    // the markup kept. Number 42, never listed, shows nothing.
    server.send("3 <A href=\"sb.exe\">hi</A>");
    server.send("42 from nobody");
    server.send("/JO9 Cy");
    ASSERT_TRUE(waitForChat("Cy has joined the server."));
    EXPECT_EQ(shownItems(*form->ChatWindow),
              QStringList({"[Bob]  <A href=\"sb.exe\">hi</A>", "Cy has joined the server."}));

    // /UK hands over a key that is later passed to the game as -uk. /IN posts a line whose colour
    // codes are removed before it is shown.
    server.send("/UK0123456789abcdef0123456789abcdef");
    server.send("/IN^7Bob^8 created a game. <A href=\"sb.exe -ip10.1.1.1 -po8001 -cwYes "
                "-gn55555555555555555555\">^2Click here to join!</A>");
    ASSERT_TRUE(waitForChat("Bob created a game. Click here to join!"));
    // Joining passes "--lobby" and the link's options, then the player's name, weapon file, full
    // screen, music and sound flags, lobby number and key.
    form->ChatWindowAnchorClick("sb.exe -ip10.1.1.1 -po8001 -cwYes -gn55555555555555555555");
    EXPECT_EQ(recordedGame(), QStringList({"--lobby", "-ip10.1.1.1", "-po8001", "-cwYes",
                                           "-gn55555555555555555555",
                                           "-pnTwenty-four characters!", "-wfdefault.wep", "-fs0",
                                           "-mu1", "-so1", "-pi7",
                                           "-uk0123456789abcdef0123456789abcdef"}));
    // /ST with the game's name drops that game's announcement and posts a notice in its place.
    server.send("/ST 55555555555555555555");
    ASSERT_TRUE(waitForChat("Game started or aborted."));
    EXPECT_FALSE(shownItems(*form->ChatWindow).contains("Bob created a game. Click here to join!"));

    QFile::remove(QString::fromStdString(recordFile));
    form->showNormal();
    form->CustomWeaps->setChecked(false);
    form->NumOfRounds->setCurrentText("10");
    form->TimePerTurn->setCurrentText("78");
    // Creating sends /NG with the host, rounds, health, players, money, interest, time per turn
    // and custom weapons (0 when unchecked), then a tenth word naming the game. The game started
    // here carries that same name after -gn.
    form->CreateButtonClick();
    const QList<QByteArray> words = server.next().split(' ');
    ASSERT_EQ(words.size(), 10);
    EXPECT_EQ(words.mid(0, 9), QList<QByteArray>({"/NG", "127.0.0.1", "10", "100", "8", "2000",
                                                  "15", "78", "0"}));
    const QStringList started = recordedGame();
    ASSERT_EQ(started.size(), 13);
    EXPECT_EQ(started[5], "-gn" + QString::fromUtf8(words[9]));
    // The creator starts with -pp1, the server's own address and port, and -cwNo from the
    // unchecked box, and the window then minimizes.
    EXPECT_EQ(started.mid(0, 5), QStringList({"--lobby", "-pp1", "-ip127.0.0.1",
                                              "-po" + QString::number(server.port()), "-cwNo"}));
    EXPECT_EQ(started.mid(6), QStringList({"-pnTwenty-four characters!", "-wfdefault.wep", "-fs0",
                                           "-mu1", "-so1", "-pi7",
                                           "-uk0123456789abcdef0123456789abcdef"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->isMinimized(); }, 2000));

    // /KI removes a user and /JG marks one in game. After Bob goes, Cy moves from the third item
    // to the second, and the in-game picture follows Cy there.
    server.send("/KI3");
    ASSERT_TRUE(waitForChat("Bob has left the server."));
    EXPECT_EQ(shownItems(*form->UserWindow), QStringList({"Twenty-four characters!", "Cy"}));
    server.send("/JG9");
    ASSERT_TRUE(waitForChat("Cy has joined a game."));
    EXPECT_TRUE(form->UserWindow->item(1).contains("ingame.bmp")) << "the item moved up with /KI";
    EXPECT_FALSE(form->UserWindow->item(0).contains("ingame.bmp"));
}

TEST_F(LobbyForm, ACrowdedServerStillShowsUsOurselves)
{
    LoopbackServer server;
    openForm();
    connectTo(server, "Ann");
    // A server that holds more people than the list keeps lists us last.
    server.send("/PN5000");
    for (int user = 1; user <= maxLobbyUsers + 200; ++user)
        server.send("/PL" + QByteArray::number(user) + " u" + QByteArray::number(user));
    server.send("/PL5000 Ann");
    // The list keeps maxLobbyUsers others, with u1 first, and adds us after them as the last item.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->UserWindow->count() == maxLobbyUsers + 1; },
                                10000));
    EXPECT_EQ(shownText(form->UserWindow->item(maxLobbyUsers)), "Ann");
    EXPECT_EQ(shownText(form->UserWindow->item(0)), "u1");
    // People come and go, and the view follows the list item by item.
    server.send("/KI1");
    server.send("/JO6000 Cy");
    server.send("/KI2");
    // The two kicks shrink the list by two, Cy never appears, and our entry stays last.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->UserWindow->count() == maxLobbyUsers - 1; },
                                10000));
    const QStringList shown = shownItems(*form->UserWindow);
    EXPECT_EQ(shown.first(), "u3");
    EXPECT_EQ(shown.last(), "Ann");
    EXPECT_FALSE(shown.contains("Cy")) << "the list was full for others";
}

TEST_F(LobbyForm, AJoinLinkStartsTheGameWithCheckedValuesOrIsRefused)
{
    openForm();
    // The player's own name goes on whole, as one word, whatever it holds.
    form->PlayerName->setText("A \"-fs1\" --record x");
    lobbyNumber = 3;
    const QString game = "01234567890123456789";
    const QString good = "sb.exe -ip10.1.1.1 -po8001 -cwYes -gn" + game;
    const QStringList player = {"-pnA \"-fs1\" --record x", "-wfdefault.wep", "-fs0", "-mu1",
                                "-so1", "-pi3"};
    const auto started = [&](const QStringList& gameWords) {
        return QStringList{"--lobby"} + gameWords + player;
    };
    // Links that are taken. In each case here, extra spaces and any option order are accepted, and
    // the options reach the game as -ip, -po, -cw, -gn. An IPv6 address, a host name and ports 1
    // and 65535 all pass, and -wa1 is added last.
    const std::pair<QString, QStringList> taken[] = {
        {good, started({"-ip10.1.1.1", "-po8001", "-cwYes", "-gn" + game})},
        {"sb.exe  -gn" + game + " -cwNo -po65535 -ip::1 ",
         started({"-ip::1", "-po65535", "-cwNo", "-gn" + game})},
        {"sb.exe -iprelay-1.example.net -po1 -cwNo -gn" + game,
         started({"-iprelay-1.example.net", "-po1", "-cwNo", "-gn" + game})},
        // The relay's link to watch a running match.
        {good + " -wa1", started({"-ip10.1.1.1", "-po8001", "-cwYes", "-gn" + game}) << "-wa1"},
    };
    for (const auto& [link, arguments] : taken) {
        // Removing the record file first makes each check see only the game this click started.
        QFile::remove(QString::fromStdString(recordFile));
        form->ChatWindowAnchorClick(link);
        EXPECT_EQ(recordedGame(), arguments) << link.toStdString();
        EXPECT_TRUE(messageBoxes().isEmpty()) << link.toStdString();
    }

    QFile::remove(QString::fromStdString(recordFile));
    // Each refused link yields one box naming its reason. Reasons include anything other than
    // sb.exe first, unknown or repeated options, and -wa other than 1. They also include a server
    // that is not a plain host or address (shown cut to 40 characters plus "..."), a name over 63
    // characters, and a port outside 1 to 65535 or with a sign. The rest are -cw other than
    // exactly Yes or No, a game name not exactly 20 digits, and a missing -ip or -gn.
    const std::pair<QString, QString> refused[] = {
        {"--record .bashrc " + good, "it does not start the game"},
        {"sb.exe --record .bashrc -ip10.1.1.1 -po8001 -cwYes -gn" + game,
         "it holds \"--record\", which is not one of the game's options"},
        {"sb.exe -ip10.1.1.1 -po8001 --input=/etc/passwd -cwYes -gn" + game,
         "it holds \"--input=/etc/passwd\", which is not one of the game's options"},
        {good + " --record .bashrc", "it holds \"--record\", which is not one of the game's options"},
        {good + " -pp1", "it holds \"-pp1\", which is not one of the game's options"},
        {good + " \"-fs1\"", "it holds \"\"-fs1\"\", which is not one of the game's options"},
        {good + " sb.exe", "it holds \"sb.exe\", which is not one of the game's options"},
        {good + " -ip10.2.2.2", "it gives -ip twice"},
        {good + " -wa0", "-wa must be 1, not \"0\""},
        {good + " -wa1 -wa1", "it gives -wa twice"},
        {good + " -wa1;touch", "-wa must be 1, not \"1;touch\""},
        {"sb.exe -ip\"10.1.1.1 --record x\" -po8001 -cwYes -gn" + game,
         "the server \"\"10.1.1.1\" is neither a host name nor an address"},
        {"sb.exe -ip10.1.1.1;touch -po8001 -cwYes -gn" + game,
         "the server \"10.1.1.1;touch\" is neither a host name nor an address"},
        {"sb.exe -ip" + QString(300, 'h') + " -po8001 -cwYes -gn" + game,
         "the server \"" + QString(40, 'h') + "...\" is neither a host name nor an address"},
        {"sb.exe -ip" + QString(64, 'h') + " -po8001 -cwYes -gn" + game,
         "the server's name is longer than the game can take (63 characters)"},
        {"sb.exe -ip -po8001 -cwYes -gn" + game, "the server \"\" is neither a host name nor an address"},
        {"sb.exe -ip10.1.1.1 -po0 -cwYes -gn" + game, "the port \"0\" is not a number from 1 to 65535"},
        {"sb.exe -ip10.1.1.1 -po65536 -cwYes -gn" + game,
         "the port \"65536\" is not a number from 1 to 65535"},
        {"sb.exe -ip10.1.1.1 -po+80 -cwYes -gn" + game, "the port \"+80\" is not a number from 1 to 65535"},
        {"sb.exe -ip10.1.1.1 -po8001 -cwyes -gn" + game, "-cw must be Yes or No, not \"yes\""},
        {"sb.exe -ip10.1.1.1 -po8001 -cwYes -gn5555", "the game name \"5555\" is not 20 digits"},
        {"sb.exe -ip10.1.1.1 -po8001 -cwYes -gn" + game + "0",
         "the game name \"" + game + "0\" is not 20 digits"},
        {"sb.exe -ip10.1.1.1 -po8001 -cwYes", "it lacks -gn"},
        {"sb.exe", "it lacks -ip"},
        {"", "it does not start the game"},
        {"/usr/bin/touch x", "it does not start the game"},
    };
    for (const auto& [link, why] : refused) {
        form->ChatWindowAnchorClick(link);
        EXPECT_EQ(messageBoxes(), QStringList({"Cannot Join Game|This game cannot be joined or watched: " + why + "."}))
            << link.toStdString();
        closeMessageBoxes();
    }
    EXPECT_TRUE(recordedGame(500).isEmpty()) << "no refused link started anything";
}

TEST_F(LobbyForm, VerdictsOfTheServer)
{
    // Each verdict with its box and whether the connection survives: /SF leaves it open, while /BA
    // and /FU close it.
    const std::tuple<const char*, QString, bool> verdicts[] = {
        {"/SF", "SERVER FULL|Server is full", true},
        {"/BA", "BANNED|You have been banned from this server.", false},
        {"/FU", "Server Full|This server is currently full.", false},
    };
    openForm();
    for (const auto& [message, box, staysConnected] : verdicts) {
        // A fresh server for each verdict, since two of them end the connection.
        LoopbackServer server;
        connectTo(server, "Ann");
        server.send(message);
        ASSERT_TRUE(waitForMessageBox(box.section('|', 0, 0))) << message;
        EXPECT_EQ(messageBoxes(), QStringList({box}));
        EXPECT_EQ(lobbyConnection.isConnected(), staysConnected ? 1 : 0);
        // After a closing verdict the server must see the close. After /SF it must see none within
        // the short wait.
        EXPECT_EQ(server.waitForClose(staysConnected ? 300 : 5000), !staysConnected);
        closeMessageBoxes();
    }
}

TEST_F(LobbyForm, ALostConnectionIsToldAndPollingStopsUntilTheNextConnection)
{
    LoopbackServer server;
    openForm();
    connectTo(server, "Ann");
    // Closing the server's side brings a box, stops the poll timer and leaves the connection down,
    // while the old port is kept.
    server.closeClient();
    ASSERT_TRUE(waitForMessageBox("Server connection Lost"));
    EXPECT_EQ(messageBoxes(), QStringList({"Server connection Lost|Server connection Lost"}));
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_EQ(lobbyConnection.isConnected(), 0);
    EXPECT_EQ(lobbyConnection.port(), server.port());
    closeMessageBoxes();

    LoopbackServer again;
    // A new connection restarts the timer, and messages flow again.
    connectTo(again, "Ann");
    EXPECT_TRUE(form->Timer1->isActive());
    again.send("/JO2 Bob");
    EXPECT_TRUE(waitForChat("Bob has joined the server."));
}

TEST_F(LobbyForm, AFloodIsTakenInBoundedBitesAndTheChatKeepsItsNewestLines)
{
    LoopbackServer server;
    openForm();
    connectTo(server, "Ann");
    // With the timer stopped, the test drives each poll itself by calling Timer1Timer.
    form->Timer1->stop();
    // User 1 is named Ann, so every flood line shows as "[Ann]  line N".
    server.send("/PL1 Ann");
    for (int i = 0; i < 700; ++i)
        server.send("1 line " + QByteArray::number(i));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            form->Timer1Timer();
            return form->ChatWindow->count() > 0;
        },
        5000));
    const int firstBite = form->ChatWindow->count();
    // A single poll shows at most 200 of the 700 lines.
    EXPECT_LE(firstBite, 200);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            form->Timer1Timer();
            return shownItems(*form->ChatWindow).endsWith("[Ann]  line 699");
        },
        5000));
    // Once the last line is in, the chat holds exactly 500 items, so the oldest lines have been
    // dropped.
    EXPECT_EQ(form->ChatWindow->count(), 500);
}

TEST_F(LobbyForm, FindGamesSaysItIsLookingAndAFailureIsTold)
{
    openForm();
    // An empty URL, a file URL and an unreachable HTTP address each show the waiting line and then
    // the same failure box.
    for (const QString& url : {QString(), QString("file:///etc/passwd"),
                               QString("http://127.0.0.1:1/servers")}) {
        masterUrl = url;
        form->Button1Click();
        EXPECT_EQ(shownItems(*form->ServerWindow), QStringList({"Looking up servers, please wait..."}));
        ASSERT_TRUE(waitForMessageBox("Could not connect to Master Server")) << url.toStdString();
        EXPECT_EQ(messageBoxes(),
                  QStringList({"Could not connect to Master Server|Could not connect to Master "
                               "Server\nMake sure you are online and try again."}));
        closeMessageBoxes();
    }

    form->Timer1->stop();
    // A 700-byte body with one link at its start and NUL bytes after it fills the server list with
    // three items and restarts the stopped poll timer.
    QByteArray body(700, '\0');
    const QByteArray item = "<A href=\"1.2.3.4:9\">one</A>";
    body.replace(0, item.size(), item);
    form->WebSuccess(body);
    EXPECT_EQ(form->ServerWindow->count(), 3);
    EXPECT_TRUE(form->Timer1->isActive());
}
