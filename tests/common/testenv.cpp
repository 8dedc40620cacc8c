/*
 * Helpers the test programs share. prepareProcess gives a QProcess this process's environment plus
 * NAME=value additions, and runProgram uses it to run a program to its end. ScratchDir makes and
 * removes a temporary directory, a file-scope string keeps the run's settings folder for
 * SKYBURNS_CONFIG, and two file helpers read or replace a whole file as bytes.
 */
#include "common/testenv.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

void prepareProcess(QProcess& process, const std::vector<std::string>& environment,
                    const std::string& workDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const std::string& entry : environment) {
        // Splits at the first '=' only: "A=b=c" sets A to "b=c", and an entry with no '=' becomes
        // a name with an empty value.
        const auto equals = entry.find('=');
        env.insert(QString::fromStdString(entry.substr(0, equals)),
                   QString::fromStdString(equals == std::string::npos ? "" : entry.substr(equals + 1)));
    }
    process.setProcessEnvironment(env);
    if (!workDir.empty())
        process.setWorkingDirectory(QString::fromStdString(workDir));
}

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& environment, const std::string& workDir,
                      int timeoutMs)
{
    QProcess process;
    QStringList arguments;
    for (const std::string& arg : args)
        arguments << QString::fromStdString(arg);
    prepareProcess(process, environment, workDir);
    process.start(QString::fromStdString(program), arguments);

    ProgramRun run;
    // A program that never starts gives exitCode -1 and timedOut false, with only this message in
    // errors.
    if (!process.waitForStarted(10000)) {
        run.errors = "could not start " + program;
        return run;
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        run.timedOut = true;
        process.kill();
        process.waitForFinished(5000);
    }
    run.output = process.readAllStandardOutput().toStdString();
    run.errors = process.readAllStandardError().toStdString();
    // exitCode stays -1 after a time-out, even when the program ended within the extra 5 s wait,
    // and after a crash.
    if (!run.timedOut && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    return run;
}

ScratchDir::ScratchDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "sbtest-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in the string's own buffer, so pattern then holds the
    // new directory's name.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch directory");
    dirPath = pattern;
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    // The error_code form keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(dirPath, ignored);
}

namespace {
// Kept so that restoreRunSettingsFolder can point SKYBURNS_CONFIG back after a fixture changed it;
// setRunSettingsFolder has to run first.
std::string runSettingsFolder;
}

void setRunSettingsFolder(const std::string& path)
{
    runSettingsFolder = path;
    setenv("SKYBURNS_CONFIG", path.c_str(), 1);
}

void restoreRunSettingsFolder()
{
    setenv("SKYBURNS_CONFIG", runSettingsFolder.c_str(), 1);
}

std::vector<unsigned char> readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeWholeFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    // Truncation drops any longer old content; a failed open or write is not reported.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeWholeFile(const std::string& path, const std::string& text)
{
    writeWholeFile(path, std::vector<unsigned char>(text.begin(), text.end()));
}
