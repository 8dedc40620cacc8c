// skylobby: finds Skyburns SE servers, carries their chat and starts the game.
#include "lobby/form.h"
#include "platform/paths.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <cstring>

namespace {

void nameProgram()
{
    QCoreApplication::setApplicationName("skylobby");
    QCoreApplication::setApplicationVersion(SB_VERSION);
}

// Help and version need no display, so they are answered before the window system starts.
bool asksForUsage(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        for (const char* option : {"-h", "-?", "--help", "--help-all", "-v", "--version"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

int showUsage(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    nameProgram();
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "The Skyburns SE lobby: finds servers, chats, and creates or joins network games.\n"
        "Settings live in sb.cfg in $SKYBURNS_CONFIG, else $XDG_CONFIG_HOME/skyburns, else "
        "~/.config/skyburns.\n$SKYLOBBY_GAME names the game program to start instead of the "
        "sb beside skylobby.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(app);
    return 0;
}

// The lobby's desktop icon: the installed theme's, else the sizes the build made in the data
// folder, else the small in-game picture.
QIcon lobbyIcon()
{
    const QString iconName = "net.skyburns.skylobby";
    const QDir theme(QString::fromStdString(dataFilePath("icons/hicolor")));
    QIcon built;
    for (const QString& size : theme.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (const QString file = theme.filePath(size + "/apps/" + iconName + ".png"); QFile::exists(file))
            built.addFile(file);
    if (built.isNull())
        built = QIcon(QString::fromStdString(dataFilePath("ingame.bmp")));
    return QIcon::fromTheme(iconName, built);
}

}  // namespace

int main(int argc, char** argv)
{
    if (asksForUsage(argc, argv))
        return showUsage(argc, argv);
    QApplication app(argc, argv);
    nameProgram();
    QGuiApplication::setDesktopFileName("net.skyburns.skylobby");
    const QIcon icon = lobbyIcon();
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);

    TForm1 form;
    form.show();
    const int status = app.exec();
    form.FormDestroy();
    return status;
}
