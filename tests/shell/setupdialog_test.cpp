/*
 * Tests drive the player set-up dialog as a person would, pressing buttons by their on-screen text
 * and reading fields and radio buttons back. ModalScript polls for the active modal dialog and
 * hands each new one to its next scripted step, while the code under test blocks in that dialog's
 * loop. SetupDialogTest puts recordMatch in place of the local match, so a finished set-up is
 * recorded rather than played. The tests then check the seat table, the settings file and the main
 * window. Further parameterised tests cover loading a weapon file into a seat, storeSeat, and
 * picking computer names from Names.CFG.
 */
#include "settingsfixture.h"

#include "game/base/debugoutput.h"
#include "game/weapons/weapontable.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// Compares the whole text, mnemonic ampersand included, so "&Next Player" must be written as shown
// on the button. Gives the first match, or nullptr.
QAbstractButton* button(QWidget* dialog, const char* text)
{
    for (QAbstractButton* candidate : dialog->findChildren<QAbstractButton*>())
        if (candidate->text() == QLatin1String(text))
            return candidate;
    return nullptr;
}

// A missing button records a non-fatal failure and returns, so the step goes on instead of
// dereferencing null.
void press(QWidget* dialog, const char* text)
{
    QAbstractButton* target = button(dialog, text);
    if (!target) {
        ADD_FAILURE() << "no button " << text;
        return;
    }
    target->click();
}

// Gives the first line edit with that read-only state. The tests rely on the name being the first
// editable one and the weapon file name the first read-only one.
QLineEdit* field(QWidget* dialog, bool readOnly)
{
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
        if (edit->isReadOnly() == readOnly)
            return edit;
    return nullptr;
}

QLineEdit* nameField(QWidget* dialog)
{
    return field(dialog, false);
}

QString weaponFileName(QWidget* dialog)
{
    return field(dialog, true)->text();
}

// Empty when no radio button is checked.
QString checkedType(QWidget* dialog)
{
    for (QRadioButton* radio : dialog->findChildren<QRadioButton*>())
        if (radio->isChecked())
            return radio->text();
    return {};
}

// Acts as the person at the screen: each modal dialog that comes up is handed to the next
// step. Anything still up once the steps have run out is cancelled, so a fault fails the test
// rather than hanging it.
template <typename Window>
class ModalScript {
public:
    using Step = std::function<void(Window*)>;

    // The 2 ms timer starts at once, so the script must be built before the call that opens the
    // dialog. Its events arrive through the dialog's own modal event loop.
    explicit ModalScript(std::vector<Step> script)
        : steps(std::move(script))
    {
        QObject::connect(&timer, &QTimer::timeout, [this] { poll(); });
        timer.start(2);
    }

    // Counts dialogs handed to a step; dialogs rejected as unexpected are not counted.
    size_t stepsRun() const { return next; }

private:
    // handled is a QPointer, so a deleted dialog reads as null and a new dialog at the same
    // address is not mistaken for it.
    void poll()
    {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (!window || window == handled || !window->isVisible())
            return;
        // Set before the step runs: a step that spins the event loop can call poll again, and this
        // keeps the same dialog from being handled twice.
        handled = window;
        if (next < steps.size()) {
            steps[next++](window);
        } else {
            ADD_FAILURE() << "an unexpected dialog: " << window->windowTitle().toStdString();
            // Closing it lets the blocking call return, so the test ends with a failure rather
            // than waiting.
            window->reject();
        }
    }

    std::vector<Step> steps;
    size_t next = 0;
    QPointer<Window> handled;
    // Destroyed with the script, which stops the polling.
    QTimer timer;
};

using SetupScript = ModalScript<QDialog>;

// What the game found when its match began.
struct MatchStart {
    int runs = 0;
    int32_t currentPlayer = 0;
    int32_t playerCount = 0;
    bool mainWindowShown = false;
    size_t settingsFileSize = 0;
};

// A global because localMatchRunner takes a plain function that cannot capture; SetUp resets it
// for each test.
MatchStart matchStart;

// Stands in for the match, which ends as every match does: by closing the main window.
void recordMatch()
{
    ++matchStart.runs;
    matchStart.currentPlayer = matchState.currentPlayer;
    matchStart.playerCount = matchState.playerCount;
    matchStart.mainWindowShown = mainWindowWidget() && mainWindowWidget()->isVisible();
    // Read while the match runs, to show the settings were written before it began.
    matchStart.settingsFileSize = readWholeFile(settingsFilePath("Skyburns.ini")).size();
    // Posted rather than done at once; the close reaches the main window when events are next
    // processed.
    postMainWindowClose();
}

class SetupDialogTest : public SettingsFolderTest {
protected:
    void SetUp() override
    {
        SettingsFolderTest::SetUp();
        // Words Bot0 to Bot46, five to a line, separated by spaces and newlines; isComputerName
        // accepts exactly that range.
        std::string words;
        for (int i = 0; i < 47; ++i)
            words += "Bot" + std::to_string(i) + (i % 5 == 4 ? "\n" : " ");
        writeWholeFile(data.file("Names.CFG"), words);
        matchStart = {};
        // The game calls this instead of playing a local match.
        localMatchRunner = recordMatch;
        // The menu command and the seat list need the main window, so without one the test stops
        // here.
        ASSERT_TRUE(createMainWindow());
    }

    // Example: "Bot12" gives "12", a number from 0 to 46, so true. "Bot" alone gives an empty
    // string, which is no number, and "PLAYER1" fails the prefix test.
    static bool isComputerName(const QString& name)
    {
        bool number = false;
        const int index = name.mid(3).toInt(&number);
        return name.startsWith("Bot") && number && index >= 0 && index < 47;
    }
};

// Weapon file bytes as the game stores them: every byte complemented.
Bytes weaponFileBytes(const std::string& firstName, size_t size)
{
    // Entries start at weaponHeadSize + entry * weaponEntrySize, and the loop stops at the first
    // entry that would not fit. The name is copied with no terminator; the zeros after it end the
    // string. The last loop turns every zero into 255.
    Bytes image(size, 0);
    for (int entry = 0; entry < weaponCount; ++entry) {
        const size_t at = weaponHeadSize + size_t(entry) * weaponEntrySize;
        if (at + weaponEntrySize > size)
            break;
        std::copy(firstName.begin(), firstName.end(), image.begin() + at);
        image[at + 156] = 1;  // launch type
        image[at + 160] = stepFly;
        image[at + 161] = stepSmallExplosion;
        image[at + 162] = stepTerminate;
        image[at + 168] = stepTerminate;
    }
    for (unsigned char& byte : image)
        byte = static_cast<unsigned char>(255 - byte);
    return image;
}

} // namespace

// A new dialog opens for seat 1 with the human type and its default name and weapon file.
TEST_F(SetupDialogTest, OpensForTheSeatWithItsControls)
{
    std::unique_ptr<QDialog> dialog(createSetupDialog());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Player 1"));
    EXPECT_EQ(checkedType(dialog.get()), QStringLiteral("&Human Player"));
    EXPECT_EQ(nameField(dialog.get())->text(), QStringLiteral("PLAYER1"));
    EXPECT_EQ(weaponFileName(dialog.get()), QStringLiteral("default.wep"));
    for (const char* text : {"&Human Player", "&Dumb CPU", "Average CPU", "S&mart CPU",
                             "&Killer CPU", "&Next Player", "&Start Game", "&CANCEL",
                             "&Load Weapons...."})
        EXPECT_NE(button(dialog.get(), text), nullptr) << text;
    QStringList groups;
    for (QGroupBox* group : dialog->findChildren<QGroupBox*>())
        groups << group->title();
    EXPECT_TRUE(groups.contains("Player Type"));
    EXPECT_TRUE(groups.contains("&Weapons"));
    QStringList labels;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains("N&ame:"));
}

TEST_F(SetupDialogTest, ChoosingATypeSetsTheNameAgain)
{
    std::unique_ptr<QDialog> dialog(createSetupDialog());
    const char* types[] = {"&Human Player", "&Dumb CPU", "Average CPU", "S&mart CPU",
                           "&Killer CPU"};
    // Going from Killer (4) down to Human (0) makes each press change the checked button, and
    // lastType follows the index of the type pressed.
    for (int type = 4; type >= 0; --type) {
        press(dialog.get(), types[type]);
        EXPECT_EQ(setupChoices.lastType, type);
        EXPECT_EQ(checkedType(dialog.get()), QLatin1String(types[type]));
        const QString name = nameField(dialog.get())->text();
        // Only the human type gets "PLAYER" plus the seat number; each computer type draws a name
        // from Names.CFG.
        if (type == 0)
            EXPECT_EQ(name, QStringLiteral("PLAYER1"));
        else
            EXPECT_TRUE(isComputerName(name)) << name.toStdString();
    }
}

// A whole set-up as a person makes it from the menu, through to the match and back.
TEST_F(SetupDialogTest, SeatBySeatIntoTheMatch)
{
    // 40 characters, longer than the 30 a stored name keeps.
    const std::string longName(40, 'x');
    // Money and a stale score are set first, to show that storing a seat gives the starting money
    // and clears the score.
    matchSettings.startingMoney = 10000;
    players[1].totalScore = 77;
    SetupScript script({
        [](QDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Player 1"));
            press(dialog, "&Start Game");  // one seat is not a match
            EXPECT_EQ(lastMessageBox().rfind("Skyburns: You must have at least 2 players", 0),
                      0u)
                << lastMessageBox();
            EXPECT_TRUE(dialog->isVisible());
            press(dialog, "S&mart CPU");
            press(dialog, "&Next Player");
        },
        [&](QDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Player 2"));
            // The type chosen last comes back, with a fresh computer name.
            EXPECT_EQ(checkedType(dialog), QStringLiteral("S&mart CPU"));
            EXPECT_TRUE(isComputerName(nameField(dialog)->text()));
            press(dialog, "&Human Player");
            EXPECT_EQ(nameField(dialog)->text(), QStringLiteral("PLAYER2"));
            nameField(dialog)->setText(QString::fromStdString(longName));
            press(dialog, "&Start Game");
        },
    });
    // Verbose output goes to stderr and is captured, so the "Normal playAGame" trace can be
    // checked.
    setVerboseOutput(true);
    testing::internal::CaptureStderr();
    // Blocks in the dialogs' modal loops; the script's timer presses the buttons meanwhile.
    runMenuCommand(menuPlayGame);
    const std::string debugOutput = testing::internal::GetCapturedStderr();
    setVerboseOutput(false);

    EXPECT_EQ(script.stepsRun(), 2u);
    EXPECT_NE(debugOutput.find("Normal playAGame"), std::string::npos);
    // The settings went to disk and the main window out of sight before the match began.
    EXPECT_EQ(matchStart.runs, 1);
    EXPECT_EQ(matchStart.currentPlayer, -1);
    EXPECT_EQ(matchStart.playerCount, 2);
    EXPECT_FALSE(matchStart.mainWindowShown);
    // 172 is the full size of the settings record built by settingsFileBytes.
    EXPECT_EQ(matchStart.settingsFileSize, 172u);
    EXPECT_EQ(players[0].type, playerSmart);
    EXPECT_TRUE(isComputerName(QString::fromLatin1(players[0].name)));
    EXPECT_EQ(players[1].type, playerHuman);
    EXPECT_EQ(std::string(players[1].name), longName.substr(0, 30));
    EXPECT_EQ(players[1].money, 10000);
    EXPECT_EQ(players[1].totalScore, 0);
    EXPECT_EQ(players[1].inGame, 1);
    // The table is empty again, and the end of the match ends the program.
    EXPECT_EQ(matchState.currentPlayer, 0);
    EXPECT_EQ(matchState.playerCount, 0);
    // Delivers the close that recordMatch posted; once it runs, the main window is gone.
    QCoreApplication::processEvents();
    EXPECT_EQ(mainWindowWidget(), nullptr);
}

TEST_F(SetupDialogTest, TenSeatsAtMost)
{
    // Nine steps fill seats 1 to 9. When Next is refused on seat 10, only nine seats are stored;
    // Start stores the tenth, and the match runs and clears the table within that press.
    std::vector<SetupScript::Step> steps(9, [](QDialog* dialog) { press(dialog, "&Next Player"); });
    steps.push_back([](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Player 10"));
        press(dialog, "&Next Player");
        EXPECT_EQ(lastMessageBox(), "Skyburns: Sorry, Skyburns allows a maximum of 10 players.");
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(matchState.playerCount, 9);
        press(dialog, "&Start Game");
        EXPECT_EQ(matchStart.playerCount, 10);
        EXPECT_EQ(matchState.playerCount, 0) << "the match has been played";
    });
    SetupScript script(steps);
    runSetupDialogs();
    EXPECT_EQ(script.stepsRun(), 10u);
    EXPECT_EQ(std::string(players[9].name), "PLAYER10");
    EXPECT_EQ(players[9].inGame, 1);
}

TEST_F(SetupDialogTest, CancelForgetsTheSeatsAndStartsOver)
{
    SetupScript script({
        [](QDialog* dialog) { press(dialog, "&Killer CPU"); press(dialog, "&Next Player"); },
        [](QDialog* dialog) { press(dialog, "&Next Player"); },
        [](QDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Player 3"));
            EXPECT_EQ(matchState.playerCount, 2);
            press(dialog, "&CANCEL");
        },
        [](QDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Player 1"));
            EXPECT_EQ(checkedType(dialog), QStringLiteral("&Killer CPU"));
            // Escape cancels as the button does.
            QTest::keyClick(dialog, Qt::Key_Escape);
        },
    });
    runSetupDialogs();
    EXPECT_EQ(matchState.currentPlayer, 0);
    EXPECT_EQ(matchState.playerCount, 0);
    runSetupDialogs();
    EXPECT_EQ(script.stepsRun(), 4u);
    EXPECT_EQ(matchState.currentPlayer, 0);
    EXPECT_EQ(matchState.playerCount, 0);
    EXPECT_EQ(matchStart.runs, 0);
    EXPECT_NE(mainWindowWidget(), nullptr);
}

// Found by object name, not by position among the dialog's children.
QListWidget* seatList(QWidget* dialog)
{
    return dialog->findChild<QListWidget*>(QStringLiteral("seatList"));
}

QStringList seatRows(QWidget* dialog)
{
    QStringList rows;
    for (int row = 0; row < seatList(dialog)->count(); ++row)
        rows << seatList(dialog)->item(row)->text();
    return rows;
}

// Clicks the middle of the row in the viewport, as a mouse would, so the list's own click handling
// runs rather than a programmatic row change.
void clickSeatRow(QWidget* dialog, int row)
{
    QListWidget* list = seatList(dialog);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
}

// The list beside the form shows every seat so far; a click on one opens it to be changed,
// and the seats after it stay as they were.
TEST_F(SetupDialogTest, TheSeatsSoFarAreListedAndOneCanBeChangedAgain)
{
    SetupScript script({
        [](QDialog* dialog) {
            EXPECT_EQ(seatRows(dialog), QStringList{"1. (new player)"});
            press(dialog, "&Killer CPU");
            nameField(dialog)->setText("Kim");
            // As weapons loaded for this seat would be: going back must not load them again.
            std::memcpy(players[0].weaponImage + weaponHeadSize, "kept", 5);
            press(dialog, "&Next Player");
        },
        [](QDialog* dialog) {
            EXPECT_EQ(seatRows(dialog), (QStringList{"1. Kim (Killer CPU)", "2. (new player)"}));
            EXPECT_EQ(seatList(dialog)->currentRow(), 1);
            nameField(dialog)->setText("dropped: a new seat is stored by Next or Start");
            clickSeatRow(dialog, 0);
        },
        [](QDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Player 1"));
            EXPECT_EQ(checkedType(dialog), QStringLiteral("&Killer CPU"));
            EXPECT_EQ(nameField(dialog)->text(), QStringLiteral("Kim"));
            EXPECT_EQ(weaponFileName(dialog), QStringLiteral("default.wep"));
            EXPECT_STREQ(weaponEntry(0, 0)->name, "kept");
            press(dialog, "&Start Game");  // still one seat
            EXPECT_EQ(lastMessageBox().rfind("Skyburns: You must have at least 2 players", 0),
                      0u);
            press(dialog, "&Human Player");
            EXPECT_EQ(nameField(dialog)->text(), QStringLiteral("PLAYER1"));
            nameField(dialog)->setText("Ann");
            press(dialog, "&Next Player");
        },
        [](QDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Player 2"));
            EXPECT_EQ(seatRows(dialog), (QStringList{"1. Ann (Human)", "2. (new player)"}));
            EXPECT_EQ(nameField(dialog)->text(), QStringLiteral("PLAYER2"));
            nameField(dialog)->setText("Bob");
            press(dialog, "&Next Player");
        },
        [](QDialog* dialog) {
            // Bob is stored, so there are two seats; a click on row 1 reopens seat 2 rather than
            // adding a third.
            EXPECT_EQ(matchState.playerCount, 2);
            clickSeatRow(dialog, 1);
        },
        [](QDialog* dialog) {
            EXPECT_EQ(nameField(dialog)->text(), QStringLiteral("Bob"));
            // Choosing a computer type sets a drawn name again, so "Bob" is replaced (checked at
            // the end).
            press(dialog, "&Dumb CPU");
            press(dialog, "&Start Game");
        },
    });
    runSetupDialogs();
    EXPECT_EQ(script.stepsRun(), 6u);
    EXPECT_EQ(matchStart.runs, 1);
    EXPECT_EQ(matchStart.playerCount, 2);
    EXPECT_EQ(players[0].type, playerHuman);
    EXPECT_EQ(std::string(players[0].name), "Ann");
    EXPECT_STREQ(weaponEntry(0, 0)->name, "kept");
    EXPECT_EQ(players[1].type, playerDumb);
    EXPECT_TRUE(isComputerName(QString::fromLatin1(players[1].name))) << players[1].name;
}

struct WeaponFileCase {
    const char* what;
    // loaded tells whether the seat's weapons and file name should change.
    size_t fileSize;    // 0: the user cancels the file dialog
    bool loaded;
};

void PrintTo(const WeaponFileCase& c, std::ostream* out)
{
    *out << c.what;
}

class SetupDialogWeapons : public SetupDialogTest,
                           public testing::WithParamInterface<WeaponFileCase> {};

TEST_P(SetupDialogWeapons, LoadsTheChosenFileIntoTheSeat)
{
    const WeaponFileCase& c = GetParam();
    const std::string path = data.file("mine.wep");
    if (c.fileSize)
        writeWholeFile(path, weaponFileBytes("Tester", c.fileSize));
    // Put in seat 0's first entry, to tell a load that replaced the image from one that did not.
    std::memcpy(players[0].weaponImage + weaponHeadSize, "before", 7);

    std::unique_ptr<QDialog> dialog(createSetupDialog());
    // Built before the Load button is pressed, because the press blocks in the file dialog until
    // this step closes it.
    ModalScript<QFileDialog> chooser({[&](QFileDialog* files) {
        EXPECT_EQ(files->windowTitle(), QStringLiteral("Open Weapon File"));
        EXPECT_TRUE(files->nameFilters().join(";").contains("Weapon Files"));
        if (c.fileSize) {
            files->selectFile(QString::fromStdString(path));
            static_cast<QDialog*>(files)->accept();  // as the Open button does
        } else {
            files->reject();
        }
    }});
    press(dialog.get(), "&Load Weapons....");

    EXPECT_EQ(chooser.stepsRun(), 1u);
    const std::string firstLine = weaponEntry(0, 0)->name;
    if (c.loaded) {
        EXPECT_EQ(weaponFileName(dialog.get()), QStringLiteral("mine.wep"));
        EXPECT_NE(firstLine.find("Tester"), std::string::npos) << firstLine;
        EXPECT_EQ(lastMessageBox(), "");
    } else {
        EXPECT_EQ(weaponFileName(dialog.get()), QStringLiteral("default.wep"));
        EXPECT_EQ(firstLine, "before");
        // A file that is too long brings up a message; cancelling brings up none.
        EXPECT_EQ(lastMessageBox().empty(), c.fileSize == 0) << lastMessageBox();
    }
}

INSTANTIATE_TEST_SUITE_P(
    SetupDialog, SetupDialogWeapons,
    testing::Values(WeaponFileCase{"full file", weaponFileSize, true},
                    WeaponFileCase{"file longer than the weapon image", weaponImageSize + 1, false},
                    WeaponFileCase{"cancelled", 0, false}),
    [](const testing::TestParamInfo<WeaponFileCase>& test) {
        // Test names come from the case, so each shows as Loaded, TooLong or Cancelled.
        return std::string(test.param.fileSize == 0 ? "Cancelled"
                           : test.param.loaded      ? "Loaded"
                                                    : "TooLong");
    });

// storeSeat writes players[currentPlayer]: it adds one to the seat count, gives the starting
// money, clears the score, marks the seat in the game and cuts the name to 30 characters.
TEST_F(SetupDialogTest, StoreSeatFillsTheCurrentSeat)
{
    matchSettings.startingMoney = 20000;
    matchState.currentPlayer = 3;
    players[3].totalScore = 50;
    storeSeat(playerAverage, std::string(31, 'n'));
    EXPECT_EQ(matchState.playerCount, 1);
    EXPECT_EQ(players[3].type, playerAverage);
    EXPECT_EQ(players[3].money, 20000);
    EXPECT_EQ(players[3].totalScore, 0);
    EXPECT_EQ(players[3].inGame, 1);
    EXPECT_EQ(std::string(players[3].name), std::string(30, 'n'));

    // maxPlayers is one past the last seat, so the count stays at 1.
    matchState.currentPlayer = maxPlayers;  // no such seat: nothing is written anywhere
    storeSeat(playerHuman, "x");
    EXPECT_EQ(matchState.playerCount, 1);
}

struct NamesCase {
    const char* what;
    std::string file;
    uint32_t seed;
    std::string expected;
};

void PrintTo(const NamesCase& c, std::ostream* out)
{
    *out << c.what;
}

class ComputerNames : public SettingsFolderTest, public testing::WithParamInterface<NamesCase> {};

// Built on SettingsFolderTest, so the case's own Names.CFG is not replaced by the Bot list and no
// main window is made.
TEST_P(ComputerNames, TakeOneOfTheFirstWords)
{
    const NamesCase& c = GetParam();
    writeWholeFile(data.file("Names.CFG"), c.file);
    // Worked draws: seed 0 gives 11; seed 28 gives 5639, which is 47 * 119 + 46, so word 46; seed
    // 10 gives 2021, which is 47 * 43, so word 0. "Solo  Duo" has only two words, so draw 11 falls
    // back to "Duo". A 50-character word is cut to 30, and an empty file gives an empty name.
    seedRandom(c.seed);
    EXPECT_EQ(computerPlayerName(), c.expected) << c.what;
}

// A tab before each word and a newline after it, so any whitespace must separate words.
std::string numberedWords(int count)
{
    std::string words;
    for (int i = 0; i < count; ++i)
        words += "\tw" + std::to_string(i) + "\n";
    return words;
}

// gameRandom(47) after seedRandom(s) draws (s * 201 + 11) mod 47.
INSTANTIATE_TEST_SUITE_P(
    SetupDialog, ComputerNames,
    testing::Values(NamesCase{"seed 0 draws word 11", numberedWords(60), 0, "w11"},
                    NamesCase{"seed 28 draws the last usable word", numberedWords(60), 28, "w46"},
                    NamesCase{"seed 10 draws the first", numberedWords(60), 10, "w0"},
                    NamesCase{"too few words keep the last", "Solo  Duo", 0, "Duo"},
                    NamesCase{"a long word is cut to a name", std::string(50, 'q'), 0,
                              std::string(30, 'q')},
                    NamesCase{"an empty file", "", 0, ""}));

using ComputerNamesInAMatch = SettingsFolderTest;

TEST_F(ComputerNamesInAMatch, NoTwoSeatsShareAName)
{
    // Seed 3 draws word 3 three times running; the second and third seats move on past it.
    writeWholeFile(data.file("Names.CFG"), numberedWords(60));
    seedRandom(3);
    matchState.playerCount = 0;
    matchState.currentPlayer = 0;
    storeSeat(playerHuman, "w4");
    // Seat 2 finds w3 taken by seat 1 and w4 taken by the person, so it gets w5; seat 3 skips w3
    // to w5 and gets w6.
    for (matchState.currentPlayer = 1; matchState.currentPlayer < 4; ++matchState.currentPlayer)
        storeSeat(playerKiller, computerPlayerName());
    EXPECT_EQ(std::string(players[1].name), "w3");
    EXPECT_EQ(std::string(players[2].name), "w5") << "w4 is the person's";
    EXPECT_EQ(std::string(players[3].name), "w6");

    // Past the last usable word the search wraps to the first; with too few words to go
    // round, names repeat rather than fail.
    writeWholeFile(data.file("Names.CFG"), numberedWords(47));
    // 28 * 201 + 11 = 5639, which leaves 46 after dividing by 47; w46 is taken by seat 0, so the
    // search wraps to w0.
    seedRandom(28);
    matchState.playerCount = 0;
    matchState.currentPlayer = 0;
    storeSeat(playerKiller, "w46");
    EXPECT_EQ(computerPlayerName(), "w0");
    // With one word, "Solo" comes back even once a seat holds it.
    writeWholeFile(data.file("Names.CFG"), "Solo");
    EXPECT_EQ(computerPlayerName(), "Solo");
    matchState.currentPlayer = 1;
    storeSeat(playerKiller, "Solo");
    EXPECT_EQ(computerPlayerName(), "Solo");
}

using ComputerNamesDeathTest = SettingsFolderTest;

TEST_F(ComputerNamesDeathTest, AMissingNamesFileEndsTheProgram)
{
    // The threadsafe style starts the test binary again for the child, rather than forking a
    // process that already runs Qt.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The fixture writes no Names.CFG into the data folder, so the lookup fails; the message is
    // matched on the child's stderr.
    EXPECT_EXIT(computerPlayerName(), testing::ExitedWithCode(1),
                "Skyburns: Could Not Open Names.Cfg: the file is missing");
}
