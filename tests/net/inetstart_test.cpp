// The Internet status dialog's controls and the texts of its status codes.
#include "net/netlocal.h"

#include "game/base/matchdata.h"
#include "game/shell/wholegame.h"
#include "net/net.h"
#include "common/testenv.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

// Sorts the texts of every push button in the dialog, so the comparisons below do not depend on
// the order in which the buttons were created.
QStringList buttonTexts(const QDialog& dialog)
{
    QStringList texts;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        texts << button->text();
    texts.sort();
    return texts;
}

TEST(InternetStatusDialog, TheCreatorHasAbortAndStartAJoinerCancelOnly)
{
    std::unique_ptr<QDialog> creator(makeInternetStatusDialog(true));
    std::unique_ptr<QDialog> joiner(makeInternetStatusDialog(false));
    // The ampersand in each text marks the button's keyboard mnemonic, so it is part of the
    // compared text.
    EXPECT_EQ(buttonTexts(*creator), (QStringList{"&Abort", "&Start"}));
    EXPECT_EQ(buttonTexts(*joiner), QStringList{"&Cancel"});
    for (const QDialog* dialog : {creator.get(), joiner.get()}) {
        EXPECT_EQ(dialog->windowTitle(), "Internet Game Status");
        // The label is found by its object name; the ASSERT stops the loop before a missing label
        // would be dereferenced.
        const QLabel* status = dialog->findChild<QLabel*>("status");
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->text(), "Contacting Server...");
    }
}

TEST(InternetStatusDialog, EachStatusCodeShowsItsText)
{
    const struct {
        int32_t code;
        int32_t count;
        const char* text;
    } cases[] = {
        {statusSocketFailed, 0, "Contacting Skyburns Server"},
        {statusConnected, 0, "Waiting for other players"},
        {statusRefused, 0, "Socket busy or server down.  Retrying..."},
        {statusAssembled, 0, "Here we go!"},
        {statusDisconnected, 0, "You were disconnected!"},
        {statusPlayersJoined, 3, "3 Players have joined (including you)."},
    };
    // Streaming the code names the failing case in the message.
    for (const auto& c : cases)
        EXPECT_EQ(internetStatusText(c.code, c.count), c.text) << c.code;
}

TEST(InternetStatusDialog, TheJoinedCountComesRightAfterTheTag)
{
    // The count may follow the tag directly or after a space; a tag with no digits, or another
    // tag, gives -1.
    EXPECT_EQ(joinedCount("TT3"), 3);
    EXPECT_EQ(joinedCount("TT10"), 10);
    EXPECT_EQ(joinedCount("TT 4"), 4);
    EXPECT_EQ(joinedCount("TT"), -1);
    EXPECT_EQ(joinedCount("TTx"), -1);
    // Eleven digits yield 9999 instead of an overflowed int.
    EXPECT_EQ(joinedCount("TT99999999999"), 9999) << "a hostile length is cut, not overflowed";
    EXPECT_EQ(joinedCount("NUP3"), -1);
}

TEST(InternetStart, TheLobbysSecretGoesRightBeforeTheLobbyNumber)
{
    // The log-in messages are built from global state, so it is reset here and again at the end
    // for the tests that follow.
    resetWholeGame();
    std::snprintf(players[0].name, sizeof players[0].name, "Ann");
    std::snprintf(networkGame.gameName, sizeof networkGame.gameName, "01234567801234567801");
    std::snprintf(networkGame.lobbyPlayerNumber, sizeof networkGame.lobbyPlayerNumber, "7");
    EXPECT_EQ(logInMessages("127.0.0.1"), (std::vector<std::string>{"PNA Ann", "MRK", "GNU01234567801234567801",
                                                         "PNU7"}))
        << "without a secret the game joins as before";
    // With a user key set, a PNK message carrying it goes between the GNU and PNU messages.
    std::snprintf(networkGame.userKey, sizeof networkGame.userKey, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(logInMessages("127.0.0.1"),
              (std::vector<std::string>{"PNA Ann", "MRK", "GNU01234567801234567801",
                                        "PNK0123456789abcdef0123456789abcdef", "PNU7"}));
    // A watcher asks to watch, and claims no lobby user's game.
    networkGame.watchingMatch = 1;
    // The key set above is still present, yet the watcher's list has only three messages: WAT in
    // place of GNU, and no PNK or PNU.
    EXPECT_EQ(logInMessages("127.0.0.1"), (std::vector<std::string>{"PNA Ann", "MRK", "WAT01234567801234567801"}));
    networkGame.watchingMatch = 0;
    resetWholeGame();
}

// The relay's secret for this seat is kept for that relay, port and game, in memory and in the
// settings folder, so that a new start claims the seat instead of joining; a damaged or foreign
// file is no seat, and the match's end forgets it.
TEST(InternetStart, TheSeatsSecretIsKeptAndClaimedOnlyForItsOwnRelayAndGame)
{
    ScratchDir settings;
    // The seat file goes to a scratch folder, which is swapped back at the end.
    setRunSettingsFolder(settings.path());
    resetNetwork();
    std::snprintf(players[0].name, sizeof players[0].name, "Ann");
    std::snprintf(networkGame.gameName, sizeof networkGame.gameName, "g7");
    std::snprintf(networkGame.lobbyPlayerNumber, sizeof networkGame.lobbyPlayerNumber, "7");
    matchState.localPlayer = 2;
    const std::string secret = "0123456789abcdef0123456789abcdef";
    // Only a SEC-tagged message is kept as the seat's secret.
    EXPECT_FALSE(keepSeatSecret("PLR2", "127.0.0.1"));
    EXPECT_TRUE(keepSeatSecret(("SEC" + secret).c_str(), "127.0.0.1"));
    const std::vector<std::string> claim{"PNA Ann", "MRK", "CLMg7 2 " + secret};
    // Once a secret is kept, the third message is CLM with the game name, seat 2 from localPlayer
    // and the secret, in place of GNU.
    EXPECT_EQ(logInMessages("127.0.0.1"), claim);
    // This drops the copy in memory, so the next claim can only come from the file.
    resetSeatSecret();
    EXPECT_EQ(logInMessages("127.0.0.1"), claim) << "read back from the settings folder";
    EXPECT_EQ(logInMessages("10.1.1.1").at(2), "GNUg7") << "another relay";
    networkGame.basePort = 8002;
    EXPECT_EQ(logInMessages("127.0.0.1").at(2), "GNUg7") << "another port";
    // The port goes back to 8001, the one recorded in the file, before the damaged-file checks.
    networkGame.basePort = 8001;

    const std::string path = settings.file("seat.txt");
    const std::vector<unsigned char> bytes = readWholeFile(path);
    const std::string whole(bytes.begin(), bytes.end());
    // rfind at position 0 is a prefix test: the line starts with address, port, game, seat and
    // secret, followed by a space.
    EXPECT_EQ(whole.rfind("127.0.0.1 8001 g7 2 " + secret + " ", 0), 0u) << whole;
    // Damaged variants: the last byte cut off, the trailing field replaced by " 0", the port's
    // first digit changed to 3, and 600 bytes of junk; each must fall back to GNU.
    for (const std::string& damaged : {whole.substr(0, whole.size() - 1), std::string("127.0.0.1 8001 g7 2 ") + secret + " 0\n",
                                       whole.substr(0, 10) + "3" + whole.substr(11), std::string(600, 'x')}) {
        writeWholeFile(path, damaged);
        resetSeatSecret();
        EXPECT_EQ(logInMessages("127.0.0.1").at(2), "GNUg7") << damaged;
    }
    writeWholeFile(path, whole);
    resetSeatSecret();
    // Forgetting clears the file as well as memory: after another reset, nothing is read back.
    forgetSeatSecret();
    resetSeatSecret();
    EXPECT_EQ(logInMessages("127.0.0.1").at(2), "GNUg7") << "forgotten at the match's end";
    resetNetwork();
    players[0].name[0] = '\0';
    matchState.localPlayer = 0;
    restoreRunSettingsFolder();
}

} // namespace
