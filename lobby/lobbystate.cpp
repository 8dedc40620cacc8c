/*
 * Defines the lobby's shared globals with their start values; resetLobbyState closes the
 * connection, restores each of them and empties the user list.
 */
#include "lobby/lobbylocal.h"
#include "net/netconnection.h"

namespace {
constexpr int32_t defaultServerPort = 8001;
}

QString serverHost;
int32_t serverPort = defaultServerPort;
int32_t lobbyNumber = -1;
QString connectionSecret;
QString masterUrl;
NetConnection lobbyConnection;

void resetLobbyState()
{
    lobbyConnection.close();
    serverHost.clear();
    serverPort = defaultServerPort;
    lobbyNumber = -1;
    connectionSecret.clear();
    masterUrl.clear();
    emptyUserList();
}
