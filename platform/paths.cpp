/*
 * Finds the data folder once and caches it until resetPaths clears it, while settings paths are
 * rebuilt from the environment on every call. Settings files are written to a sibling ".new" file
 * first, and that file is then renamed over the target.
 */
#include "platform/paths.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string cachedDataFolder;

std::string environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

fs::path executableFolder()
{
    std::error_code error;
    // /proc/self/exe links to the running program on Linux; where it cannot be read, the working
    // folder stands in for the executable's folder.
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path() : self.parent_path();
}

std::string withoutTrailingSlash(std::string path)
{
    // The size check keeps a lone "/" whole, while "a//" becomes "a".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string findDataFolder()
{
    std::string fromEnvironment = environmentValue("SKYBURNS_DATA");
    if (!fromEnvironment.empty())
        return withoutTrailingSlash(fromEnvironment);
    const fs::path beside = executableFolder() / "data";
    std::error_code error;
    if (fs::is_directory(beside, error))
        return beside.string();
    // An installation moved whole keeps its data beside its bin folder.
    const fs::path installedBeside = executableFolder().parent_path() / "share" / "skyburns";
    if (fs::is_directory(installedBeside, error))
        return installedBeside.string();
    // This last choice is returned without checking that it exists.
    return SB_INSTALLED_DATA_DIR;
}

} // namespace

const std::string& dataFolder()
{
    // An empty cache means not searched yet, so later changes to SKYBURNS_DATA are not seen until
    // resetPaths clears it.
    if (cachedDataFolder.empty())
        cachedDataFolder = findDataFolder();
    return cachedDataFolder;
}

std::string dataFilePath(const std::string& name)
{
    std::string relative = name;
    // Only the name is converted: "maps\one.map" becomes "<data folder>/maps/one.map".
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return dataFolder() + "/" + relative;
}

std::string settingsFolder()
{
    std::string fromEnvironment = environmentValue("SKYBURNS_CONFIG");
    if (!fromEnvironment.empty())
        return withoutTrailingSlash(fromEnvironment);
    std::string xdg = environmentValue("XDG_CONFIG_HOME");
    if (!xdg.empty())
        return withoutTrailingSlash(xdg) + "/skyburns";
    std::string home = environmentValue("HOME");
    if (home.empty())
        home = ".";
    return withoutTrailingSlash(home) + "/.config/skyburns";
}

std::string settingsFilePath(const std::string& name)
{
    return settingsFolder() + "/" + name;
}

bool ensureSettingsFolder()
{
    std::error_code error;
    // Errors come back through error, not exceptions; success is judged by whether the folder
    // exists afterwards, so an existing folder counts.
    fs::create_directories(settingsFolder(), error);
    return fs::is_directory(settingsFolder(), error);
}

void replaceFile(const std::string& path, const std::string& contents)
{
    // A failed fopen returns silently and leaves the old file untouched.
    const std::string temporary = path + ".new";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return;
    const bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    // fclose is evaluated first, so the handle is always closed; rename runs only after a full
    // write and a clean close, otherwise the temporary is deleted and the old file remains.
    if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0)
        std::remove(temporary.c_str());
}

void resetPaths()
{
    cachedDataFolder.clear();
}
