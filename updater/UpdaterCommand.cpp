/*
 * Joins the arguments into one text and picks the updater's mode and version out of it by
 * searching for keywords.
 */
#include "updater/UpdaterCommand.h"

UpdaterCommand ReadUpdaterCommand(const std::vector<std::string>& arguments) {
    UpdaterCommand command;
    std::string text;
    for (const std::string& argument : arguments) {
        text += (text.empty() ? "" : " ") + argument;
    }
    if (arguments.empty() || text.find(".exe") != std::string::npos) {
        command.endAtOnce = true;
        return command;
    }
    command.javaMode = text.find(kJavaModeKeyword) != std::string::npos;
    if (text.find(kUpdateKeyword) != std::string::npos) {
        // "Update:0.1.4" gives "0.1.4"; only the first colon splits, so later ones stay in the
        // version.
        const std::size_t colon = text.find(':');
        command.version = colon == std::string::npos ? text : text.substr(colon + 1);
    }
    return command;
}
