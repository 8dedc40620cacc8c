/*
 * Runs a child program through a QProcess that lives as long as the object, and gathers its
 * standard output and error into two strings that grow on each readAvailable call. Every wait
 * polls in slices of pollSliceMs and reads what arrived after each slice, so a deadline is kept to
 * within about one slice. stop sends SIGTERM and then waits through waitForExit, which kills the
 * child at the deadline; the destructor uses stop while the child still runs.
 */
#include "common/runningprogram.h"

#include "common/testenv.h"

#include <QStringList>
#include <chrono>
#include <csignal>
#include <regex>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int pollSliceMs = 20;

}

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& args,
                               const std::vector<std::string>& environment,
                               const std::string& workDir)
    : process(std::make_unique<QProcess>())
{
    QStringList arguments;
    for (const std::string& arg : args)
        arguments << QString::fromStdString(arg);
    prepareProcess(*process, environment, workDir);
    process->start(QString::fromStdString(program), arguments);
    process->waitForStarted(10000);
    // Standard input is closed at once, so a child that reads it sees end of file instead of
    // waiting; the result of waitForStarted is not kept, and started() reads the process state
    // later.
    process->closeWriteChannel();
}

RunningProgram::~RunningProgram()
{
    if (process->state() != QProcess::NotRunning)
        stop(5000);
}

bool RunningProgram::started() const
{
    return process->state() != QProcess::NotRunning || process->exitStatus() == QProcess::NormalExit;
}

void RunningProgram::readAvailable()
{
    outputText += process->readAllStandardOutput().toStdString();
    errorText += process->readAllStandardError().toStdString();
}

bool RunningProgram::waitForText(const std::string& text, const std::string& stream, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        readAvailable();
        // stream refers to outputText or errorText, which readAvailable has just extended, so text
        // split across two reads is found once both halves have arrived.
        if (stream.find(text) != std::string::npos)
            return true;
        if (process->state() == QProcess::NotRunning || Clock::now() >= deadline)
            return false;
        process->waitForReadyRead(pollSliceMs);
    }
}

bool RunningProgram::waitForError(const std::string& text, int timeoutMs)
{
    return waitForText(text, errorText, timeoutMs);
}

bool RunningProgram::waitForOutput(const std::string& text, int timeoutMs)
{
    return waitForText(text, outputText, timeoutMs);
}

int RunningProgram::waitForPort(int timeoutMs)
{
    if (!waitForError("listening on port ", timeoutMs))
        return 0;
    // The line may still be arriving: wait for its end.
    waitForError("\n", 1000);
    std::smatch found;
    static const std::regex portLine("listening on port ([0-9]+)");
    // regex_search takes the first such line in all of standard error, so a program that printed
    // two ports is reported by the earlier one.
    if (!std::regex_search(errorText, found, portLine))
        return 0;
    return std::stoi(found[1].str());
}

int RunningProgram::waitForExit(int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (process->state() != QProcess::NotRunning && Clock::now() < deadline) {
        process->waitForFinished(pollSliceMs);
        readAvailable();
    }
    if (process->state() != QProcess::NotRunning) {
        kill();
        return -1;
    }
    readAvailable();
    return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
}

int RunningProgram::stop(int timeoutMs)
{
    if (process->state() != QProcess::NotRunning)
        ::kill(static_cast<pid_t>(process->processId()), SIGTERM);
    return waitForExit(timeoutMs);
}

void RunningProgram::kill()
{
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(5000);
    }
    readAvailable();
}

const std::string& RunningProgram::output()
{
    readAvailable();
    return outputText;
}

const std::string& RunningProgram::errors()
{
    readAvailable();
    return errorText;
}
