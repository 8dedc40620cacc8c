/*
 * Gives the lobby tests their shared setup and probes. Each test gets its own settings folder
 * through SKYBURNS_CONFIG, fresh lobby state, and a shell script installed as the game program
 * that records its arguments in a file, which recordedGame waits for and reads back. The
 * message-box helpers look through the visible top-level QMessageBox widgets. LoopbackServer
 * listens on a free localhost port, keeps the one client it accepts, and trades zero-terminated
 * messages, holding partly read bytes in pending between calls. The free functions find link
 * positions and visible text in MarkupList items.
 */
#include "lobbytest.h"

#include "lobby/lobbylocal.h"
#include "lobby/markuplist.h"
#include "platform/paths.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <cstdlib>
#include <sys/stat.h>

void LobbyTest::SetUp()
{
    // The last argument 1 overwrites any value an earlier test left in the environment.
    setenv("SKYBURNS_CONFIG", config.path().c_str(), 1);
    resetPaths();
    resetLobbyState();
    // The game program writes its arguments one per line, then moves the file in place, so
    // a test never reads half a record.
    recordFile = gameRecords.file("arguments");
    const std::string script = gameRecords.file("game.sh");
    // The loop prints each argument on its own line into a ".part" file and renames it only when
    // every line is written, so the record file appears complete. The path sits inside single
    // quotes in the script text.
    writeWholeFile(script, "#!/bin/sh\nfor word in \"$@\"; do printf '%s\\n' \"$word\"; done > '"
                               + recordFile + ".part' && mv '" + recordFile + ".part' '"
                               + recordFile + "'\n");
    // 0755 makes the script executable so it can be started directly through its "#!/bin/sh" line.
    chmod(script.c_str(), 0755);
    setenv("SKYLOBBY_GAME", script.c_str(), 1);
}

void LobbyTest::TearDown()
{
    closeMessageBoxes();
    resetLobbyState();
    unsetenv("SKYLOBBY_GAME");
    restoreRunSettingsFolder();
}

QStringList LobbyTest::recordedGame(int waitMs)
{
    QFile file(QString::fromStdString(recordFile));
    // qWaitFor keeps processing events while it polls. Because the script renames the file into
    // place, the file is complete once it exists. A file that exists but cannot be opened also
    // gives an empty list.
    if (!QTest::qWaitFor([&file] { return file.exists(); }, waitMs) || !file.open(QIODevice::ReadOnly))
        return {};
    QStringList words = QString::fromUtf8(file.readAll()).split('\n');
    // Every argument ends with a newline, so split leaves one empty element at the end. For
    // example "a\nb\n" splits to "a", "b", "" and becomes "a", "b". An empty file gives one empty
    // element, which becomes an empty list.
    words.removeLast();
    return words;
}

QStringList LobbyTest::messageBoxes()
{
    QStringList shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            shown.append(box->windowTitle() + "|" + box->text());
    return shown;
}

bool LobbyTest::waitForMessageBox(const QString& caption, int waitMs)
{
    return QTest::qWaitFor(
        [&] {
            for (const QString& box : messageBoxes())
                if (box.startsWith(caption + "|"))
                    return true;
            return false;
        },
        waitMs);
}

void LobbyTest::closeMessageBoxes()
{
    // Hidden boxes are closed too. processEvents afterwards lets the closes take effect before the
    // next test.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget))
            box->close();
    QApplication::processEvents();
}

LoopbackServer::LoopbackServer()
{
    // Port 0 lets the system choose a free port. link and port read back the chosen one.
    server.listen(QHostAddress::LocalHost, 0);
}

QString LoopbackServer::link() const
{
    return "127.0.0.1:" + QString::number(server.serverPort());
}

bool LoopbackServer::accept(int waitMs)
{
    if (!QTest::qWaitFor([this] { return server.hasPendingConnections(); }, waitMs))
        return false;
    // Only the latest accepted connection is kept in peer.
    peer = server.nextPendingConnection();
    return true;
}

void LoopbackServer::send(const QByteArray& message)
{
    peer->write(message + '\0');
    peer->flush();
}

QByteArray LoopbackServer::next(int waitMs)
{
    if (!peer)
        return {};
    // Each poll appends every readable byte, so bytes after the first terminator stay in pending
    // for the next call.
    const bool arrived = QTest::qWaitFor(
        [this] {
            pending += peer->readAll();
            return pending.contains('\0');
        },
        waitMs);
    // For example, pending "AB\0CD" gives end 2, returns "AB" and leaves "CD".
    const qsizetype end = pending.indexOf('\0');
    if (!arrived || end < 0)
        return {};
    const QByteArray message = pending.left(end);
    pending.remove(0, end + 1);
    return message;
}

bool LoopbackServer::waitForClose(int waitMs)
{
    return peer && QTest::qWaitFor(
                       [this] {
                           // Bytes that arrive before the close are still added to pending, so
                           // next can return them afterwards.
                           pending += peer->readAll();
                           return peer->state() == QAbstractSocket::UnconnectedState;
                       },
                       waitMs);
}

void LoopbackServer::closeClient()
{
    peer->disconnectFromHost();
    // The wait of up to 2000 ms is needed only when the socket could not disconnect at once.
    if (peer->state() != QAbstractSocket::UnconnectedState)
        peer->waitForDisconnected(2000);
}

QPoint linkPoint(MarkupList& list, int item, const QString& target)
{
    const QRect rect = list.itemRect(item);
    // Scans the item in a grid: rows 4 pixels apart starting 2 pixels below its top, columns 2
    // pixels apart across the viewport width. The first point that hits the target link is
    // returned, so a link narrower than the grid can be missed.
    for (int y = rect.top() + 2; y < rect.bottom(); y += 4)
        for (int x = 0; x < list.viewport()->width(); x += 2)
            if (list.linkAt(QPoint(x, y)) == target)
                return QPoint(x, y);
    return QPoint(-1, -1);
}

QString shownText(const QString& markup)
{
    QString text;
    // Only text runs count, so line breaks and pictures add nothing to the result.
    for (const MarkupRun& run : parseMarkup(markup))
        if (run.kind == RunKind::text)
            text += run.text;
    return text;
}

QStringList shownItems(const MarkupList& list)
{
    QStringList shown;
    for (int i = 0; i < list.count(); ++i)
        shown.append(shownText(list.item(i)));
    return shown;
}
