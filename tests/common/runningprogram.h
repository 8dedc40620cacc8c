// A program that runs beside a test (a server, a game instance) until the test stops it.
#pragma once

#include <QProcess>
#include <memory>
#include <string>
#include <vector>

class RunningProgram {
public:
    // Starts program with args and "NAME=value" additions to the environment.
    RunningProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& environment = {},
                   const std::string& workDir = {});
    ~RunningProgram();  // stops it (SIGTERM, then SIGKILL) if it still runs
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool started() const;
    // Waits until standard error holds text (true), or timeoutMs pass or it ends (false).
    bool waitForError(const std::string& text, int timeoutMs = 10000);
    // Waits until standard output holds text.
    bool waitForOutput(const std::string& text, int timeoutMs = 10000);
    // The port from a "listening on port N" line on standard error; 0 when none came.
    int waitForPort(int timeoutMs = 10000);
    // SIGTERM and wait; the exit status, or -1 when it had to be killed or crashed.
    int stop(int timeoutMs = 10000);
    // Waits for it to end by itself; the exit status, or -1 (crash or time-out, then killed).
    int waitForExit(int timeoutMs);
    void kill();  // SIGKILL at once, as a crash or a pulled cable would end it

    const std::string& output();  // everything read so far
    const std::string& errors();

private:
    void readAvailable();
    // Waits until stream (outputText or errorText) holds text.
    bool waitForText(const std::string& text, const std::string& stream, int timeoutMs);
    std::unique_ptr<QProcess> process;
    std::string outputText;
    std::string errorText;
};
