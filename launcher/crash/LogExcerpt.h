#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

// What the crash analysis keeps of one log file: its first lines, its last lines and the
// lines that hold one of the markers the rules look for. The file is read in pieces, so a
// log of any size costs a bounded amount of memory. One owner thread.
struct LogExcerpt {
    static constexpr std::size_t kHeadLines = 200;
    static constexpr std::size_t kTailLines = 200;
    static constexpr std::size_t kMarkedLines = 400;
    // A longer line keeps only its start: real stack traces and messages are far shorter.
    static constexpr std::size_t kLineLimit = 4096;

    bool found = false;  // the file could be read
    std::vector<std::string> head;
    std::vector<std::string> marked;  // in file order, at most kMarkedLines
    std::deque<std::string> tail;
};

// Reads the file at path (nothing found when it cannot be opened) keeping what LogExcerpt
// describes; a line counts as marked when it contains any of the markers.
LogExcerpt ReadLogExcerpt(const std::string& path, const std::vector<std::string_view>& markers);
