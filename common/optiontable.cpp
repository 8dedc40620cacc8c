/*
 * Reads a command line against an option table and writes that table's usage text. readCommandLine
 * looks each argument up by its exact name: an option with no value name sets its switch, or shows
 * the usage when it has no switch, and any other option takes the next argument. takeValue checks
 * that value as a number in range or as a text by length, printable characters and the option's
 * own check. Each refusal goes through refuse, which prints the reason and the whole usage on
 * standard error. usageText joins the head, one optionUsageLine per option, and the tail.
 */
#include "common/optiontable.h"

#include "common/textnumbers.h"

#include <cstdio>

namespace {

// A linear search by exact name, so with two options of one name the first in the table wins;
// nullptr when none matches.
const CommandOption* optionNamed(const OptionTable& table, const std::string& name)
{
    for (const CommandOption& option : table.options)
        if (name == option.name)
            return &option;
    return nullptr;
}

// Always returns false, so a caller can return its result as the failure.
bool refuse(const OptionTable& table, const std::string& why)
{
    std::fprintf(stderr, "%s: %s\n%s", table.program, why.c_str(), usageText(table).c_str());
    return false;
}

// Control characters below a space and DEL are refused; bytes from 128 up pass, since each char is
// compared as unsigned.
bool isPrintable(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < ' ' || c == 127)
            return false;
    return true;
}

bool takeValue(const OptionTable& table, const CommandOption& option, const std::string& value)
{
    const std::string name = option.name;
    if (option.number) {
        // As strtol reads it, blanks and a '+' included, but with nothing after the digits.
        int64_t number = 0;
        const char* end = nullptr;
        // A non-zero *end means characters follow the digits, so "12x" is refused even though its
        // prefix is a number; only the first 40 characters of the value are quoted back.
        if (!readNumberPrefix(value.c_str(), option.lowest, option.highest, number, &end) || *end)
            return refuse(table, name + " needs a number from " + std::to_string(option.lowest) + " to "
                                     + std::to_string(option.highest) + ", not \"" + value.substr(0, 40) + "\"");
        *option.number = static_cast<int>(number);
        return true;
    }
    // A maxLength of 0 skips the length and printable tests, but the option's check below still
    // runs.
    if (option.maxLength && (value.empty() || value.size() > option.maxLength || !isPrintable(value)))
        return refuse(table, name + " needs a text of 1 to " + std::to_string(option.maxLength)
                                 + " printable characters");
    if (option.check)
        if (const std::string why = option.check(value); !why.empty())
            return refuse(table, why);
    *option.text = value;
    return true;
}

}

std::string optionUsageLine(const CommandOption& option, size_t helpColumn)
{
    std::string line = std::string("  ") + option.name;
    if (option.valueName)
        line += std::string(" ") + option.valueName;
    // With helpColumn 20, "  --port N" (10 characters) gets 10 spaces; a line of 19 gets only two,
    // because 19 + 2 passes the column.
    line += line.size() + 2 > helpColumn ? std::string(2, ' ') : std::string(helpColumn - line.size(), ' ');
    // After each '\n' of the help, helpColumn spaces make the next help line start under the
    // first.
    for (const char* c = option.help; *c; ++c) {
        line += *c;
        if (*c == '\n')
            line.append(helpColumn, ' ');
    }
    return line + '\n';
}

std::string usageText(const OptionTable& table)
{
    std::string usage = table.head;
    for (const CommandOption& option : table.options)
        usage += optionUsageLine(option, table.helpColumn);
    return usage + table.tail;
}

int readCommandLine(const OptionTable& table, int argc, char** argv)
{
    // Returns -1 once every argument is used, including when there are none.
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        const CommandOption* option = optionNamed(table, name);
        if (!option) {
            refuse(table, "unknown option " + name);
            return 2;
        }
        if (!option->valueName) {
            // An option with neither a value nor a switch is the help option: the usage goes to
            // standard output and any arguments after it are not read.
            if (!option->flag) {
                std::fputs(usageText(table).c_str(), stdout);
                return 0;
            }
            *option->flag = true;
            continue;
        }
        if (i + 1 >= argc) {
            refuse(table, name + " needs a value");
            return 2;
        }
        // The pre-increment takes the value out of the loop, so it is never looked up as an option
        // name.
        if (!takeValue(table, *option, argv[++i]))
            return 2;
    }
    return -1;
}
