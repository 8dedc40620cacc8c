// What the lobby's own files share: its state, the user list and chat, the server list,
// the settings file and the game launcher.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class NetConnection;

// ---- lobbystate.cpp: the state kept beside the form

extern QString serverHost;     // the lobby server chosen in the server list
extern int32_t serverPort;
extern int32_t lobbyNumber;    // ours on that server, from "/PN"
extern QString connectionSecret; // this connection's secret from "/UK", for the games we start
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
// A server that keeps announcing users cannot grow the list without end; our own entry comes
// on top, so a full server never hides us from ourselves.
constexpr int maxLobbyUsers = 1000;

extern std::vector<LobbyUser> lobbyUsers;  // in arrival order

// When several users share a number, the last one in the list.
LobbyUser* getUser(int32_t number);
const QString* getUserName(int32_t number);
void emptyUserList();

QString htmlFromCodes(const QString& text);
// Makes text from other people plain text for the markup lists: no tags, no entities.
QString escapeMarkup(const QString& text);

enum class ServerVerdict { none, banned, full, serverFull };

// One change of the user list, for its view to follow in place: a user added at the end, or
// the user at index (in the list as it stood then) removed or changed.
struct UserChange {
    enum class Kind { added, removed, changed };
    Kind kind;
    int index;
};

// What one message from the lobby server asks of the window, in this order: the chat lines
// to add (markup), the announcement lines to mark as started, the changes of the user list,
// and a verdict that ends or refuses something.
struct LobbyMessageEffects {
    QStringList chatLines;
    QString startedGame;
    std::vector<UserChange> userChanges;
    ServerVerdict verdict = ServerVerdict::none;
};

LobbyMessageEffects handleLobbyMessage(const QByteArray& message);

// The markup that stands for a started or aborted game's announcement.
QString startedGameLine();
// Whether a chat item is an announcement of the game that "/ST" named.
bool announcesGame(const QString& item, const QString& gameText);

// UserWindow's item for a user; folder is where "ingame.bmp" is said to lie.
QString userWindowItem(const LobbyUser& user, const QString& folder);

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
    QString userKey;      // the lobby connection's secret; empty when the server gave none
};

// The game a link names, each value checked.
struct GameLink {
    QString host;
    int32_t port = 0;
    bool customWeapons = false;
    QString gameName;
    bool watch = false;  // "-wa1": the link watches the game's running match
};

// Why host cannot be passed to the game; empty when it can: a host name of letters, digits,
// dots, hyphens and underscores or an IPv6 address, that the game keeps whole.
QString hostProblem(const QString& host);
// The game of a join link: "sb.exe" and the options -ip, -po, -cw and -gn once each, every
// value sound. Nothing, with the reason in why, for any other link.
std::optional<GameLink> readGameLink(const QString& target, QString* why);
// The game's arguments: "--lobby" (the game then takes nothing but these options), the
// creator's "-pp1", the game's four options, the player's six and the connection's secret.
QStringList gameArguments(const GameLink& game, bool creator, const GameOptions& options);
// False when the game program could not be started.
bool startGame(const QStringList& arguments);
