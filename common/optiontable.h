// A program's options as one table, which both reads its command line and writes its usage.
#pragma once

#include <cstddef>
#include <span>
#include <string>

struct CommandOption {
    const char* name;       // "--port"
    const char* valueName;  // "N", "FILE"; nullptr for an option without a value
    const char* help;       // its lines of the usage text, '\n' between them
    // What the option sets: a switch, a number, a text; none of them for --help.
    bool* flag = nullptr;
    int* number = nullptr;
    int lowest = 0;
    int highest = 0;
    std::string* text = nullptr;
    size_t maxLength = 0;   // a text of 1 to this many printable characters; 0: any text
    // A further check of a text: empty when it is good, otherwise why it is not.
    std::string (*check)(const std::string& value) = nullptr;
};

struct OptionTable {
    const char* program;  // for the messages: "skyrelay"
    const char* head;     // the usage text above the options
    std::span<const CommandOption> options;
    const char* tail;     // and below them
    size_t helpColumn;    // where the options' help starts
};

std::string usageText(const OptionTable& table);
// One option's lines of a usage text, its help starting at helpColumn: for a program that reads
// its options itself.
std::string optionUsageLine(const CommandOption& option, size_t helpColumn);

// Sets what the options name: -1 to run on, or the exit status: 0 once "--help" has shown the
// usage, 2 for a bad command line, told on standard error with the usage after it.
int readCommandLine(const OptionTable& table, int argc, char** argv);
