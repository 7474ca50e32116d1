/*
 * Keeps the window's placement as five text values in the settings file. Loading accepts the four
 * numbers together or not at all, so a window is never placed from a mix of stored and made-up
 * values. The maximised flag is optional and falls back to false.
 */
#include "launcher/store/WindowPlacement.h"

#include <charconv>

#include "platform/Profile.h"

namespace {

constexpr const char* kSection = "VlCfg";
// Far beyond any screen; a larger value is a hand edit, not a window.
constexpr int kLargestCoordinate = 100000;

std::optional<int> ReadNumber(const std::string& file, const char* key) {
    const std::string text = platform::GetPrivateProfileString(kSection, key, "", file);
    int value = 0;
    // from_chars stops at the first character that does not fit, so the end must be checked as
    // well: "12px" yields 12 but is refused, as is a number too large for int. "-1920" passes,
    // since a screen left of the main one has negative coordinates.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        value < -kLargestCoordinate || value > kLargestCoordinate) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<WindowPlacement> LoadWindowPlacement(const std::string& programFolder) {
    const std::string file = SettingsFilePath(programFolder);
    const auto left = ReadNumber(file, "WindowLeft");
    const auto top = ReadNumber(file, "WindowTop");
    const auto width = ReadNumber(file, "WindowWidth");
    const auto height = ReadNumber(file, "WindowHeight");
    // The first four tests ask whether a value was read, not whether it is zero: left 0 and top 0
    // are valid, a width of 0 is not.
    if (!left || !top || !width || !height || *width <= 0 || *height <= 0) {
        return std::nullopt;
    }
    const bool maximized =
        platform::GetPrivateProfileString(kSection, "WindowMaximized", "false", file) == "true";
    return WindowPlacement{*left, *top, *width, *height, maximized};
}

bool SaveWindowPlacement(const WindowPlacement& placement, const std::string& programFolder) {
    const std::string file = SettingsFilePath(programFolder);
    bool ok = true;
    const auto write = [&](const char* key, const std::string& value) {
        // The write stands left of &&, so the remaining keys are still tried after one has failed.
        ok = platform::WritePrivateProfileString(kSection, key, value, file) && ok;
    };
    write("WindowLeft", std::to_string(placement.left));
    write("WindowTop", std::to_string(placement.top));
    write("WindowWidth", std::to_string(placement.width));
    write("WindowHeight", std::to_string(placement.height));
    write("WindowMaximized", placement.maximized ? "true" : "false");
    return ok;
}
