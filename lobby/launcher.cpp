#include "lobby/lobbylocal.h"

#include <QCoreApplication>
#include <QProcess>
#include <chrono>
#include <cstdlib>

namespace {

constexpr int gameNameLength = 20;
// The program word of every game command line, as the lobby servers write it.
const QString gameProgramWord = QStringLiteral("sb.exe");

QString gameProgram()
{
    const QByteArray chosen = qgetenv("SKYLOBBY_GAME");
    if (!chosen.isEmpty())
        return QString::fromLocal8Bit(chosen);
    return QCoreApplication::applicationDirPath() + "/sb";
}

}  // namespace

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

QString gameOptionsText(const GameOptions& options)
{
    // Plain joining: a name or file name may hold anything, "%1" included.
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    return " \"-pn" + options.playerName.left(maxSavedNameLength) + "\" \"-wf" + options.weaponFile
        + "\" \"-fs" + flag(options.fullScreen) + "\" \"-mu" + flag(options.music) + "\" \"-so"
        + flag(options.sound) + "\" \"-pi" + QString::number(options.lobbyNumber) + "\"";
}

QString createCommandLine(const QString& host, int32_t port, bool customWeapons,
                          const QString& gameName, const GameOptions& options)
{
    return gameProgramWord + " -pp1 -ip" + host + " -po" + QString::number(port) + " -cw"
        + (customWeapons ? "Yes" : "No") + " -gn" + gameName + gameOptionsText(options) + " ";
}

QString joinCommandLine(const QString& linkTarget, const GameOptions& options)
{
    return linkTarget + gameOptionsText(options);
}

QStringList splitCommandLine(const QString& commandLine)
{
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (QChar c : commandLine) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.append(word);
    return words;
}

bool startGame(const QString& commandLine)
{
    QStringList words = splitCommandLine(commandLine);
    // A link comes from a server: it may start our game and nothing else on this machine.
    if (words.isEmpty() || words.first() != gameProgramWord)
        return false;
    words.removeFirst();
    return QProcess::startDetached(gameProgram(), words);
}
