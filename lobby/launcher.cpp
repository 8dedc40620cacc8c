/*
 * Turns lobby data into a game launch. readGameLink checks a link from the server word by word
 * into a GameLink, with hostProblem vetting its host. gameArguments builds the command line from a
 * GameLink and the player's GameOptions, and startGame runs the program detached. makeGameName
 * makes the random digit name under which a created game is announced.
 */
#include "lobby/lobbylocal.h"

#include "net/netconnection.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <chrono>
#include <cstdlib>

namespace {

constexpr int gameNameLength = 20;
// The first word of every game link, as the lobby servers write it.
const QString gameProgramWord = QStringLiteral("sb.exe");

QString gameProgram()
{
    // SKYLOBBY_GAME, when set and non-empty, names the game program; otherwise it is sb beside the
    // lobby executable.
    const QByteArray chosen = qgetenv("SKYLOBBY_GAME");
    if (!chosen.isEmpty())
        return QString::fromLocal8Bit(chosen);
    return QCoreApplication::applicationDirPath() + "/sb";
}

}  // namespace

// Reseeds rand from the steady clock's milliseconds on each call and builds 20 digit characters,
// matching the 20-digit check readGameLink applies to -gn.
QString makeGameName()
{
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch();
    std::srand(static_cast<unsigned>(
        std::chrono::duration_cast<std::chrono::milliseconds>(ticks).count()));
    QString name;
    for (int i = 0; i < gameNameLength; ++i)
        name += QChar('0' + std::rand() % 9);
    return name;
}

namespace {

constexpr int maxHostNameLength = 253;
// Words quoted back in a refusal are cut, so a hostile link cannot fill the box.
constexpr int maxQuotedLength = 40;

// A 50-character word comes back as its first 40 characters plus "...", all inside double quotes.
QString quoted(const QString& word)
{
    return "\"" + (word.size() > maxQuotedLength ? word.left(maxQuotedLength) + "..." : word)
        + "\"";
}

// All three tests must pass: a colon, only hex digits, colons and dots, and a parse as IPv6. "::1"
// passes; "a:b" fails the parse.
bool isIpv6Address(const QString& host)
{
    static const QRegularExpression hexAndColons(QStringLiteral("^[0-9A-Fa-f:.]+$"));
    return host.contains(':') && hexAndColons.match(host).hasMatch()
        && QHostAddress(host).protocol() == QAbstractSocket::IPv6Protocol;
}

// "70000" passes the digit test but fails the range; "0" fails the range; "+80" and "123456" fail
// the digit test.
bool isPortNumber(const QString& text, int32_t* port)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    if (!digits.match(text).hasMatch())
        return false;
    *port = text.toInt();
    return *port >= 1 && *port <= 65535;
}

}  // namespace

// An empty result means the host is accepted. The first test refuses empty, oddly spelled or
// overlong names; the second refuses any name of addressSize characters or more, so the longest
// accepted is addressSize - 1.
QString hostProblem(const QString& host)
{
    // A LAN's host names may hold an underscore, and the relay announces them so.
    static const QRegularExpression hostName(QStringLiteral("^[A-Za-z0-9._-]+$"));
    if (host.isEmpty() || !(hostName.match(host).hasMatch() || isIpv6Address(host))
        || host.size() > maxHostNameLength)
        return "the server " + quoted(host) + " is neither a host name nor an address";
    // The game keeps a shorter address, and a cut one would lead to another machine.
    if (host.size() >= NetConnection::addressSize)
        return "the server's name is longer than the game can take ("
            + QString::number(NetConnection::addressSize - 1) + " characters)";
    return QString();
}

std::optional<GameLink> readGameLink(const QString& target, QString* why)
{
    // A word splits after its third character, so "-po1234" gives option "-po" and value "1234".
    // why is written only when nullptr is returned.
    const QStringList words = target.split(' ', Qt::SkipEmptyParts);
    if (words.isEmpty() || words.first() != gameProgramWord) {
        *why = "it does not start the game";
        return std::nullopt;
    }
    GameLink game;
    QStringList given;
    for (const QString& word : words.mid(1)) {
        const QString option = word.left(3);
        const QString value = word.mid(3);
        // Any other option, including a word shorter than three characters, refuses the whole
        // link.
        if (option != "-ip" && option != "-po" && option != "-cw" && option != "-gn" && option != "-wa") {
            *why = "it holds " + quoted(word) + ", which is not one of the game's options";
            return std::nullopt;
        }
        if (given.contains(option)) {
            *why = "it gives " + option + " twice";
            return std::nullopt;
        }
        given.append(option);
        if (option == "-ip") {
            *why = hostProblem(value);
            if (!why->isEmpty())
                return std::nullopt;
            game.host = value;
        } else if (option == "-po" && !isPortNumber(value, &game.port)) {
            *why = "the port " + quoted(value) + " is not a number from 1 to 65535";
            return std::nullopt;
        } else if (option == "-cw") {
            if (value != "Yes" && value != "No") {
                *why = "-cw must be Yes or No, not " + quoted(value);
                return std::nullopt;
            }
            game.customWeapons = value == "Yes";
        } else if (option == "-gn") {
            static const QRegularExpression gameDigits(QStringLiteral("^[0-9]{20}$"));
            if (!gameDigits.match(value).hasMatch()) {
                *why = "the game name " + quoted(value) + " is not 20 digits";
                return std::nullopt;
            }
            game.gameName = value;
        } else if (option == "-wa") {
            if (value != "1") {
                *why = "-wa must be 1, not " + quoted(value);
                return std::nullopt;
            }
            game.watch = true;
        }
    }
    // -ip, -po, -cw and -gn must each appear once; -wa is optional and marks a watcher.
    for (const char* option : {"-ip", "-po", "-cw", "-gn"})
        if (!given.contains(option)) {
            *why = QString("it lacks ") + option;
            return std::nullopt;
        }
    return game;
}

// The options come in a fixed order after --lobby. -pp1 is added only for a creator who is not
// watching. A watch link ends with -wa1 and never gets -uk, even when a key is held.
QStringList gameArguments(const GameLink& game, bool creator, const GameOptions& options)
{
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    QStringList arguments{"--lobby"};
    if (creator && !game.watch)
        arguments.append("-pp1");
    arguments << "-ip" + game.host << "-po" + QString::number(game.port)
              << "-cw" + QString(game.customWeapons ? "Yes" : "No") << "-gn" + game.gameName
              << "-pn" + options.playerName.left(maxSavedNameLength) << "-wf" + options.weaponFile
              << "-fs" + flag(options.fullScreen) << "-mu" + flag(options.music)
              << "-so" + flag(options.sound) << "-pi" + QString::number(options.lobbyNumber);
    // A watcher claims no lobby user's game.
    if (game.watch)
        arguments.append("-wa1");
    else if (!options.userKey.isEmpty())
        arguments.append("-uk" + options.userKey);
    return arguments;
}

bool startGame(const QStringList& arguments)
{
    // Returns whether the process started; the lobby keeps no handle to it afterwards.
    return QProcess::startDetached(gameProgram(), arguments);
}
