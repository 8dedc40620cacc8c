// What the lobby tests share: a fresh settings folder and lobby state for each test, a game
// program that records its command line, the message boxes on screen, and a raw loopback
// socket standing in for a lobby server.
#pragma once

#include "common/testenv.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>

class MarkupList;
class QPoint;

// The text a markup item shows, and every item of a list so.
QString shownText(const QString& markup);
QStringList shownItems(const MarkupList& list);
// A viewport point over item's link to target; (-1, -1) when it shows none.
QPoint linkPoint(MarkupList& list, int item, const QString& target);

class LobbyTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The arguments the recording game program was started with, one per element; empty
    // when it was not started within waitMs.
    QStringList recordedGame(int waitMs = 5000);
    // "caption|text" of every lobby message box on screen.
    QStringList messageBoxes();
    bool waitForMessageBox(const QString& caption, int waitMs = 5000);
    void closeMessageBoxes();

    ScratchDir config;
    ScratchDir gameRecords;
    std::string recordFile;
};

// Accepts one client and speaks raw zero-terminated messages to it.
class LoopbackServer {
public:
    LoopbackServer();
    QString link() const;
    quint16 port() const { return server.serverPort(); }
    bool accept(int waitMs = 5000);
    bool hasClient() const { return peer != nullptr; }
    void send(const QByteArray& message);
    // The next message the client sent, or an empty array after waitMs.
    QByteArray next(int waitMs = 5000);
    // True once the client closed its side.
    bool waitForClose(int waitMs = 5000);
    void closeClient();

private:
    QTcpServer server;
    QTcpSocket* peer = nullptr;
    QByteArray pending;
};
