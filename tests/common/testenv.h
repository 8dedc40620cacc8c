// What the tests share: running our programs and finding the generated data.
#pragma once

#include <string>
#include <vector>

class QProcess;

// Sets up process for a run: "NAME=value" additions to this process's environment, and the
// working directory when workDir is not empty.
void prepareProcess(QProcess& process, const std::vector<std::string>& environment,
                    const std::string& workDir);

struct ProgramRun {
    int exitCode = -1;     // -1 when the program crashed or was stopped at the time-out
    bool timedOut = false;
    std::string output;    // standard output
    std::string errors;    // standard error
};

// Runs program with args, adding "NAME=value" entries to the environment, and waits at most
// timeoutMs. The working directory is workDir when not empty.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& environment = {},
                      const std::string& workDir = {}, int timeoutMs = 60000);

// A fresh directory that is removed with the object.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return dirPath; }
    std::string file(const std::string& name) const { return dirPath + "/" + name; }

private:
    std::string dirPath;
};

// The settings folder that test_main makes for the run, so that nothing a test or a game it
// starts writes (settings, match records) lands in a real home folder. A fixture that points
// SKYBURNS_CONFIG elsewhere points it back here when it ends.
void setRunSettingsFolder(const std::string& path);
void restoreRunSettingsFolder();

std::vector<unsigned char> readWholeFile(const std::string& path);
void writeWholeFile(const std::string& path, const std::vector<unsigned char>& bytes);
void writeWholeFile(const std::string& path, const std::string& text);
