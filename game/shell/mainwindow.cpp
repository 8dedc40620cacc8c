#include "game/shell/mainwindow.h"

#include "game/base/matchdata.h"
#include "game/shell/optionsdialog.h"
#include "game/shell/replaydialog.h"
#include "game/shell/settingsfiles.h"
#include "game/shell/setupdialog.h"
#include "platform/paths.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QImage>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>

namespace {

const char windowCaption[] = "Skyburns SE 1.02a";
const int pictureWidth = 320;
const int pictureHeight = 240;

const int32_t roundChoices[] = {1, 2, 3, 5, 10, 20};

// The picture the window shows before and between matches. It carries its own 256-colour
// table, which QImage keeps, so it looks right whatever the game palette is. A window wider
// than the picture, to show its whole menu bar, has it in the middle of space.
class PictureView : public QWidget {
public:
    explicit PictureView(int width)
        : picture(QString::fromStdString(dataFilePath("mainwin.bmp")))
    {
        setFixedSize(width, pictureHeight);
        setCursor(Qt::ArrowCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // A missing picture is no reason to stop the game: the window is plain instead.
        painter.fillRect(rect(), picture.isNull() ? QColor(16, 16, 24) : QColor(Qt::black));
        if (!picture.isNull())
            painter.drawImage((width() - pictureWidth) / 2, 0, picture);
    }

private:
    QImage picture;
};

class MainWindow : public QMainWindow {
protected:
    // The close box ends the program as "E&xit" does.
    void closeEvent(QCloseEvent* event) override
    {
        event->accept();
        destroyMainWindow();
    }
};

MainWindow* mainWindow;
std::map<int, QAction*> menuItems;

void setChecked(int id, bool checked)
{
    menuItems.at(id)->setChecked(checked);
}

// The check marks always follow the settings, so a click on an item that is already checked
// leaves it checked, and a rounds count no item offers checks none.
void showSettingsInMenu()
{
    for (int i = 0; i < int(std::size(moneyChoices)); ++i)
        setChecked(menuMoney1000 + i, matchSettings.startingMoney == moneyChoices[i]);
    for (int i = 0; i < int(std::size(roundChoices)); ++i)
        setChecked(menuRounds1 + i, matchSettings.rounds == roundChoices[i]);
    setChecked(menuFullScreen, matchSettings.fullScreen == 1);
    setChecked(menuMixing, matchSettings.soundOn == 1);
    setChecked(menuMusic, matchSettings.musicOn == 1);
}

void addItem(QMenu* menu, const char* text, int id, QActionGroup* group = nullptr)
{
    QAction* action = menu->addAction(QString::fromLatin1(text));
    if (group) {
        action->setCheckable(true);
        group->addAction(action);
    }
    QObject::connect(action, &QAction::triggered, [id] { runMenuCommand(id); });
    menuItems[id] = action;
}

void addToggle(QMenu* menu, const char* text, int id)
{
    addItem(menu, text, id);
    menuItems[id]->setCheckable(true);
}

// A radio group whose check the handlers set themselves, so "no item" stays possible.
QActionGroup* radioGroup(QMenu* menu)
{
    auto* group = new QActionGroup(menu);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    return group;
}

void buildMenu(QMenuBar* bar)
{
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    addItem(file, "&Watch a Replay...", menuWatchReplay);
    addItem(file, "E&xit", menuExit);

    QMenu* play = bar->addMenu(QStringLiteral("&Play"));
    addItem(play, "&Play a Game", menuPlayGame);

    QMenu* money = bar->addMenu(QStringLiteral("&Money"));
    QActionGroup* moneyGroup = radioGroup(money);
    const char* moneyTexts[] = {"$1,000", "$5,000", "$10,000", "$20,000", "$100,000"};
    for (int i = 0; i < int(std::size(moneyTexts)); ++i)
        addItem(money, moneyTexts[i], menuMoney1000 + i, moneyGroup);

    QMenu* roundsMenu = bar->addMenu(QStringLiteral("&Rounds"));
    QActionGroup* roundsGroup = radioGroup(roundsMenu);
    for (int i = 0; i < int(std::size(roundChoices)); ++i)
        addItem(roundsMenu, std::to_string(roundChoices[i]).c_str(), menuRounds1 + i, roundsGroup);

    QMenu* graphics = bar->addMenu(QStringLiteral("&Graphics"));
    addToggle(graphics, "&Full Screen", menuFullScreen);

    QMenu* sound = bar->addMenu(QStringLiteral("&Sound"));
    addToggle(sound, "&Mixing", menuMixing);
    addToggle(sound, "M&usic", menuMusic);
    addItem(sound, "&Volume and Mouse...", menuVolumeAndMouse);

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    addItem(help, "&How to Play", menuHowToPlay);
}

void centreOnScreen(QWidget* window)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    window->move(area.x() + area.width() / 2 - window->width() / 2,
                 area.y() + area.height() / 2 - window->height() / 2);
}

} // namespace

bool createMainWindow()
{
    if (mainWindow || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    resetSettings();
    readSettingsFiles();

    mainWindow = new MainWindow;
    mainWindow->setObjectName(QStringLiteral("Zira"));
    mainWindow->setWindowTitle(QString::fromLatin1(windowCaption));
    // The program's icon is the burning shot the lobby also shows beside players in a game.
    QApplication::setWindowIcon(QIcon(QString::fromStdString(dataFilePath("ingame.bmp"))));
    mainWindow->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                               Qt::MSWindowsFixedSizeDialogHint);
    buildMenu(mainWindow->menuBar());
    // Every menu in sight, Help included, rather than some behind the bar's overflow button.
    mainWindow->setCentralWidget(
        new PictureView(std::max(pictureWidth, mainWindow->menuBar()->sizeHint().width())));
    mainWindow->layout()->setSizeConstraint(QLayout::SetFixedSize);
    mainWindow->adjustSize();
    showSettingsInMenu();

    // The program ends when this window is destroyed, not when the last window closes: the
    // window is hidden while a match runs.
    QApplication::setQuitOnLastWindowClosed(false);
    centreOnScreen(mainWindow);
    mainWindow->show();
    return true;
}

void destroyMainWindow()
{
    // Before the window exists the settings were never read, and writing now would replace
    // the user's files with the defaults.
    if (!mainWindow)
        return;
    MainWindow* window = mainWindow;
    mainWindow = nullptr;
    menuItems.clear();
    writeSettingsFiles();
    window->hide();
    window->deleteLater();
    QCoreApplication::quit();
}

QWidget* mainWindowWidget()
{
    return mainWindow;
}

void postMainWindowClose()
{
    if (!QCoreApplication::instance())
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            if (mainWindow)
                destroyMainWindow();
            else
                QCoreApplication::quit();
        },
        Qt::QueuedConnection);
}

bool runMenuCommand(int id)
{
    if (!mainWindow)
        return false;
    if (id >= menuMoney1000 && id <= menuMoney100000) {
        matchSettings.startingMoney = moneyChoices[id - menuMoney1000];
    } else if (id >= menuRounds1 && id <= menuRounds20) {
        matchSettings.rounds = roundChoices[id - menuRounds1];
    } else if (id == menuFullScreen) {
        matchSettings.fullScreen = matchSettings.fullScreen == 1 ? 0 : 1;
    } else if (id == menuMixing) {
        // Music never plays without sound.
        if (matchSettings.soundOn == 1) {
            matchSettings.soundOn = 0;
            matchSettings.musicOn = 0;
        } else {
            matchSettings.soundOn = 1;
        }
    } else if (id == menuMusic) {
        if (matchSettings.musicOn == 1) {
            matchSettings.musicOn = 0;
        } else {
            matchSettings.musicOn = 1;
            matchSettings.soundOn = 1;
        }
    } else if (id == menuVolumeAndMouse) {
        openOptionsDialog(mainWindow);
        return true;
    } else if (id == menuWatchReplay) {
        openReplayDialog(mainWindow);
        return true;
    } else if (id == menuHowToPlay) {
        openHelpWindow(mainWindow);
        return true;
    } else if (id == menuPlayGame) {
        runSetupDialogs();
        return true;
    } else if (id == menuExit) {
        destroyMainWindow();
        return true;
    } else {
        return false;
    }
    showSettingsInMenu();
    return true;
}

bool menuItemChecked(int id)
{
    auto item = menuItems.find(id);
    return item != menuItems.end() && item->second->isChecked();
}

void hideMainWindowForMatch()
{
    if (mainWindow)
        mainWindow->hide();
}

void showMainWindowAfterMatch()
{
    if (!mainWindow)
        return;
    centreOnScreen(mainWindow);
    mainWindow->show();
}
