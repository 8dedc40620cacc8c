/*
 * Drives readCommandLine through a small option table and checks what it stores, what it prints
 * and the status it returns. Each row can point at a bool switch, an int with bounds, or a string
 * with a length limit and a checking function. An accepted line returns -1. --help prints the
 * usage to standard output and returns 0, even with an unknown option after it. A refused line
 * returns 2, prints one message followed by the usage to standard error, and leaves the settings
 * as they were.
 */
#include "common/optiontable.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Settings {
    bool quiet = false;
    int port = 8;
    std::string name = "before";
};

// Returns an empty string to accept, or the text that follows the program name in the refusal
// message.
std::string noBlanks(const std::string& text)
{
    return text.find(' ') == std::string::npos ? "" : "--name needs no blanks";
}

// Runs a command line against a small table; what it said on standard error comes back in why.
int run(Settings& settings, std::vector<std::string> words, std::string* why = nullptr)
{
    // --port takes an int from 0 to 99. --name takes 1 to 5 printable characters and then must
    // pass noBlanks. The long switch sets quiet, and --help has no target.
    const CommandOption rows[] = {
        {"--port", "N", "the port\nits second line", nullptr, &settings.port, 0, 99},
        {"--name", "TEXT", "a name", nullptr, nullptr, 0, 0, &settings.name, 5, noBlanks},
        {"--a-very-long-option", nullptr, "the switch", &settings.quiet},
        {"--help", nullptr, "this"},
    };
    // 16 is the column where help text starts. An option too long for that column is followed by
    // two blanks instead, as the usage below shows.
    const OptionTable table = {"prog", "Usage: prog\n", rows, "end\n", 16};
    words.insert(words.begin(), "prog");
    std::vector<char*> argv;
    // The pointers point into words, a local copy that outlives the call below.
    for (std::string& word : words)
        argv.push_back(word.data());
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const int status = readCommandLine(table, static_cast<int>(argv.size()), argv.data());
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string errors = testing::internal::GetCapturedStderr();
    // A successful run reports what went to standard output, and a refused one what went to
    // standard error.
    if (why)
        *why = status == 0 ? out : errors;
    return status;
}

}

TEST(OptionTable, OneTableReadsTheCommandLineAndWritesTheUsage)
{
    Settings settings;
    // " +42" is accepted despite its leading blank and plus sign.
    EXPECT_EQ(run(settings, {"--port", " +42", "--a-very-long-option", "--name", "Ann"}), -1);
    EXPECT_EQ(settings.port, 42);
    EXPECT_TRUE(settings.quiet);
    EXPECT_EQ(settings.name, "Ann");

    std::string usage;
    EXPECT_EQ(run(settings, {"--help", "--bogus"}, &usage), 0);
    EXPECT_EQ(usage, "Usage: prog\n"
                     "  --port N      the port\n"
                     "                its second line\n"
                     "  --name TEXT   a name\n"
                     "  --a-very-long-option  the switch\n"
                     "  --help        this\n"
                     "end\n");

    struct Refusal {
        std::vector<std::string> words;
        const char* why;
    };
    const Refusal refusals[] = {
        {{"--bogus"}, "prog: unknown option --bogus\n"},
        {{"stray"}, "prog: unknown option stray\n"},
        {{"--port"}, "prog: --port needs a value\n"},
        {{"--port", "100"}, "prog: --port needs a number from 0 to 99, not \"100\"\n"},
        {{"--port", "5s"}, "prog: --port needs a number from 0 to 99, not \"5s\"\n"},
        {{"--name", ""}, "prog: --name needs a text of 1 to 5 printable characters\n"},
        {{"--name", "sixsix"}, "prog: --name needs a text of 1 to 5 printable characters\n"},
        {{"--name", "a\tb"}, "prog: --name needs a text of 1 to 5 printable characters\n"},
        {{"--name", "a b"}, "prog: --name needs no blanks\n"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.words[0]);
        Settings untouched;
        std::string why;
        EXPECT_EQ(run(untouched, refusal.words, &why), 2);
        // Every refusal prints its one-line message followed by the same usage text that --help
        // printed.
        EXPECT_EQ(why, refusal.why + usage);
        EXPECT_EQ(untouched.port, 8);
        EXPECT_EQ(untouched.name, "before");
    }
}
