// What the lobby's own files share: its state, the user list and chat, the server list,
// the settings file and the game launcher.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <list>
#include <optional>
#include <vector>

class NetConnection;

// ---- lobbystate.cpp: the state kept beside the form

extern QString serverHost;     // the lobby server chosen in the server list
extern int32_t serverPort;
extern int32_t lobbyNumber;    // ours on that server, from "/PN"
extern QString masterUrl;      // the master server's list page, from sb.cfg
extern NetConnection lobbyConnection;

// Back to the values at program start, the connection closed and the user list empty.
void resetLobbyState();

// ---- chat.cpp: the lobby server's messages, the user list and colour codes

struct LobbyUser {
    int32_t number = 0;
    QString name;
    int32_t inGame = 0;
};

constexpr int maxUserNameLength = 63;
// A server that keeps announcing users cannot grow the list without end.
constexpr int maxLobbyUsers = 1000;

extern std::list<LobbyUser> lobbyUsers;  // in arrival order

// When several users share a number, the last one in the list.
LobbyUser* getUser(int32_t number);
const QString* getUserName(int32_t number);
void emptyUserList();

QString htmlFromCodes(const QString& text);
// Makes text from other people plain text for the markup lists: no tags, no entities.
QString escapeMarkup(const QString& text);

enum class ServerVerdict { none, banned, full, serverFull };

// What one message from the lobby server asks of the window, in this order: the chat lines
// to add (markup), the announcement lines to mark as started, the user list to show again,
// and a verdict that ends or refuses something.
struct LobbyMessageEffects {
    QStringList chatLines;
    QString startedGame;
    bool usersChanged = false;
    ServerVerdict verdict = ServerVerdict::none;
};

LobbyMessageEffects handleLobbyMessage(const QByteArray& message);

// The markup that stands for a started or aborted game's announcement.
QString startedGameLine();
// Whether a chat item is an announcement of the game that "/ST" named.
bool announcesGame(const QString& item, const QString& gameText);

// UserWindow's items, one per user; folder is where "ingame.bmp" is said to lie.
QStringList userWindowItems(const QString& folder);

// ---- serverlist.cpp: the master server's reply

constexpr const char* serverListVersion = "AAZZ102A";
constexpr int serverRecordSize = 309;
// A master server cannot make the lobby hold an endless reply.
constexpr int maxServerListBytes = 2000 * serverRecordSize;

QStringList serverItemsFromReply(const QByteArray& body);

struct ServerTarget {
    QString host;
    int32_t port = 0;
};

// "host:port" from a server link; nothing when it names no usable server.
std::optional<ServerTarget> serverFromLink(const QString& target);

// ---- settings.cpp: sb.cfg in the settings folder

constexpr int settingsLineCount = 6;
constexpr int maxSettingsLineLength = 125;
constexpr int maxSavedNameLength = 23;

QString lobbyFolder();
// sb.cfg's path; on first start the data folder's default is copied there.
QString settingsPath();
// Up to six lines, newlines dropped, each cut to 125 characters; nothing when the file
// does not open.
std::optional<QStringList> readSettingsLines(const QString& path);
struct LobbySettings {
    QString playerName;
    bool fullScreen = false;
    bool music = true;
    bool sound = true;
    QString weaponFile;
    QString masterUrl;
};
bool writeSettingsFile(const QString& path, const LobbySettings& settings);
// The "*.wep" files of the settings folder and the data folder, without repeats.
QStringList weaponSetFiles();

// ---- launcher.cpp: starting the game

// Twenty random digits 0 to 8.
QString makeGameName();

struct GameOptions {
    QString playerName;
    QString weaponFile;
    bool fullScreen = false;
    bool music = true;
    bool sound = true;
    int32_t lobbyNumber = -1;
};

// The six options every game command line ends with.
QString gameOptionsText(const GameOptions& options);
QString createCommandLine(const QString& host, int32_t port, bool customWeapons,
                          const QString& gameName, const GameOptions& options);
QString joinCommandLine(const QString& linkTarget, const GameOptions& options);
// Words as a shell splits them: blanks separate, double quotes group and are dropped.
QStringList splitCommandLine(const QString& commandLine);
// Starts the game for a command line whose first word is "sb.exe"; false when it is not
// ours to start or the program could not be started.
bool startGame(const QString& commandLine);
