// The weapon set and the plain text files of the data folder. Their sources are readable files in
// assets/ (the asset build runs from the source root); this generator checks them against what
// the game's readers can hold, so a slip in a source fails the build instead of a match.
#include "tools/assets/assets.h"
#include "tools/weptext.h"

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

// The game reads each message line into 63 bytes, newline included.
constexpr std::size_t longestMessage = 62;
// Computer players draw their name from the first 47 words; a name must fit the panel's columns.
constexpr std::size_t namesNeeded = 47;
constexpr std::size_t longestName = 16;
// The lobby reads each sb.cfg line into 125 bytes and drops the newline.
constexpr std::size_t longestSettingsLine = 124;

std::string readSource(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path + " (run from the source root)");
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

Bytes toBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// A message file holds one message per line; every line, the last too, must end with a newline
// (the reader drops a line's last character) and fit the reader's buffer.
void checkMessageLines(const std::string& path, const std::string& text, std::size_t minimumLines)
{
    if (text.empty() || text.back() != '\n')
        throw std::runtime_error(path + ": the last line must end with a newline");
    std::istringstream lines(text);
    std::string line;
    std::size_t count = 0;
    while (std::getline(lines, line)) {
        ++count;
        const std::string where = path + ":" + std::to_string(count) + ": ";
        if (line.find('\r') != std::string::npos)
            throw std::runtime_error(where + "carriage return in the line");
        if (line.empty())
            throw std::runtime_error(where + "empty line");
        if (line.size() > longestMessage)
            throw std::runtime_error(where + "longer than " + std::to_string(longestMessage) + " characters");
    }
    if (count < minimumLines)
        throw std::runtime_error(path + ": " + std::to_string(count) + " lines, at least " +
                                 std::to_string(minimumLines) + " needed");
}

void checkNames(const std::string& path, const std::string& text)
{
    std::istringstream words(text);
    std::set<std::string> firstNames;
    std::string word;
    std::size_t count = 0;
    while (count < namesNeeded && words >> word) {
        ++count;
        if (word.size() > longestName)
            throw std::runtime_error(path + ": the name '" + word + "' is too long");
        if (!firstNames.insert(word).second)
            throw std::runtime_error(path + ": the name '" + word + "' is among the first " +
                                     std::to_string(namesNeeded) + " twice");
    }
    if (count < namesNeeded)
        throw std::runtime_error(path + ": " + std::to_string(count) + " names, at least " +
                                 std::to_string(namesNeeded) + " needed");
}

void checkSettings(const std::string& path, const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    std::size_t count = 0;
    while (std::getline(lines, line)) {
        ++count;
        if (line.size() > longestSettingsLine)
            throw std::runtime_error(path + ":" + std::to_string(count) + ": line too long");
    }
    if (count != 6 || text.back() != '\n')
        throw std::runtime_error(path + ": needs exactly six lines, each ending with a newline");
}

} // namespace

void makeTextAssets(AssetOutput& out)
{
    const std::string weaponSource = "assets/weapons/default.txt";
    Bytes weaponFile;
    std::string error;
    if (!compileWeaponText(readSource(weaponSource), &weaponFile, &error))
        throw std::runtime_error(weaponSource + ": " + error);
    out.addArchiveEntry("default.wep", std::move(weaponFile));

    const std::string namesPath = "assets/texts/Names.CFG";
    std::string names = readSource(namesPath);
    checkNames(namesPath, names);
    out.addLooseFile("Names.CFG", toBytes(names));

    const struct {
        const char* name;
        std::size_t minimumLines;
    } messageFiles[] = {{"phrases.cfg", 60}, {"death.cfg", 40}};
    for (const auto& messageFile : messageFiles) {
        const std::string path = std::string("assets/texts/") + messageFile.name;
        std::string text = readSource(path);
        checkMessageLines(path, text, messageFile.minimumLines);
        out.addLooseFile(messageFile.name, toBytes(text));
    }

    const std::string settingsPath = "assets/texts/sb.cfg";
    std::string settings = readSource(settingsPath);
    checkSettings(settingsPath, settings);
    out.addLooseFile("sb.cfg", toBytes(settings));
}
