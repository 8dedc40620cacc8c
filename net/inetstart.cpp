// The Internet start: the status dialog "Internet Game Status" and the connection thread that
// joins the game on the relay, applies the match's set-up as it arrives and reports to the
// dialog by queued calls. The dialog plays the whole match once the relay has assembled it.
#include "net/net.h"
#include "net/netlocal.h"

#include "game/base/debugoutput.h"
#include "game/base/matchdata.h"
#include "game/base/strings.h"
#include "game/match/match.h"
#include "net/netconnection.h"
#include "platform/dialogs.h"
#include "platform/headless.h"
#include "common/protocoltags.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

NetworkGame networkGame;

namespace {

enum : int32_t {
    statusBufferSize = 64,
    // The dialog templates' 186 x 95 dialog units at the 8-point font.
    dialogWidth = 280,
    dialogHeight = 155,
    // A refused or failed connect is tried again after this long, so that a relay that is down
    // costs neither the processor nor a flood of status updates.
    retryPauseMs = 1000,
    // Between polls that found nothing, while players gather.
    pollPauseMs = 2,
};

const char startingGameText[] = "Starting Game";
const char errorCaption[] = "Error";

// What the program lent the Internet start, for the whole run.
InternetStartHost host{};

// The dialog without a started game (its tests) has nothing to close.
void closeProgram()
{
    if (host.closeProgram)
        host.closeProgram();
}

// The status text, rewritten by every update and emptied when the dialog has closed.
char statusBuffer[statusBufferSize];

void sleepMs(int32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class InternetStatusDialog : public QDialog {
public:
    InternetStatusDialog(bool creator, QWidget* owner);
    ~InternetStatusDialog() override { stopThread(); }

    void startThread();
    // The dialog's handling of a status code from the connection thread.
    void showStatus(int32_t code, int32_t count);

protected:
    // The close box and Escape do what the dialog's own way out does.
    void reject() override;

private:
    void showBuffer() { statusField->setText(QString::fromLatin1(statusBuffer)); }
    void setStatus(const std::string& text);
    void stopThread();
    void cancel();
    void abort();
    void start();
    void playMatch();
    void runConnection();
    void post(int32_t code, int32_t count = 0);
    bool pause(int32_t ms);

    bool creator;
    bool startPressed = false;
    QLabel* statusField;
    std::thread connectionThread;
    std::atomic<bool> stopping{false};
};

InternetStatusDialog::InternetStatusDialog(bool creatorDialog, QWidget* owner)
    : QDialog(owner), creator(creatorDialog)
{
    setWindowTitle(QStringLiteral("Internet Game Status"));
    setObjectName(creator ? QStringLiteral("INETSTATUS2") : QStringLiteral("INETSTATUS"));
    setFixedSize(dialogWidth, dialogHeight);
    statusField = new QLabel(QString::fromLatin1(loadText(textContactingServer)), this);
    statusField->setObjectName(QStringLiteral("status"));
    statusField->setAlignment(Qt::AlignCenter);
    statusField->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    if (creator) {
        auto* startButton = new QPushButton(QStringLiteral("&Start"), this);
        auto* abortButton = new QPushButton(QStringLiteral("&Abort"), this);
        startButton->setObjectName(QStringLiteral("start"));
        abortButton->setObjectName(QStringLiteral("abort"));
        connect(startButton, &QPushButton::clicked, this, [this] { start(); });
        connect(abortButton, &QPushButton::clicked, this, [this] { abort(); });
        buttons->addWidget(startButton);
        buttons->addStretch();
        buttons->addWidget(abortButton);
    } else {
        auto* cancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
        cancelButton->setObjectName(QStringLiteral("cancel"));
        connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
        buttons->addStretch();
        buttons->addWidget(cancelButton);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(statusField, 1);
    layout->addLayout(buttons);
}

void InternetStatusDialog::setStatus(const std::string& text)
{
    std::snprintf(statusBuffer, sizeof statusBuffer, "%s", text.c_str());
    showBuffer();
}

void InternetStatusDialog::startThread()
{
    stopping.store(false);
    connectionThread = std::thread([this] { runConnection(); });
}

// Stops the thread at once, even in the middle of a connect, before anyone closes the
// connection under it.
void InternetStatusDialog::stopThread()
{
    stopping.store(true);
    gameConnection().interruptConnect();
    if (connectionThread.joinable())
        connectionThread.join();
}

void InternetStatusDialog::post(int32_t code, int32_t count)
{
    QMetaObject::invokeMethod(
        this, [this, code, count] { showStatus(code, count); }, Qt::QueuedConnection);
}

// False when the dialog stopped the thread meanwhile.
bool InternetStatusDialog::pause(int32_t ms)
{
    for (int32_t waited = 0; waited < ms && !stopping.load(); waited += 10)
        sleepMs(10);
    return !stopping.load();
}

// The connection thread: open, connect (again and again while the relay cannot be reached),
// log in, then apply what the relay sends until it has assembled the match.
void InternetStatusDialog::runConnection()
{
    NetConnection& connection = gameConnection();
    while (connection.open(networkGame.basePort, host.serverAddress) < 0) {
        post(statusSocketFailed);
        if (!pause(retryPauseMs))
            return;
    }
    for (;;) {
        if (stopping.load())
            return;
        const int result = connection.connect(host.serverAddress);
        if (result == 1)
            break;
        if (result < 0) {
            if (stopping.load())
                return;
            post(statusRefused);
            if (!pause(retryPauseMs))
                return;
            while (connection.reopen(networkGame.basePort + gameRandom(host.portSpread)) < 0) {
                post(statusSocketFailed);
                if (!pause(retryPauseMs))
                    return;
            }
        }
    }
    post(statusConnected);
    const std::vector<std::string> logIn = logInMessages(host.serverAddress);
    for (const std::string& message : logIn)
        connection.send(message.c_str());
    if (tags::begins(logIn.back(), tags::claimSeat))
        awaitOwnReturn();
    while (!stopping.load()) {
        const int result = connection.receive();
        if (result > 2) {
            char message[NetConnection::maxMessageLength + 1];
            std::snprintf(message, sizeof message, "%.*s", NetConnection::maxMessageLength,
                          connection.lastMessage());
            if (tags::begins(message, tags::claimRefused)) {
                forgetSeatSecret();
                post(statusSeatRefused);
                return;
            }
            countReceived();
            // The secret is never applied, so never recorded: records are sent to others.
            if (!acceptSenderMarks(message) && !acceptMatchLog(message) && !acceptRefusal(message)
                && !keepSeatSecret(message, host.serverAddress))
                issueCommand(message, 0);
            if (std::strncmp(message, "NU", 2) == 0) {
                post(statusAssembled);
                return;
            }
            // A count that cannot be read leaves the last one shown.
            if (const int32_t count = joinedCount(message); count >= 0)
                post(statusPlayersJoined, count);
        } else if (result < 0) {
            post(statusDisconnected);
            return;
        }
        sendKeepAlive();
        if (result <= 0)
            sleepMs(pollPauseMs);
    }
}

void InternetStatusDialog::showStatus(int32_t code, int32_t count)
{
    switch (code) {
    case statusAssembled:
        setStatus(internetStatusText(code, count));
        if (matchState.playerCount >= 1) {
            playMatch();
        } else if (headlessMode()) {
            // Nobody could cancel: the run ends instead of waiting for ever.
            std::fprintf(stderr, "sb: the relay assembled a match of no players\n");
            done(QDialog::Rejected);
            closeProgram();
        }
        return;
    case statusDisconnected:
    case statusSeatRefused:
        stopThread();
        gameConnection().close();
        done(QDialog::Rejected);
        // A relay that would not let us watch said why.
        showMessageBox(refusalText()[0] != '\0' ? refusalText() : internetStatusText(code, count).c_str(),
                       errorCaption, host.window);
        // Without a person the main window would wait for ever.
        if (headlessMode())
            closeProgram();
        return;
    default:
        setStatus(internetStatusText(code, count));
        if (code == statusPlayersJoined && creator && networkGame.startWhenJoined > 0 &&
            count >= networkGame.startWhenJoined && !startPressed)
            start();
        return;
    }
}

void InternetStatusDialog::reject()
{
    if (creator)
        abort();
    else
        cancel();
}

void InternetStatusDialog::cancel()
{
    stopThread();
    gameConnection().close();
    done(QDialog::Rejected);
    closeProgram();
}

void InternetStatusDialog::abort()
{
    stopThread();
    gameConnection().send(tags::abortGame);
    done(QDialog::Rejected);
    closeProgram();
}

// Shown at once: the relay may take a moment, and the person should see the press was taken.
void InternetStatusDialog::start()
{
    startPressed = true;
    gameConnection().send(tags::start);
    setStatus(startingGameText);
}

void InternetStatusDialog::playMatch()
{
    stopThread();
    done(QDialog::Accepted);
    gameConnection().send(tags::version);
    debugOutput("Inet playAGame\n");
    prepareNetworkRecord();
    host.playMatch();
    // A seat whose connection was lost may still be held for its player; any other end is
    // the match's end for this seat.
    if (!connectionLost())
        forgetSeatSecret();
    endNetworkMatch();
    matchState.currentPlayer = 0;
    matchState.playerCount = 0;
}

void runStatusDialog()
{
    InternetStatusDialog dialog(networkGame.creatorFlag != 0, host.window);
    std::snprintf(statusBuffer, sizeof statusBuffer, "%s", loadText(textContactingServer));
    dialog.startThread();
    dialog.exec();
    statusBuffer[0] = '\0';
}

}

std::string internetStatusText(int32_t code, int32_t count)
{
    switch (code) {
    case statusSocketFailed:
        return loadText(textContactingSkyburnsServer);
    case statusConnected:
        return loadText(textWaitingForPlayers);
    case statusRefused:
        return loadText(textRetrying);
    case statusAssembled:
        return loadText(textHereWeGo);
    case statusDisconnected:
        return loadText(textYouWereDisconnected);
    case statusPlayersJoined:
        return std::to_string(count) + " Players have joined (including you).";
    case statusSeatRefused:
        return "The relay did not give your seat back: it holds a seat only for a while after its "
               "player's connection drops.";
    default:
        return "";
    }
}

std::vector<std::string> logInMessages(const char* relay)
{
    if (networkGame.watchingMatch)
        return {std::string(tags::playerName) + " " + players[0].name, tags::senderMarks,
                std::string(tags::watchGame) + networkGame.gameName};
    std::vector<std::string> messages{std::string(tags::playerName) + " " + players[0].name, tags::senderMarks};
    // A player whose connection dropped comes back to his seat, and proves it with its secret.
    if (std::string claim = seatClaim(relay); !claim.empty()) {
        messages.push_back(std::move(claim));
        return messages;
    }
    messages.push_back(std::string(tags::joinGame) + networkGame.gameName);
    // The relay's proof that the lobby user who claims this game started us; without it we
    // join as a plain player.
    if (networkGame.userKey[0] != '\0')
        messages.push_back(std::string(tags::lobbyKey) + networkGame.userKey);
    messages.push_back(std::string(tags::lobbyNumber) + networkGame.lobbyPlayerNumber);
    return messages;
}

// The relay writes the count right after the tag ("TT3").
int32_t joinedCount(const char* message)
{
    if (!tags::begins(message, tags::gathered))
        return -1;
    const char* digits = message + std::strlen(tags::gathered);
    while (*digits == ' ')
        ++digits;
    int32_t count = 0;
    int32_t length = 0;
    for (; std::isdigit(static_cast<unsigned char>(*digits)) && length < 4; ++digits, ++length)
        count = count * 10 + (*digits - '0');
    return length > 0 ? count : -1;
}

QDialog* makeInternetStatusDialog(bool creator)
{
    return new InternetStatusDialog(creator, nullptr);
}

void startInternetGame(const InternetStartHost& startHost)
{
    host = startHost;
    // A player whose seat the relay holds takes it back, from whichever of the lobby's links.
    if (!seatClaim(host.serverAddress).empty())
        networkGame.watchingMatch = 0;
    prepareToWatch();
    // The match runs from inside the dialog, and the dialog inside the main window's event
    // loop, as a match from the setup dialog does: its end then closes the program.
    QTimer::singleShot(0, host.window, [] { runStatusDialog(); });
}

void resetInternetStart()
{
    statusBuffer[0] = '\0';
}
