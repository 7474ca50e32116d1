#include "launcher/launch/LogBuffer.h"

LogBuffer::LogBuffer(std::size_t maxLines, std::size_t maxBytes)
    : maxLines_(maxLines == 0 ? 1 : maxLines), maxBytes_(maxBytes == 0 ? 1 : maxBytes) {}

void LogBuffer::Append(std::string_view text) {
    while (!text.empty()) {
        if (lines_.empty() || lines_.back().ends_with('\n')) {
            lines_.emplace_back();
        }
        const std::size_t lineEnd = text.find('\n');
        const std::size_t take = lineEnd == std::string_view::npos ? text.size() : lineEnd + 1;
        lines_.back().append(text.substr(0, take));
        bytes_ += take;
        text.remove_prefix(take);
        while (lines_.size() > maxLines_ || (bytes_ > maxBytes_ && lines_.size() > 1)) {
            DropOldest();
        }
        // One line longer than the whole budget keeps only its most recent bytes. Those
        // before them are cut off only once they fill a whole budget, so a line that grows
        // in small pieces does not move the whole budget for each piece.
        if (bytes_ > maxBytes_) {
            hiddenFront_ += bytes_ - maxBytes_;
            bytes_ = maxBytes_;
            if (hiddenFront_ >= maxBytes_) {
                lines_.front().erase(0, hiddenFront_);
                hiddenFront_ = 0;
            }
        }
    }
}

void LogBuffer::Clear() {
    lines_.clear();
    hiddenFront_ = 0;
    bytes_ = 0;
    dropped_ = 0;
}

std::string LogBuffer::Text() const {
    std::string text;
    text.reserve(bytes_);
    for (const std::string& line : lines_) {
        text += std::string_view(line).substr(text.empty() ? hiddenFront_ : 0);
    }
    return text;
}

void LogBuffer::DropOldest() {
    bytes_ -= lines_.front().size() - hiddenFront_;
    hiddenFront_ = 0;
    lines_.pop_front();
    ++dropped_;
}
