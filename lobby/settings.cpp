/*
 * Finds, reads and writes the lobby's settings file, and lists weapon-set files. settingsPath
 * first seeds the file from the data folder's copy. Readers get at most settingsLineCount lines,
 * and writers put six lines in a fixed order.
 */
#include "lobby/lobbylocal.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString settingsName = QStringLiteral("sb.cfg");

// The line without its newline (or a Windows line end), cut to 125 characters; the rest of
// a longer line is skipped, so it never spills into the next setting.
QString readLine(QFile& file, bool* atEnd)
{
    QByteArray line;
    char c = 0;
    bool readAny = false;
    while (file.getChar(&c)) {
        readAny = true;
        if (c == '\n')
            break;
        if (line.size() < maxSettingsLineLength)
            line.append(c);
    }
    *atEnd = !readAny;
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

// A setting holds no line break of its own: it would shift every line after it.
QByteArray oneLine(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('\n', ' ').replace('\r', ' ');
    return bytes;
}

}  // namespace

QString lobbyFolder()
{
    return QString::fromStdString(settingsFolder());
}

QString settingsPath()
{
    const QString path = lobbyFolder() + "/" + settingsName;
    // A failed copy still returns the path; reading it then gives nullopt.
    if (!QFileInfo::exists(path) && ensureSettingsFolder())
        QFile::copy(QString::fromStdString(dataFilePath(settingsName.toStdString())), path);
    return path;
}

std::optional<QStringList> readSettingsLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList lines;
    bool atEnd = false;
    // A missing file gives nullopt, an empty file an empty list.
    while (lines.size() < settingsLineCount) {
        const QString line = readLine(file, &atEnd);
        if (atEnd)
            break;
        lines.append(line);
    }
    return lines;
}

bool writeSettingsFile(const QString& path, const LobbySettings& settings)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Line order: name (cut to maxSavedNameLength), full screen, music, sound, weapon file, master
    // URL.
    const QByteArray text = oneLine(settings.playerName.left(maxSavedNameLength)) + "\n"
        + QByteArray::number(settings.fullScreen ? 1 : 0) + "\n"
        + QByteArray::number(settings.music ? 1 : 0) + "\n"
        + QByteArray::number(settings.sound ? 1 : 0) + "\n"
        + oneLine(settings.weaponFile) + "\n" + oneLine(settings.masterUrl) + "\n";
    // The file is already truncated when a short write or failed flush returns false.
    return file.write(text) == text.size() && file.flush();
}

QStringList weaponSetFiles()
{
    QStringList files;
    const QString folders[] = {lobbyFolder(), QString::fromStdString(dataFolder())};
    for (const QString& folder : folders)
        for (const QString& name : QDir(folder).entryList({"*.wep"}, QDir::Files, QDir::Name))
            if (!files.contains(name))
                files.append(name);
    return files;
}
