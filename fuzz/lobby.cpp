// The lobby window under Qt's offscreen platform, fed as the relay and the master feed it:
// piece one is the relay's byte stream (zero-terminated lobby messages: chat, users, "/IN"
// announcements, verdicts), received over loopback by the window's own timer handler; piece two
// is the master's list reply; piece three is sb.cfg. The lists are then painted, and every link
// they show is taken as a click on it would take it, short of starting a program.
#include "fuzz/fuzzfiles.h"
#include "fuzz/fuzzloopback.h"
#include "lobby/form.h"
#include "lobby/lobbylocal.h"
#include "lobby/markuplist.h"
#include "net/netconnection.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdlib>
#include <optional>
#include <sys/socket.h>

namespace {

QApplication* application = nullptr;
TForm1* form = nullptr;
int listener = -1;
int listenPort = 0;

void followLinks(const MarkupList& list)
{
    GameOptions options;
    options.playerName = "Fuzz";
    options.lobbyNumber = 3;
    for (int i = 0; i < list.count(); ++i)
        for (const MarkupRun& run : parseMarkup(list.item(i)))
            if (!run.link.isEmpty()) {
                serverFromLink(run.link);
                QString why;
                if (const std::optional<GameLink> game = readGameLink(run.link, &why))
                    gameArguments(*game, false, options);
            }
}

void closeMessageBoxes()
{
    for (QMessageBox* box : form->findChildren<QMessageBox*>())
        delete box;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    scratchFolder();
    setenv("SKYBURNS_DATA", SB_DATA_DIR, 1);  // the window's pictures and default settings
    application = new QApplication(*argc, *argv);
    form = new TForm1;
    form->show();
    listener = listenOnLoopback(&listenPort);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view stream = nextPiece(&rest);
    const std::string_view reply = nextPiece(&rest);

    const int relayEnd = connectThroughLoopback(lobbyConnection, listener, listenPort);
    send(relayEnd, stream.data(), stream.size(), MSG_NOSIGNAL);
    shutdown(relayEnd, SHUT_WR);
    // The timer takes a few messages a tick, until the stream ends and the connection is lost.
    for (int tick = 0; tick < 1000 && lobbyConnection.isConnected(); ++tick)
        form->Timer1Timer();
    closeWithReset(relayEnd);
    lobbyConnection.close();
    form->WebSuccess(QByteArray(reply.data(), static_cast<qsizetype>(reply.size())));

    for (MarkupList* list : {form->ChatWindow, form->UserWindow, form->ServerWindow}) {
        list->grab();
        followLinks(*list);
    }
    const std::string path = scratchSettingsFolder() + "/sb.cfg";
    writeScratchFile(path, rest);
    readSettingsLines(QString::fromStdString(path));

    closeMessageBoxes();
    form->Timer1->stop();
    form->ChatWindow->clear();
    form->ServerWindow->clear();
    emptyUserList();
    QApplication::processEvents();
    return 0;
}
