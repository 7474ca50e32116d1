/*
 * Works on path text alone, without touching the disk: one function splits a path into steps and
 * rebuilds it, the other compares two paths rebuilt that way. An empty path stays empty, and
 * IsPathInside answers false for it.
 */
#include "platform/Path.h"

#include <vector>

namespace platform {

std::string NormalizePath(std::string_view path) {
    if (path.empty()) {
        return {};
    }
    const auto isSeparator = [](char c) { return c == '/' || c == '\\'; };
    const bool absolute = isSeparator(path.front());
    const bool trailing = isSeparator(path.back());

    std::vector<std::string_view> steps;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !isSeparator(path[end])) {
            ++end;
        }
        const std::string_view step = path.substr(start, end - start);
        if (step == "..") {
            // A step up cancels the named step before it; at the root it is dropped, so "/../a"
            // gives "/a", while "../../a" keeps both.
            if (!steps.empty() && steps.back() != "..") {
                steps.pop_back();
            } else if (!absolute) {
                steps.push_back(step);
            }
        } else if (!step.empty() && step != ".") {
            steps.push_back(step);
        }
        start = end + 1;
    }

    std::string result = absolute ? "/" : "";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (i > 0) {
            result += '/';
        }
        result += steps[i];
    }
    if (trailing && !steps.empty()) {
        result += '/';
    }
    // Steps that cancel out still name the current folder: "a/.." gives "." and "a/../" gives
    // "./".
    if (result.empty()) {
        result = trailing ? "./" : ".";
    }
    return result;
}

bool IsPathInside(std::string_view path, std::string_view folder) {
    std::string base = NormalizePath(folder);
    std::string target = NormalizePath(path);
    if (base.empty() || target.empty()) {
        return false;
    }
    if (base == "." || base == "./") {
        return target.front() != '/' && target != "." && target != "./" &&
               target.rfind("..", 0) != 0;
    }
    // With the separator added, "/game2/x" does not count as inside "/game".
    if (base.back() != '/') {
        base += '/';
    }
    if (target.back() == '/') {
        target.pop_back();
    }
    return target.size() > base.size() && target.compare(0, base.size(), base) == 0;
}

}  // namespace platform
