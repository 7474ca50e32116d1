#include "launcher/crash/LogExcerpt.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Finds the markers in a line with one pass over it: each position looks up its two
// characters in a table and is compared only with the markers that start with them, so a
// long log costs about one look at each character however many markers there are.
class MarkerFinder {
public:
    explicit MarkerFinder(const std::vector<std::string_view>& markers) {
        for (const std::string_view marker : markers) {
            std::uint8_t& group = groupOf_[Bigram(marker.data())];
            if (group == 0) {
                groups_.emplace_back();
                group = static_cast<std::uint8_t>(groups_.size());
            }
            groups_[group - 1].push_back(marker);
        }
    }

    bool Holds(std::string_view line) const {
        const char* const text = line.data();
        for (std::size_t at = 0; at + 1 < line.size(); ++at) {
            const std::uint8_t group = groupOf_[Bigram(text + at)];
            if (group == 0) {
                continue;
            }
            for (const std::string_view marker : groups_[group - 1]) {
                if (line.size() - at >= marker.size() &&
                    std::memcmp(text + at, marker.data(), marker.size()) == 0) {
                    return true;
                }
            }
        }
        return false;
    }

private:
    static std::size_t Bigram(const char* text) {
        return static_cast<std::size_t>(static_cast<unsigned char>(text[0])) << 8 |
               static_cast<unsigned char>(text[1]);
    }

    // 0: no marker starts with these two characters; else the group's number.
    std::array<std::uint8_t, 1 << 16> groupOf_{};
    std::vector<std::vector<std::string_view>> groups_;
};

class ExcerptBuilder {
public:
    ExcerptBuilder(LogExcerpt& excerpt, const std::vector<std::string_view>& markers)
        : excerpt_(excerpt), finder_(markers), tail_(LogExcerpt::kTailLines) {}

    void Feed(std::string_view piece) {
        while (!piece.empty()) {
            const std::size_t end = piece.find('\n');
            const std::string_view part = piece.substr(0, end);
            if (line_.size() < LogExcerpt::kLineLimit) {
                line_.append(part.substr(0, LogExcerpt::kLineLimit - line_.size()));
            }
            if (end == std::string_view::npos) {
                return;
            }
            EndLine();
            piece.remove_prefix(end + 1);
        }
    }

    void Finish() {
        if (!line_.empty()) {
            EndLine();
        }
        const std::size_t kept = std::min(lines_, tail_.size());
        for (std::size_t i = lines_ - kept; i < lines_; ++i) {
            excerpt_.tail.push_back(std::move(tail_[i % tail_.size()]));
        }
    }

private:
    void EndLine() {
        if (!line_.empty() && line_.back() == '\r') {
            line_.pop_back();
        }
        if (excerpt_.head.size() < LogExcerpt::kHeadLines) {
            excerpt_.head.push_back(line_);
        }
        if (excerpt_.marked.size() < LogExcerpt::kMarkedLines && finder_.Holds(line_)) {
            excerpt_.marked.push_back(line_);
        }
        // The ring of last lines reuses its strings, so a long log allocates nothing per line.
        tail_[lines_ % tail_.size()].assign(line_);
        ++lines_;
        line_.clear();
    }

    LogExcerpt& excerpt_;
    const MarkerFinder finder_;
    std::vector<std::string> tail_;
    std::size_t lines_ = 0;
    std::string line_;
};

}  // namespace

LogExcerpt ReadLogExcerpt(const std::string& path, const std::vector<std::string_view>& markers) {
    LogExcerpt excerpt;
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rbe"));
    if (!file) {
        return excerpt;
    }
    excerpt.found = true;
    ExcerptBuilder builder(excerpt, markers);
    std::string buffer(64 * 1024, '\0');
    std::size_t read = 0;
    while ((read = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0) {
        builder.Feed(std::string_view(buffer.data(), read));
    }
    builder.Finish();
    return excerpt;
}
