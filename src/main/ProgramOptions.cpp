/*
 * Turns the command line into a ProgramOptions in one left-to-right pass, stopping with an
 * exception at the first argument it does not know. If an option is repeated, the last one wins.
 */
#include "ProgramOptions.h"

#include <string_view>

ProgramOptions ProgramOptions::parse(std::span<char const* const> arguments)
{
    ProgramOptions options;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        // Gives an option's value from either spelling: "--control=H:1" yields "H:1" and
        // "--control=" an empty string, while a bare "--control" takes the next argument whatever
        // it is, even another option.
        auto value = [&](std::string_view name) -> std::string {
            if (argument.size() > name.size() && argument.starts_with(name) && argument[name.size()] == '=')
                return std::string(argument.substr(name.size() + 1));
            if (i + 1 >= arguments.size())
                throw std::invalid_argument(std::string(name) + " needs a value");
            // Advancing the loop's own index keeps the value from being parsed as an option.
            return arguments[++i];
        };
        if (argument == "--headless")
            options.headless = true;
        else if (argument == "--control" || argument.starts_with("--control="))
            options.control = value("--control");
        else if (argument == "--settings" || argument.starts_with("--settings="))
            value("--settings");
        else
            throw std::invalid_argument("unknown option " + std::string(argument)
                + " (known: --headless, --control HOST:PORT, --settings PATH)");
    }
    return options;
}
