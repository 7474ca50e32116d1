#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

// The most recent part of a game's output, as the log window keeps it in view: at most
// maxLines lines and about maxBytes bytes, the oldest lines dropped first, so a game that
// prints for hours (or one endless line) never makes the launcher grow without bound.
// The complete output goes to the game's log file instead. One owner thread.
class LogBuffer {
public:
    static constexpr std::size_t kDefaultLines = 10000;
    static constexpr std::size_t kDefaultBytes = 8u << 20;

    explicit LogBuffer(std::size_t maxLines = kDefaultLines, std::size_t maxBytes = kDefaultBytes);

    // Appends text; a piece without a final line break is continued by the next one.
    void Append(std::string_view text);
    void Clear();

    // The kept text, lines joined as they came.
    std::string Text() const;
    std::size_t LineCount() const { return lines_.size(); }
    std::size_t Bytes() const { return bytes_; }
    // Whole lines dropped from the front since the last Clear; a view that mirrors the
    // buffer removes as many of its own first lines.
    std::size_t DroppedLines() const { return dropped_; }

private:
    void DropOldest();

    std::size_t maxLines_;
    std::size_t maxBytes_;
    std::deque<std::string> lines_;  // each ends with "\n" except perhaps the last
    std::size_t hiddenFront_ = 0;    // leading bytes of the first line no longer kept
    std::size_t bytes_ = 0;          // the kept bytes
    std::size_t dropped_ = 0;
};
