/*
 * Builds the lobby window's four tabs and runs its work. An HTTP fetch from masterUrl fills
 * ServerWindow. A click on a server link opens lobbyConnection and runs the blocking connect on a
 * worker thread, and a 50 ms timer then drains lobby messages into the chat and user lists.
 * Settings come from sb.cfg in FormCreate and are written back once by FormDestroy, guarded by
 * saved. While connectThread is joinable, both the timer and further server clicks stand aside,
 * and finishConnecting joins the thread on the normal path.
 */
#include "lobby/form.h"

#include "lobby/lobbylocal.h"
#include "lobby/markuplist.h"
#include "common/protocoltags.h"
#include "net/netconnection.h"
#include "platform/paths.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Poll period of Timer1; with at most 200 messages a tick, a backlog drains at up to 4000 messages
// a second.
constexpr int pollMs = 50;
// Each tick takes what has arrived, but a flood cannot hold the window.
constexpr int maxMessagesPerTick = 200;
// Item limit of ChatWindow, set in buildChatPage.
constexpr int maxChatLines = 500;
// Transfer timeout of the master server request; when it runs out the reply finishes with an error
// and WebFailure runs.
constexpr int masterTimeoutMs = 15000;
// A connect that answers at once never flashes a box; a slow one says what it waits for.
constexpr int connectingBoxDelayMs = 300;
// Longest name the Player Name box accepts; the name sent to the server and the game is cut
// further to maxSavedNameLength.
constexpr int maxNameLength = 24;
constexpr int maxChatInputLength = 200;

// Shown on the server page at start and again whenever a lookup fails; MarkupList draws its FONT
// and SHAD markup.
const QString welcomeItem = QStringLiteral(
    "Welcome to <FONT face=\"FixedSys\" size=\"8\" color=\"#00FF00\"><SHAD>Skyburns SE</FONT>"
    "</SHAD>.  Make sure you are connected to the Internet and click on the \"<FONT "
    "face=\"FixedSys\" size=\"8\" color=\"#FFFF00\"><SHAD>Find Games!</SHAD></FONT>\" button "
    "to find a place to play.");
// Default player name; ServerWindowAnchorClick refuses to connect while the name still equals it.
const QString unnamed = QStringLiteral("Unnamed");

// A non-editable box whose items hold no text equal to chosen keeps its first item selected.
QComboBox* makeChoice(QWidget* parent, const QStringList& items, const QString& chosen)
{
    auto* choice = new QComboBox(parent);
    choice->addItems(items);
    choice->setCurrentText(chosen);
    return choice;
}

// Turns {1, 2, 3} into the items "1", "2", "3" for makeChoice.
QStringList numbers(std::initializer_list<int> values)
{
    QStringList items;
    for (int value : values)
        items.append(QString::number(value));
    return items;
}

// A file that cannot be read gives a null pixmap, so its label simply shows nothing.
QPixmap dataPicture(const char* name)
{
    return QPixmap(QString::fromStdString(dataFilePath(name)));
}

QFont fixedFont()
{
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

}  // namespace

// Pages are built before FormCreate, which names the tabs at indexes 0 to 3 and fills the widgets
// from sb.cfg. The timer starts at once, but each tick stops straight away until a connection is
// up.
TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    setWindowTitle("Skyburns SE 1.02a Server Browser");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(602, 443);
    move(105, 129);

    PageControl1 = new QTabWidget(this);
    PageControl1->setGeometry(8, 8, 585, 425);
    buildServerPage();
    buildChatPage();
    buildCreatePage();
    buildAboutPage();

    Timer1 = new QTimer(this);
    Timer1->setInterval(pollMs);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    Timer1->start();
    Web = new QNetworkAccessManager(this);

    FormCreate();
}

// A thread still connecting is interrupted first so that join returns promptly; destroying a
// joinable std::thread would end the program. FormDestroy then saves, unless main has already done
// so.
TForm1::~TForm1()
{
    if (connectThread.joinable()) {
        lobbyConnection.interruptConnect();
        connectThread.join();
    }
    FormDestroy();
}

void TForm1::buildServerPage()
{
    // Tabs are added without text; FormCreate sets the captions.
    auto* page = new QWidget;
    PageControl1->addTab(page, QString());
    Button1 = new QPushButton("Find Games!", page);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    ServerWindow = new MarkupList(MarkupList::ItemLayout::singleLine, page);
    ServerWindow->addItem(welcomeItem);
    connect(ServerWindow, &MarkupList::anchorClicked, this, &TForm1::ServerWindowAnchorClick);

    PlayerName = new QLineEdit(unnamed, page);
    PlayerName->setMaxLength(maxNameLength);
    PlayerName->setFont(fixedFont());
    WeaponFile = new QComboBox(page);
    // Editable so a weapon set not in the list can be typed; FormCreate adds the known files
    // later.
    WeaponFile->setEditable(true);
    WeaponFile->setEditText("default.wep");
    connect(WeaponFile, &QComboBox::currentTextChanged, this, &TForm1::WeaponFileChange);
    Sound = new QCheckBox("Sound", page);
    Sound->setChecked(true);
    Music = new QCheckBox("Music", page);
    Music->setChecked(true);
    FullScreen = new QCheckBox("Full Screen", page);

    auto* settings = new QGridLayout;
    settings->addWidget(new QLabel("Player Name", page), 0, 0);
    settings->addWidget(PlayerName, 0, 1);
    settings->addWidget(new QLabel("Weapon Set", page), 1, 0);
    settings->addWidget(WeaponFile, 1, 1);
    auto* switches = new QHBoxLayout;
    switches->addWidget(Sound);
    switches->addWidget(Music);
    switches->addWidget(FullScreen);
    switches->addStretch();
    settings->addLayout(switches, 2, 1);
    settings->setColumnStretch(1, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(Button1);
    top->addStretch();
    auto* column = new QVBoxLayout(page);
    column->addLayout(top);
    column->addWidget(ServerWindow, 1);
    column->addLayout(settings);
}

void TForm1::buildChatPage()
{
    auto* page = new QWidget;
    PageControl1->addTab(page, QString());
    ChatWindow = new MarkupList(MarkupList::ItemLayout::wrapped, page);
    ChatWindow->setItemLimit(maxChatLines);
    connect(ChatWindow, &MarkupList::anchorClicked, this, &TForm1::ChatWindowAnchorClick);
    UserWindow = new MarkupList(MarkupList::ItemLayout::singleLine, page);
    // Room for our own entry beside a full list.
    UserWindow->setItemLimit(maxLobbyUsers + 1);
    UserWindow->setFixedWidth(150);
    // Makes the in-game picture available to the user list under the name ingame.bmp.
    UserWindow->setPicture("ingame.bmp", dataPicture("ingame.bmp"));
    UserWindow->addItem(QString());
    UserInput = new QLineEdit(page);
    UserInput->setMaxLength(maxChatInputLength);
    UserInput->setFont(fixedFont());
    UserInput->setStyleSheet("QLineEdit { color: white; background: black; }");
    // Lets eventFilter see this box's key releases, which is how Enter sends a chat line.
    UserInput->installEventFilter(this);

    auto* lists = new QHBoxLayout;
    lists->addWidget(ChatWindow, 1);
    lists->addWidget(UserWindow);
    auto* column = new QVBoxLayout(page);
    column->addLayout(lists, 1);
    column->addWidget(UserInput);
}

void TForm1::buildCreatePage()
{
    auto* page = new QWidget;
    PageControl1->addTab(page, QString());
    // Defaults: 3 rounds, 100 health, 8 players, 2000 money, 15 interest, 60 per turn.
    NumOfRounds = makeChoice(page, numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), "3");
    NumHealth = makeChoice(page, numbers({10, 50, 100, 200, 300, 500, 750, 1000, 2000}), "100");
    MaxPlayers = makeChoice(page, numbers({2, 3, 4, 5, 6, 7, 8, 9, 10}), "8");
    StartingMoney = makeChoice(
        page, numbers({1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 20000}),
        "2000");
    InterestRate = makeChoice(page, numbers({0, 5, 10, 15, 20, 25}), "15");
    TimePerTurn = makeChoice(page, numbers({20, 30, 40, 50, 60, 78, 80, 90}), "60");
    CustomWeaps = new QCheckBox("Allow Custom Weaps", page);
    CustomWeaps->setChecked(true);
    CreateButton = new QPushButton("Create Game!", page);
    connect(CreateButton, &QPushButton::clicked, this, &TForm1::CreateButtonClick);

    auto* grid = new QGridLayout;
    // Each row pairs a caption with its box. After the six rows, row is 6, so CustomWeaps goes on
    // row 6 and CreateButton on row 7.
    const std::pair<const char*, QComboBox*> rows[] = {
        {"Number of Rounds", NumOfRounds}, {"Starting Health", NumHealth},
        {"Max Players", MaxPlayers},       {"Starting Money", StartingMoney},
        {"Interest Rate", InterestRate},   {"Time Limit Per Turn", TimePerTurn},
    };
    int row = 0;
    for (const auto& [label, choice] : rows) {
        grid->addWidget(new QLabel(label, page), row, 0);
        grid->addWidget(choice, row++, 1);
    }
    grid->addWidget(CustomWeaps, row++, 1);
    grid->addWidget(CreateButton, row, 1);
    grid->setColumnMinimumWidth(1, 160);
    auto* outer = new QHBoxLayout(page);
    auto* column = new QVBoxLayout;
    column->addLayout(grid);
    column->addStretch();
    outer->addLayout(column);
    outer->addStretch();
}

void TForm1::buildAboutPage()
{
    auto* page = new QWidget;
    PageControl1->addTab(page, QString());
    Image1 = new QLabel(page);
    Image1->setFixedSize(320, 240);
    Image1->setPixmap(dataPicture("about1.bmp"));
    Image2 = new QLabel(page);
    Image2->setFixedSize(200, 320);
    Image2->setPixmap(dataPicture("about2.bmp"));
    auto* row = new QHBoxLayout(page);
    row->addStretch();
    row->addWidget(Image1, 0, Qt::AlignTop);
    row->addWidget(Image2, 0, Qt::AlignTop);
    row->addStretch();
}

// sb.cfg is read by position: 0 name, 1 full screen, 2 music, 3 sound, 4 weapon file, 5 master
// URL. A missing file keeps every default, and a short file sets only the lines it has.
void TForm1::FormCreate()
{
    PageControl1->setTabText(0, "Find A Server");
    PageControl1->setTabText(1, "Join Games");
    PageControl1->setTabText(2, "Create A Game");
    PageControl1->setTabText(3, "About");

    const std::optional<QStringList> lines = readSettingsLines(settingsPath());
    if (!lines)
        return;
    // Returns nullptr past the end of the file, so each setting below is skipped when its line is
    // absent.
    const auto line = [&lines](int index) -> const QString* {
        return index < lines->size() ? &(*lines)[index] : nullptr;
    };
    // "1" gives true, while "0", "yes" and an empty line give false, because atoi reads them as 0.
    const auto isSet = [](const QString& text) { return std::atoi(text.toUtf8().constData()) != 0; };
    if (line(0))
        PlayerName->setText(*line(0));
    if (line(1))
        FullScreen->setChecked(isSet(*line(1)));
    if (line(2))
        Music->setChecked(isSet(*line(2)));
    if (line(3))
        Sound->setChecked(isSet(*line(3)));
    if (line(4))
        WeaponFile->setEditText(*line(4));
    if (line(5))
        masterUrl = *line(5);
    // Adding the first item would replace the text just read.
    const QString chosen = WeaponFile->currentText();
    WeaponFile->addItems(weaponSetFiles());
    WeaponFile->setEditText(chosen);
}

// saved makes a second call do nothing, since main and the destructor both call it. masterUrl is
// written back as read, so a custom address survives. If the folder cannot be made, nothing is
// written and no error is shown.
void TForm1::FormDestroy()
{
    if (saved)
        return;
    saved = true;
    LobbySettings settings;
    settings.playerName = PlayerName->text();
    settings.fullScreen = FullScreen->isChecked();
    settings.music = Music->isChecked();
    settings.sound = Sound->isChecked();
    settings.weaponFile = WeaponFile->currentText();
    settings.masterUrl = masterUrl;
    if (ensureSettingsFolder())
        writeSettingsFile(settingsPath(), settings);
}

void TForm1::WeaponFileChange()
{
    // The chosen name is read when a game starts and when sb.cfg is saved.
}

void TForm1::showMessage(const QString& text, const QString& caption)
{
    auto* box = new QMessageBox(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, this);
    // Some texts quote what a server sent: never markup.
    box->setTextFormat(Qt::PlainText);
    // open returns at once and the box deletes itself on close, so callers carry on right after
    // showing it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

// ---- finding servers

void TForm1::Button1Click()
{
    // A lookup still running is cut loose first. Disconnecting it from this window before abort
    // keeps its finished handler from calling WebFailure and showing a box for a request the user
    // replaced.
    if (pendingReply) {
        pendingReply->disconnect(this);
        pendingReply->abort();
        pendingReply->deleteLater();
        pendingReply = nullptr;
    }
    ServerWindow->clear();
    ServerWindow->addItem("Looking up servers, please wait...");
    // serverListVersion goes after "?version=" on masterUrl, so the master server can answer in
    // the list format this lobby reads.
    const QUrl url(masterUrl + "?version=" + serverListVersion);
    // sb.cfg may say anything; only a web server is asked, never a local file.
    if (url.scheme() != "http" && url.scheme() != "https") {
        // Deferred with a zero timer so the failure arrives after this click returns, on the same
        // path as a network error.
        QTimer::singleShot(0, this, &TForm1::WebFailure);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(masterTimeoutMs);
    QNetworkReply* reply = Web->get(request);
    pendingReply = reply;
    // Once more than maxServerListBytes have arrived the reply is aborted; it then finishes with
    // an error, which leads to WebFailure.
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
        if (received > maxServerListBytes)
            reply->abort();
    });
    // pendingReply is cleared before the body is handled. deleteLater keeps the reply alive while
    // readAll runs in this handler.
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        pendingReply = nullptr;
        reply->deleteLater();
        if (reply->error() == QNetworkReply::NoError)
            WebSuccess(reply->readAll());
        else
            WebFailure();
    });
}

// Replaces the "looking up" line with one item per server; start restarts Timer1 if it was stopped
// after a lost connection.
void TForm1::WebSuccess(const QByteArray& body)
{
    ServerWindow->clear();
    for (const QString& item : serverItemsFromReply(body))
        ServerWindow->addItem(item);
    Timer1->start();
}

void TForm1::WebFailure()
{
    // The list no longer says it is looking.
    ServerWindow->clear();
    ServerWindow->addItem(welcomeItem);
    showMessage("Could not connect to Master Server\nMake sure you are online and try again.",
                "Could not connect to Master Server");
}

// ---- the lobby server

void TForm1::ServerWindowAnchorClick(const QString& target)
{
    // The box of the connect under way is window-modal; only a second call could get here.
    if (connectThread.joinable())
        return;
    // Refuses both "Unnamed" and a name of spaces only; nothing of the current connection is
    // touched.
    if (PlayerName->text() == unnamed || PlayerName->text().trimmed().isEmpty()) {
        showMessage("You must first enter a name in the \"Player Name\" box before connecting "
                    "to a server.",
                    "Invalid Name");
        return;
    }
    // A link that names no server leaves the present connection and its users alone.
    const std::optional<ServerTarget> server = serverFromLink(target);
    if (!server) {
        showMessage("Couldn't connect to server.", "Couldn't connect to server.");
        return;
    }
    // The old server's users, list view and secret are dropped before the new connect, so nothing
    // from it shows under the new host.
    emptyUserList();
    resetChatUsers();
    connectionSecret.clear();
    serverHost = server->host;
    serverPort = server->port;
    const QByteArray host = serverHost.toUtf8();
    // open must return 1; any other value ends the attempt before a thread is started.
    if (lobbyConnection.open(serverPort, host.constData()) != 1) {
        showMessage("Couldn't connect to server.", "Couldn't connect to server.");
        return;
    }
    // Reset for this attempt; the Cancel handler and the delayed open both read it.
    connectCancelled = false;
    connectingBox = new QProgressDialog(
        QString("Connecting to %1:%2, please wait...").arg(serverHost).arg(serverPort), "Cancel",
        0, 0, this);
    connectingBox->setWindowTitle("Connecting");
    connectingBox->setWindowModality(Qt::WindowModal);
    // The box is the context, so if the connect finishes within 300 ms and finishConnecting
    // deletes the box, this call is dropped and the box never appears.
    QTimer::singleShot(connectingBoxDelayMs, connectingBox, [this] {
        if (!connectCancelled)
            connectingBox->open();
    });
    // Cancel does not stop the thread at once; it interrupts the connect, and finishConnecting
    // still runs when the thread returns.
    connect(connectingBox, &QProgressDialog::canceled, this, [this] {
        connectCancelled = true;
        lobbyConnection.interruptConnect();
    });
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // host is captured by copy, so its bytes stay valid on the thread. The result is posted back
    // as a queued call, so finishConnecting runs on the window's thread.
    connectThread = std::thread([this, host] {
        const int result = lobbyConnection.connect(host.constData());
        QMetaObject::invokeMethod(this, [this, result] { finishConnecting(result); },
                                  Qt::QueuedConnection);
    });
}

void TForm1::finishConnecting(int result)
{
    // The thread posts this call as its last step, so join only waits for it to return.
    connectThread.join();
    QApplication::restoreOverrideCursor();
    // Disconnecting first keeps a late Cancel signal from marking the next attempt cancelled.
    connectingBox->disconnect(this);
    connectingBox->deleteLater();
    connectingBox = nullptr;
    // A cancelled attempt closes the connection even if the connect had succeeded.
    if (connectCancelled) {
        lobbyConnection.close();
        return;
    }
    if (result != 1) {
        showMessage("Couldn't connect to server.", "Couldn't connect to server.");
        return;
    }
    // The server learns the player's name, cut to maxSavedNameLength, before the join request;
    // then the chat tab is shown and polling resumes.
    lobbyConnection.send((QString(tags::playerName) + " " + PlayerName->text().left(maxSavedNameLength)).toUtf8());
    lobbyConnection.send(tags::lobbyJoin);
    PageControl1->setCurrentIndex(1);
    Timer1->start();
}

void TForm1::Timer1Timer()
{
    // Nothing is polled until the new connection stands.
    if (connectThread.joinable())
        return;
    // Takes at most 200 messages a tick. receive returns 0 when nothing is waiting and a negative
    // value when the connection is gone.
    for (int taken = 0; taken < maxMessagesPerTick && lobbyConnection.isConnected(); ++taken) {
        const int result = lobbyConnection.receive();
        if (result == 0)
            return;
        if (result < 0) {
            // On a lost connection polling stops and the secret is dropped. reopen readies the
            // connection on the same port for a later connect. Timer1 runs again only after
            // finishConnecting or WebSuccess.
            Timer1->stop();
            connectionSecret.clear();
            showMessage("Server connection Lost", "Server connection Lost");
            lobbyConnection.reopen(serverPort);
            return;
        }
        // The message is copied out before it is handled.
        handleMessage(QByteArray(lobbyConnection.lastMessage()));
    }
}

void TForm1::handleMessage(const QByteArray& message)
{
    // Effects are applied in order: chat lines, then the started-game rewrite, then user list
    // changes, and last the server's verdict.
    const LobbyMessageEffects effects = handleLobbyMessage(message);
    for (const QString& line : effects.chatLines)
        addChatLine(line);
    // Scans from newest to oldest and rewrites every line that announces the started game, not
    // only the last one.
    if (!effects.startedGame.isEmpty())
        for (int i = ChatWindow->count() - 1; i >= 0; --i)
            if (announcesGame(ChatWindow->item(i), effects.startedGame))
                ChatWindow->setItem(i, startedGameLine());
    for (const UserChange& change : effects.userChanges)
        showUserChange(change);
    switch (effects.verdict) {
    // Banned and full close the connection; serverFull only shows its box and leaves the
    // connection open.
    case ServerVerdict::banned:
        lobbyConnection.close();
        showMessage("You have been banned from this server.", "BANNED");
        break;
    case ServerVerdict::full:
        lobbyConnection.close();
        showMessage("This server is currently full.", "Server Full");
        break;
    case ServerVerdict::serverFull:
        showMessage("Server is full", "SERVER FULL");
        break;
    case ServerVerdict::none:
        break;
    }
}

void TForm1::addChatLine(const QString& markup)
{
    ChatWindow->addItem(markup);
    // Selects the new last line so the newest chat stays the current item.
    ChatWindow->selectItem(ChatWindow->count() - 1);
}

void TForm1::resetChatUsers()
{
    UserWindow->clear();
    const QString folder = lobbyFolder();
    for (const LobbyUser& user : lobbyUsers)
        UserWindow->addItem(userWindowItem(user, folder));
}

// The view follows each change in place: a crowded server would make rebuilding it on every
// arrival cost the square of its users.
void TForm1::showUserChange(const UserChange& change)
{
    // Rows of UserWindow must line up with lobbyUsers by index; an added user is appended as the
    // last row and read from lobbyUsers at change.index.
    switch (change.kind) {
    case UserChange::Kind::added:
        UserWindow->addItem(userWindowItem(lobbyUsers[static_cast<size_t>(change.index)], lobbyFolder()));
        break;
    case UserChange::Kind::removed:
        UserWindow->removeItem(change.index);
        break;
    case UserChange::Kind::changed:
        UserWindow->setItem(change.index,
                            userWindowItem(lobbyUsers[static_cast<size_t>(change.index)], lobbyFolder()));
        break;
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // Acts on key release and always passes the event on, so typing in the box is unaffected.
    if (watched == UserInput && event->type() == QEvent::KeyRelease)
        UserInputKeyUp(static_cast<QKeyEvent*>(event)->key());
    return QWidget::eventFilter(watched, event);
}

void TForm1::UserInputKeyUp(int key)
{
    // Both the main Return key and the keypad Enter send the line; it goes out prefixed with the
    // lobbyChat tag and the box is cleared.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    lobbyConnection.send((QString(tags::lobbyChat) + UserInput->text()).toUtf8());
    UserInput->clear();
    ChatWindow->selectItem(ChatWindow->count() - 1);
}

// ---- starting the game

GameOptions TForm1::gameOptions() const
{
    GameOptions options;
    options.playerName = PlayerName->text();
    options.weaponFile = WeaponFile->currentText();
    options.fullScreen = FullScreen->isChecked();
    options.music = Music->isChecked();
    options.sound = Sound->isChecked();
    options.lobbyNumber = lobbyNumber;
    // connectionSecret is cleared on every new connect and on a lost connection, so a game started
    // afterwards may carry an empty key.
    options.userKey = connectionSecret;
    return options;
}

// Announces the game as space-separated words; with the defaults this reads: tag, host, 3 100 8
// 2000 15 60 1, then the 20-digit name. A send result of 0 or less counts as not connected and
// returns the user to the server tab.
void TForm1::CreateButtonClick()
{
    const QString gameName = makeGameName();
    const QString announcement =
        QStringList{tags::lobbyNewGame, serverHost, NumOfRounds->currentText(), NumHealth->currentText(),
                    MaxPlayers->currentText(), StartingMoney->currentText(),
                    InterestRate->currentText(), TimePerTurn->currentText(),
                    CustomWeaps->isChecked() ? "1" : "0", gameName}
            .join(' ');
    if (lobbyConnection.send(announcement.toUtf8()) <= 0) {
        showMessage("You are not connected to a server, please connect before creating a game.",
                    "Not Connected");
        PageControl1->setCurrentIndex(0);
        return;
    }
    PageControl1->setCurrentIndex(1);
    const GameLink game{serverHost, serverPort, CustomWeaps->isChecked(), gameName};
    // Launched as creator, so the game gets -pp1; the window is minimized only if the process
    // started.
    if (startGame(gameArguments(game, true, gameOptions())))
        showMinimized();
}

void TForm1::ChatWindowAnchorClick(const QString& target)
{
    // The link comes from the server: the game gets only the values read out of it.
    QString why;
    // On failure readGameLink fills why, which is shown to the user with the rest of the message.
    const std::optional<GameLink> game = readGameLink(target, &why);
    if (!game) {
        showMessage("This game cannot be joined or watched: " + why + ".", "Cannot Join Game");
        return;
    }
    if (startGame(gameArguments(*game, false, gameOptions())))
        showMinimized();
}
