/*
 * Turns launch events into texts that tests can compare, sorted into separate lists under one
 * mutex. OnLaunchEvent is the single writer besides Clear, and the getters return copies, so a
 * caller's result does not change when more events arrive. Shown and DownloadedFiles work from the
 * recorded texts and depend on their prefixes, so a changed wording has to be changed there too.
 */
#include "tests/support/LaunchRecorder.h"

#include "common/Overloaded.h"

namespace {

// These texts become part of the recorded events, so tests compare against them literally. The
// switch has no default, which lets the compiler warn when a new step lacks a name; "?" covers
// values outside the enumeration.
const char* StepName(LaunchStep step) {
    switch (step) {
        case LaunchStep::kCheckJava:
            return "check java";
        case LaunchStep::kLogIn:
            return "log in";
        case LaunchStep::kWaitForOtherLaunch:
            return "wait for other launch";
        case LaunchStep::kLoadVersion:
            return "load version";
        case LaunchStep::kLoadAssets:
            return "load assets";
        case LaunchStep::kListMissingFiles:
            return "list files";
        case LaunchStep::kDownload:
            return "download";
        case LaunchStep::kPrepareInstance:
            return "prepare instance";
        case LaunchStep::kRunGame:
            return "run game";
    }
    return "?";
}

const char* SeverityName(Severity severity) {
    switch (severity) {
        case Severity::kInformation:
            return "information";
        case Severity::kWarning:
            return "warning";
        case Severity::kError:
            return "error";
    }
    return "?";
}

}  // namespace

void LaunchRecorder::OnLaunchEvent(LaunchEvent event) {
    namespace ev = launch_events;
    // Held for the whole visit, so a reader never sees a user message in events_ that is still
    // missing from messages_, or a crash without its diagnosis.
    const std::lock_guard lock(mutex_);
    {
        // The visitor must accept each alternative of the event, so a new event type does not
        // compile until it is handled here. The empty handlers drop byte counts, speeds and
        // retries on purpose, keeping them out of the comparisons.
        std::visit(
            Overloaded{
                [&](const ev::StepStarted& step) {
                    events_.push_back(std::string("step ") + StepName(step.step));
                },
                [&](const ev::DownloadStarted& started) {
                    // Starts with "download " and a number, the form DownloadedFiles looks for.
                    events_.push_back("download " + std::to_string(started.fileCount));
                },
                [&](const ev::DownloadIndex& index) {
                    progress_.push_back("index " + std::to_string(index.done) + "/" +
                                        std::to_string(index.count));
                },
                [&](const ev::DownloadFile& file) {
                    progress_.push_back("file " + file.name + " " + std::to_string(file.size));
                },
                [&](const ev::DownloadProgress& progress) {
                    progress_.push_back("progress " + std::to_string(progress.receivedKiB) + "/" +
                                        std::to_string(progress.totalKiB));
                },
                [&](const ev::DownloadBytes&) {},
                [&](const ev::DownloadSpeed&) {},
                [&](const ev::DownloadRetrying&) {},
                [&](const ev::DownloadEnded& ended) {
                    // The names of failed files follow the result code, so result 1 with two
                    // failures reads "download ended 1 a.jar b.jar".
                    std::string text = "download ended " + std::to_string(ended.result);
                    for (const FailedDownload& file : ended.failed) {
                        text += " " + file.name;
                    }
                    events_.push_back(text);
                },
                [&](const ev::JavaMissing&) { events_.push_back("no java"); },
                [&](const ev::JavaDownloadOffered& offer) {
                    events_.push_back("offer java " + std::to_string(offer.major) + " " +
                                      offer.component);
                },
                [&](const ev::UserMessage& message) {
                    events_.push_back(std::string("message ") + SeverityName(message.severity) +
                                      " " + message.text);
                    // The bare text is kept as well, for tests that do not care about severity or
                    // order among other events.
                    messages_.push_back(message.text);
                },
                [&](const ev::GameStarted& started) {
                    events_.push_back(std::string("started") +
                                      (started.showLog ? " with log" : ""));
                },
                [&](const ev::GameOutput& output) { output_ += output.text; },
                [&](const ev::GameEnded& ended) {
                    events_.push_back(std::string("ended") + (ended.logShown ? " with log" : ""));
                },
                [&](const ev::GameCrashed& crashed) {
                    events_.push_back("crashed");
                    crashes_.push_back(crashed.diagnosis);
                },
                [&](const ev::Ended&) { events_.push_back("launch ended"); },
            },
            event);
    }
}

std::vector<std::string> LaunchRecorder::Events() const {
    const std::lock_guard lock(mutex_);
    return events_;
}

std::vector<std::string> LaunchRecorder::Progress() const {
    const std::lock_guard lock(mutex_);
    return progress_;
}

std::string LaunchRecorder::Output() const {
    const std::lock_guard lock(mutex_);
    return output_;
}

std::vector<std::string> LaunchRecorder::Messages() const {
    const std::lock_guard lock(mutex_);
    return messages_;
}

std::vector<CrashDiagnosis> LaunchRecorder::Crashes() const {
    const std::lock_guard lock(mutex_);
    return crashes_;
}

std::vector<std::string> LaunchRecorder::Shown() const {
    const std::lock_guard lock(mutex_);
    std::vector<std::string> shown;
    for (const std::string& event : events_) {
        // The trailing space belongs to the prefix that the step handler writes.
        if (!event.starts_with("step ")) {
            shown.push_back(event);
        }
    }
    return shown;
}

// Empties all five stores under one lock, so the recorder can be used for another launch without a
// mix of old and new entries.
void LaunchRecorder::Clear() {
    const std::lock_guard lock(mutex_);
    events_.clear();
    progress_.clear();
    messages_.clear();
    crashes_.clear();
    output_.clear();
}

std::size_t LaunchRecorder::DownloadedFiles() const {
    // Events takes the lock and returns a copy. Locking mutex_ here as well would deadlock, since
    // a std::mutex cannot be locked twice by one thread.
    for (const std::string& event : Events()) {
        // "download ended" shares the prefix but has no number after it, so std::stoul would throw
        // on it.
        if (event.starts_with("download ") && !event.starts_with("download ended")) {
            // The first match decides: "download 3" loses its nine leading characters and "3"
            // becomes 3. A later download before a Clear is not counted.
            return std::stoul(event.substr(std::string("download ").size()));
        }
    }
    return 0;
}
