#include "launcher/crash/LogExcerpt.h"

#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

class ExcerptBuilder {
public:
    ExcerptBuilder(LogExcerpt& excerpt, const std::vector<std::string_view>& markers)
        : excerpt_(excerpt), markers_(markers) {}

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
    }

private:
    void EndLine() {
        if (!line_.empty() && line_.back() == '\r') {
            line_.pop_back();
        }
        if (excerpt_.head.size() < LogExcerpt::kHeadLines) {
            excerpt_.head.push_back(line_);
        }
        if (excerpt_.marked.size() < LogExcerpt::kMarkedLines && IsMarked(line_)) {
            excerpt_.marked.push_back(line_);
        }
        if (excerpt_.tail.size() == LogExcerpt::kTailLines) {
            excerpt_.tail.pop_front();
        }
        excerpt_.tail.push_back(std::move(line_));
        line_.clear();
    }

    bool IsMarked(std::string_view line) const {
        for (const std::string_view marker : markers_) {
            if (line.find(marker) != std::string_view::npos) {
                return true;
            }
        }
        return false;
    }

    LogExcerpt& excerpt_;
    const std::vector<std::string_view>& markers_;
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
