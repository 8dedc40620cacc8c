/*
 * Drives the main window through its menus as a player would, and checks the settings it changes
 * and the files it writes. Most tests build the window with createMainWindow from the folder
 * fixture, find an action by menu and item text with menuItem, trigger it with click, and read its
 * check mark with checked. Menu state is read two ways, through the actions and through
 * menuItemChecked by the numeric ids in everyItem, so both views must agree. Exit and the posted
 * close write the 172-byte settings file, whose fields are read back by byte offset.
 */
#include "settingsfixture.h"

#include "game/shell/replaydialog.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <sys/stat.h>
#include <cstring>

namespace {

// Returns the window made by createMainWindow as a QMainWindow, or null when none exists or the
// widget is of another class, so callers that dereference it first assert creation.
QMainWindow* window()
{
    return qobject_cast<QMainWindow*>(mainWindowWidget());
}

// Looks first for a top-level menu whose text matches exactly, ampersand included, then for an
// item inside it with matching text; menus without a submenu are skipped, and null comes back when
// either match fails.
QAction* menuItem(const char* menuText, const char* itemText)
{
    for (QAction* menu : window()->menuBar()->actions()) {
        if (menu->text() != QLatin1String(menuText) || !menu->menu())
            continue;
        for (QAction* item : menu->menu()->actions())
            if (item->text() == QLatin1String(itemText))
                return item;
    }
    return nullptr;
}

// Clicks an item as a person would; fails the test when the menu lacks it.
void click(const char* menuText, const char* itemText)
{
    QAction* item = menuItem(menuText, itemText);
    ASSERT_NE(item, nullptr) << menuText << " / " << itemText;
    item->trigger();
}

// A missing item reads as unchecked, so an expected false cannot tell absence from an unchecked
// item; the first test asserts that every table item exists.
bool checked(const char* menuText, const char* itemText)
{
    QAction* item = menuItem(menuText, itemText);
    return item && item->isChecked();
}

// Pairs a menu's text and an item's text with the numeric id that menuItemChecked takes, so one
// table serves both ways of reading a check mark.
struct MenuEntry {
    const char* menu;
    const char* item;
    int id;
};

// Lists the checkable and plain items of the File, Play, Money, Rounds, Graphics and Sound menus;
// the Volume and Mouse item and the Help menu are not in it, so the check-mark loop below never
// looks at them.
const MenuEntry everyItem[] = {
    {"&File", "E&xit", 100},          {"&File", "&Watch a Replay...", 110},
    {"&Play", "&Play a Game", 200},
    {"&Money", "$1,000", 40015},      {"&Money", "$5,000", 40016},
    {"&Money", "$10,000", 40017},     {"&Money", "$20,000", 40018},
    {"&Money", "$100,000", 40019},    {"&Rounds", "1", 400},
    {"&Rounds", "2", 401},            {"&Rounds", "3", 402},
    {"&Rounds", "5", 403},            {"&Rounds", "10", 404},
    {"&Rounds", "20", 405},           {"&Graphics", "&Full Screen", 40020},
    {"&Sound", "&Mixing", 506},       {"&Sound", "M&usic", 510},
};

} // namespace

using MainWindow = SettingsFolderTest;

TEST_F(MainWindow, IsTheSmallFixedCentredWindowWithItsMenu)
{
    ASSERT_TRUE(createMainWindow());
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("Skyburns SE 1.02a"));
    // The picture's height, and at least its width: as wide as the whole menu bar, so that no
    // menu hides behind the bar's overflow button.
    EXPECT_EQ(window()->centralWidget()->height(), 240);
    EXPECT_GE(window()->centralWidget()->width(), 320);
    EXPECT_GE(window()->width(), window()->menuBar()->sizeHint().width());
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(window()->minimumSize(), window()->maximumSize());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Centred on the primary screen with integer halves: on a 1920 by 1080 screen, a window 320
    // wide and 260 tall would sit at 800, 410.
    EXPECT_EQ(window()->pos(), QPoint(screen.width() / 2 - window()->width() / 2,
                                      screen.height() / 2 - window()->height() / 2));

    QStringList menus;
    for (QAction* menu : window()->menuBar()->actions())
        menus << menu->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&Play", "&Money", "&Rounds", "&Graphics", "&Sound",
                                  "&Help"}));
    // Every table item must exist before its check mark is read below, since checked reports a
    // missing item as unchecked.
    for (const MenuEntry& entry : everyItem)
        EXPECT_NE(menuItem(entry.menu, entry.item), nullptr) << entry.item;

    // Fresh settings: $5,000, three rounds, sound and music on, a window.
    for (const MenuEntry& entry : everyItem) {
        // Ids 40016, 402, 506 and 510 are the $5,000, three-rounds, Mixing and Music items; Full
        // Screen, 40020, stays unchecked for a windowed start.
        const bool expected = entry.id == 40016 || entry.id == 402 || entry.id == 506 ||
                              entry.id == 510;
        EXPECT_EQ(checked(entry.menu, entry.item), expected) << entry.item;
        // menuItemChecked reads the same state by id, so the action and the id lookup must agree
        // for every item.
        EXPECT_EQ(menuItemChecked(entry.id), expected) << entry.item;
    }
    // While one window lives, a second creation is refused and returns false.
    EXPECT_FALSE(createMainWindow()) << "only one main window";
}

TEST_F(MainWindow, TheSlidersSetTheVolumesAndSensitivityThatExitKeeps)
{
    ASSERT_TRUE(createMainWindow());
    click("&Sound", "&Volume and Mouse...");
    QDialog* dialog = window()->findChild<QDialog*>();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QSlider*>(QStringLiteral("musicVolume"))->setValue(30);
    dialog->findChild<QSlider*>(QStringLiteral("effectsVolume"))->setValue(60);
    auto* sensitivity = dialog->findChild<QSlider*>(QStringLiteral("dialSensitivity"));
    // The slider clamps 1000 to its own maximum, so the value that reaches matchSettings is 400.
    sensitivity->setValue(1000);
    EXPECT_EQ(matchSettings.dialSensitivity, 400) << "held to its range";
    click("&File", "E&xit");
    const Bytes settings = readWholeFile(settingsPath());
    // 172 bytes is the full layout; the two volumes and the sensitivity sit as four-byte fields at
    // offsets 156, 160 and 164.
    ASSERT_EQ(settings.size(), 172u);
    EXPECT_EQ(intAt(settings, 156), 30);
    EXPECT_EQ(intAt(settings, 160), 60);
    EXPECT_EQ(intAt(settings, 164), 400);
}

// Records of the records folder as matches leave them: finished with a winner, finished in a
// tie, cut short by a crash; and files that are no records of the folder.
TEST_F(MainWindow, WatchAReplayListsTheRecordsAndPlaysTheChosenOneByItsOwnPath)
{
    const std::string records = config.file("records");
    ASSERT_EQ(mkdir(records.c_str(), 0755), 0);
    // A header shared by all three records: three rounds and two seats. The tail added to each
    // file decides how it is listed.
    const std::string head = "skyburns record 3\nseed 1\nrandom 2\nrounds 3\nstartingMoney 5000\n"
                             "interestPercent 20\nstartingHealth 100\nturnMilliseconds 60000\n"
                             "seat 1 killer 0123456789abcdef Ann\nseat 2 human 0123456789abcdef B\\x07ob\n"
                             "shot 1 00000000000000ff\n";
    // All three rounds played, and seat 2 is ahead in the last number of its standing line, so the
    // list names that seat as the winner.
    writeWholeFile(records + "/2026-01-02_030405_Ann_B-ob.rec",
                   head + "played 3\nstanding 1 100 10\nstanding 2 200 20\nend 1\n");
    // Two of three rounds played, and standing lines equal in their last numbers, so the list
    // shows a tie and "2 of 3".
    writeWholeFile(records + "/2026-01-03_000000_Ann_B-ob.rec",
                   head + "played 2\nstanding 1 100 10\nstanding 2 200 10\nend 1\n");
    // No played, standing or end lines: the record of a match that stopped early, listed as cut
    // short and not selectable.
    writeWholeFile(records + "/2026-01-04_120000_Ann_B-ob.rec", head);
    // A file in the folder without the record extension, and a record outside the folder; neither
    // may appear in the list or yield replay arguments.
    writeWholeFile(records + "/notes.txt", head + "end 1\n");
    writeWholeFile(config.file("2026-01-05_000000_Out.rec"), head + "end 1\n");

    ASSERT_TRUE(createMainWindow());
    click("&File", "&Watch a Replay...");
    QDialog* dialog = window()->findChild<QDialog*>();
    ASSERT_NE(dialog, nullptr);
    auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("records"));
    ASSERT_NE(list, nullptr);
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        rows << QStringList{item->text(0), item->text(1), item->text(2), item->text(3),
                            (item->flags() & Qt::ItemIsEnabled) ? "watch" : "-"}
                    .join(" | ");
    }
    // Rows run newest first by the time in the file name. The seat name's escaped byte shows as a
    // question mark, and only finished records are enabled for watching.
    EXPECT_EQ(rows, (QStringList{
                        "2026-01-04 12:00:00 | Ann, B?ob | 3 | (cut short) | -",
                        "2026-01-03 00:00:00 | Ann, B?ob | 2 of 3 | a tie | watch",
                        "2026-01-02 03:04:05 | Ann, B?ob | 3 | B?ob | watch",
                    }));

    // Only a name of the folder's own listing makes a command line.
    EXPECT_EQ(replayArguments(QStringLiteral("2026-01-02_030405_Ann_B-ob.rec")),
              (QStringList{"--replay", QString::fromStdString(records + "/2026-01-02_030405_Ann_B-ob.rec")}));
    // Refused in turn: a name without the record extension, a path that climbs out of the folder,
    // a record that was never written, and an empty name.
    for (const char* name : {"notes.txt", "../2026-01-05_000000_Out.rec", "2026-01-09_000000_Gone.rec", ""})
        EXPECT_TRUE(replayArguments(QString::fromLatin1(name)).isEmpty()) << name;

    // The game started for the chosen record writes the words it was given.
    const std::string arguments = config.file("arguments");
    const std::string game = config.file("game.sh");
    // The script writes its arguments to a side file and then renames it, so the polling wait
    // below never sees a half-written arguments file.
    writeWholeFile(game, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + arguments + ".part' && mv '" + arguments
                             + ".part' '" + arguments + "'\n");
    ASSERT_EQ(chmod(game.c_str(), 0755), 0);
    // The dialog launches the program named by this variable in place of the game, which lets the
    // test capture the command line it gets.
    setenv("SKYBURNS_REPLAY_GAME", game.c_str(), 1);
    auto* watch = dialog->findChild<QPushButton*>(QStringLiteral("watch"));
    ASSERT_NE(watch, nullptr);
    // In the order checked above, item 0 is the cut-short record and item 2 the finished one with
    // a winner.
    list->setCurrentItem(list->topLevelItem(0));
    EXPECT_FALSE(watch->isEnabled()) << "a record cut short cannot be played";
    list->setCurrentItem(list->topLevelItem(2));
    ASSERT_TRUE(watch->isEnabled());
    watch->click();
    // The game runs as a separate process, so the test polls for up to ten seconds for its output
    // file.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(QString::fromStdString(arguments)); }, 10000));
    const std::vector<unsigned char> words = readWholeFile(arguments);
    EXPECT_EQ(std::string(words.begin(), words.end()),
              "--replay\n" + records + "/2026-01-02_030405_Ann_B-ob.rec\n");

    // A replay that stops with an error says why in a box.
    writeWholeFile(game, "#!/bin/sh\necho 'sb: the replay differs from its record: shot 1: recorded 1, "
                         "replayed 2' >&2\nexit 4\n");
    // The rewritten script prints to standard error and exits with status 4; a new dialog is
    // opened and looked up again to launch it.
    click("&File", "&Watch a Replay...");
    dialog = window()->findChild<QDialog*>();
    list = dialog->findChild<QTreeWidget*>(QStringLiteral("records"));
    // Item 1 is the tie record, which is watchable.
    list->setCurrentItem(list->topLevelItem(1));
    dialog->findChild<QPushButton*>(QStringLiteral("watch"))->click();
    // The failure is reported only once the process ends, so the test waits for lastMessageBox to
    // fill and then looks for the script's standard-error text in it.
    EXPECT_TRUE(QTest::qWaitFor([] { return !lastMessageBox().empty(); }, 10000));
    EXPECT_NE(lastMessageBox().find("differs from its record: shot 1"), std::string::npos) << lastMessageBox();
    unsetenv("SKYBURNS_REPLAY_GAME");

    // The number of records kept is a setting that Exit keeps.
    click("&File", "&Watch a Replay...");
    dialog = window()->findChild<QDialog*>();
    ASSERT_NE(dialog, nullptr);
    auto* kept = dialog->findChild<QSpinBox*>(QStringLiteral("keptRecords"));
    ASSERT_NE(kept, nullptr);
    // On fresh settings the spin box starts at defaultKeptRecords; the value set here lands at
    // offset 168, the last four bytes of the 172-byte file.
    EXPECT_EQ(kept->value(), defaultKeptRecords);
    kept->setValue(7);
    click("&File", "E&xit");
    EXPECT_EQ(intAt(readWholeFile(settingsPath()), 168), 7);
}

TEST_F(MainWindow, HowToPlayShowsTheHelpPage)
{
    ASSERT_TRUE(createMainWindow());
    click("&Help", "&How to Play");
    auto* page = window()->findChild<QLabel*>(QStringLiteral("helpPage"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->text().contains(QStringLiteral("HOW A TURN GOES")));
    EXPECT_TRUE(page->text().contains(QStringLiteral("F1")));
}

TEST_F(MainWindow, ShowsItsPictureOrAPlainBackground)
{
    ASSERT_TRUE(createMainWindow());
    // Without a picture file in the data folder the view is a dark plain fill, so a pixel near the
    // corner must have a lightness under 40.
    const QColor plain = window()->centralWidget()->grab().toImage().pixelColor(10, 10);
    EXPECT_LT(plain.lightness(), 40);
    destroyMainWindow();

    // An indexed 320 by 240 image filled with palette index 1, so every pixel is the second
    // colour, 250, 200, 10, which the pixel tested below must match.
    QImage picture(320, 240, QImage::Format_Indexed8);
    picture.setColorTable({qRgb(0, 0, 0), qRgb(250, 200, 10)});
    picture.fill(1);
    ASSERT_TRUE(picture.save(QString::fromStdString(data.file("mainwin.bmp")), "BMP"));
    // The window is made again after the file is written so that it picks up the picture.
    ASSERT_TRUE(createMainWindow());
    QWidget* view = window()->centralWidget();
    // Samples the middle of the view's width at row 120, the middle of the picture's 240 rows.
    EXPECT_EQ(view->grab().toImage().pixelColor(view->width() / 2, 120), QColor(250, 200, 10));
}

TEST_F(MainWindow, MoneyAndRoundsAreRadioGroups)
{
    ASSERT_TRUE(createMainWindow());
    click("&Money", "$20,000");
    EXPECT_EQ(matchSettings.startingMoney, 20000);
    click("&Money", "$20,000");  // a second click keeps the choice
    EXPECT_EQ(matchSettings.startingMoney, 20000);
    // Exactly one Money item stays checked: each item's expectation is true only for $20,000.
    for (const char* item : {"$1,000", "$5,000", "$10,000", "$20,000", "$100,000"})
        EXPECT_EQ(checked("&Money", item), std::strcmp(item, "$20,000") == 0) << item;

    // Choosing 20 and then 1 shows that a later choice unchecks the earlier one within the group.
    click("&Rounds", "20");
    EXPECT_EQ(matchSettings.rounds, 20);
    click("&Rounds", "1");
    EXPECT_EQ(matchSettings.rounds, 1);
    for (const char* item : {"1", "2", "3", "5", "10", "20"})
        EXPECT_EQ(checked("&Rounds", item), std::strcmp(item, "1") == 0) << item;
}

TEST_F(MainWindow, StoredRoundsNoItemOffersCheckNone)
{
    // Seven rounds is stored in the settings file but is not one of the Rounds menu's counts.
    writeWholeFile(settingsPath(), settingsFileBytes({.rounds = 7}));
    ASSERT_TRUE(createMainWindow());
    EXPECT_EQ(matchSettings.rounds, 7);
    // No item matches 7, so none is checked; the stored value stays in matchSettings until a menu
    // choice replaces it.
    for (const char* item : {"1", "2", "3", "5", "10", "20"})
        EXPECT_FALSE(checked("&Rounds", item)) << item;
    // Choosing an offered count after an unmatched one checks that item.
    click("&Rounds", "5");
    EXPECT_TRUE(checked("&Rounds", "5"));
}

// One row of the sound table: the stored sound and music flags, the Sound item clicked, and the
// flags expected after the click.
struct SoundCase {
    int32_t soundBefore, musicBefore;
    const char* item;
    int32_t soundAfter, musicAfter;
};

// Names a case in gtest's output by its starting flags and the clicked item.
void PrintTo(const SoundCase& c, std::ostream* out)
{
    *out << "sound " << c.soundBefore << " music " << c.musicBefore << ", " << c.item;
}

// Gives each sound case its own fresh settings folder, with the case supplied through GetParam.
class MainWindowSound : public SettingsFolderTest, public testing::WithParamInterface<SoundCase> {};

// Music never plays without sound.
TEST_P(MainWindowSound, KeepsMusicBehindSound)
{
    const SoundCase& c = GetParam();
    // The starting flags go into the settings file, so the window reads them when it is made.
    writeWholeFile(settingsPath(),
                   settingsFileBytes({.soundOn = c.soundBefore, .musicOn = c.musicBefore}));
    ASSERT_TRUE(createMainWindow());
    EXPECT_EQ(checked("&Sound", "&Mixing"), c.soundBefore == 1);
    EXPECT_EQ(checked("&Sound", "M&usic"), c.musicBefore == 1);
    click("&Sound", c.item);
    EXPECT_EQ(matchSettings.soundOn, c.soundAfter);
    EXPECT_EQ(matchSettings.musicOn, c.musicAfter);
    EXPECT_EQ(checked("&Sound", "&Mixing"), c.soundAfter == 1);
    EXPECT_EQ(checked("&Sound", "M&usic"), c.musicAfter == 1);
}

// Mixing toggles sound: switching it off takes music with it, and switching it on leaves music
// off. Music toggles music: switching it on also switches sound on, and switching it off leaves
// sound on.
INSTANTIATE_TEST_SUITE_P(MainWindow, MainWindowSound,
                         testing::Values(SoundCase{1, 1, "&Mixing", 0, 0},
                                         SoundCase{1, 0, "&Mixing", 0, 0},
                                         SoundCase{0, 0, "&Mixing", 1, 0},
                                         SoundCase{0, 0, "M&usic", 1, 1},
                                         SoundCase{1, 0, "M&usic", 1, 1},
                                         SoundCase{1, 1, "M&usic", 1, 0}));

TEST_F(MainWindow, FullScreenToggles)
{
    ASSERT_TRUE(createMainWindow());
    // Each click toggles the checkable item and copies its state into matchSettings.fullScreen as
    // 1 or 0.
    click("&Graphics", "&Full Screen");
    EXPECT_EQ(matchSettings.fullScreen, 1);
    EXPECT_TRUE(checked("&Graphics", "&Full Screen"));
    click("&Graphics", "&Full Screen");
    EXPECT_EQ(matchSettings.fullScreen, 0);
    EXPECT_FALSE(checked("&Graphics", "&Full Screen"));
}

TEST_F(MainWindow, ExitWritesTheSettingsAndRotatesTheServers)
{
    // Three stored addresses; after Exit the current address goes in front and these three follow,
    // filling the list's four entries.
    writeWholeFile(serverListPath(), serverListBytes({"10.0.0.1", "10.0.0.2", "10.0.0.3"}));
    ASSERT_TRUE(createMainWindow());
    std::strcpy(savedSettings.serverAddress, "10.0.0.9");  // as "-ip" sets it
    click("&Rounds", "10");
    click("&Money", "$100,000");
    click("&File", "E&xit");

    // Exit destroys the window, so mainWindowWidget returns null.
    EXPECT_EQ(mainWindowWidget(), nullptr);
    const Bytes settings = readWholeFile(settingsPath());
    ASSERT_EQ(settings.size(), 172u);
    // Offset 0 holds the rounds, 16 the 64-byte server-address field and 152 the starting money.
    EXPECT_EQ(intAt(settings, 0), 10);
    EXPECT_EQ(intAt(settings, 152), 100000) << "the Money menu's choice is kept";
    EXPECT_EQ(textAt(settings, 16, 64), "10.0.0.9");
    EXPECT_EQ(serverListAddresses(readWholeFile(serverListPath())),
              (std::vector<std::string>{"10.0.0.9", "10.0.0.1", "10.0.0.2", "10.0.0.3"}));
}

TEST_F(MainWindow, ThePostedCloseEndsItOnceTheEventLoopRuns)
{
    ASSERT_TRUE(createMainWindow());
    // The close is only posted, so the window still exists until the queued event is processed.
    postMainWindowClose();
    EXPECT_NE(mainWindowWidget(), nullptr) << "the close waits for the event loop";
    QCoreApplication::processEvents();
    EXPECT_EQ(mainWindowWidget(), nullptr);
    // A close through the event loop writes the full settings file, as Exit does.
    EXPECT_EQ(readWholeFile(settingsPath()).size(), 172u);
}

TEST_F(MainWindow, DestroyingBeforeCreationKeepsTheUsersFiles)
{
    const Bytes stored = settingsFileBytes({.rounds = 20});
    writeWholeFile(settingsPath(), stored);
    // With no window made, destroying leaves the settings file untouched: it still matches, byte
    // for byte, what the test wrote.
    destroyMainWindow();
    EXPECT_EQ(readWholeFile(settingsPath()), stored);
}
