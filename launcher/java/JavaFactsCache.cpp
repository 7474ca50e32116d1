/*
 * Finds out a Java runtime's version and architecture by running it, and remembers the answers in
 * a JSON file. FactsOf loads that file on first use, compares the executable's size and
 * modification time with the remembered ones, and calls AskJava only when they differ or no entry
 * exists. New answers stay in memory until Save writes them, so callers need to call Save after
 * their lookups.
 */
#include "launcher/java/JavaFactsCache.h"

#include <json/writer.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "launcher/meta/JsonFields.h"
#include "platform/CommandLine.h"
#include "platform/Process.h"

namespace {

constexpr const char* kCacheFile = "java-runtimes.json";
// A listing is a few kB; a runtime that prints more is not answering the question.
constexpr std::size_t kMaxListing = 256 * 1024;
// A runtime prints its listing in well under a second; a cold disk may take a few.
constexpr std::chrono::seconds kAnswerTime{30};
// A hand-edited cache cannot make the launcher read forever.
constexpr std::size_t kMaxCacheFile = 4 * 1024 * 1024;

// The value of "    key = value" in a property listing.
std::string PropertyValue(std::string_view output, std::string_view key) {
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        // The last line may lack a newline; it then runs to the end of the output.
        if (end == std::string_view::npos) {
            end = output.size();
        }
        std::string_view line = output.substr(start, end - start);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.remove_suffix(1);
        }
        // Requiring " = " right after the key keeps "java.version.date" from passing for
        // "java.version". The first test also guards the second: substr throws when the line is
        // shorter than the key.
        if (line.substr(0, key.size()) == key && line.substr(key.size(), 3) == " = ") {
            return std::string(line.substr(key.size() + 3));
        }
        start = end + 1;
    }
    return {};
}

// Accepts 1 to 64 characters of printable ASCII; an empty text fails.
bool Printable(const std::string& text) {
    if (text.empty() || text.size() > 64) {
        return false;
    }
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<JavaFacts> ParseJavaProperties(std::string_view output) {
    JavaFacts facts{PropertyValue(output, "java.version"), PropertyValue(output, "os.arch")};
    if (!Printable(facts.version)) {
        return std::nullopt;
    }
    // Only the version is required. An unusable architecture is emptied, which means not known.
    if (!Printable(facts.architecture)) {
        facts.architecture.clear();
    }
    return facts;
}

std::optional<JavaFacts> AskJava(const std::string& javaPath) {
    const std::string line = platform::QuoteArgument(javaPath) +
                             " -XshowSettings:properties -version";
    std::unique_ptr<platform::Process> process = platform::Process::Start(line, ".");
    if (!process) {
        return std::nullopt;
    }
    // A runtime that hangs is ended, which closes its output and ends the reading below.
    std::mutex lock;
    std::condition_variable answered;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> guard(lock);
        // The predicate also covers a process that ended before this wait began. The result is
        // false only when the time is up and done is still unset.
        if (!answered.wait_for(guard, kAnswerTime, [&] { return done; })) {
            process->Kill();
        }
    });
    std::string output;
    std::string chunk;
    while (process->ReadOutput(chunk)) {
        // The limit is tested before appending, so the output may pass it by part of one chunk.
        // After the kill the loop still reads on until the output closes.
        if (output.size() < kMaxListing) {
            output += chunk;
        } else {
            process->Kill();
        }
    }
    // The watchdog is still armed here, so a process that closes its output but does not exit is
    // ended too.
    process->Wait();
    {
        // done changes under the lock. Otherwise the notification could fall between the
        // watchdog's test and its sleep, and the join would last until the time is up.
        std::lock_guard<std::mutex> guard(lock);
        done = true;
    }
    answered.notify_one();
    // The thread uses this function's locals and must end before they do; destroying a joinable
    // std::thread would also terminate the program.
    watchdog.join();
    return ParseJavaProperties(output);
}

JavaFactsCache::JavaFactsCache(const std::string& programFolder)
    : file_(programFolder + kCacheFile) {}

void JavaFactsCache::Load() {
    // Set before reading, so a missing or unreadable file is tried once and then counts as an
    // empty cache.
    loaded_ = true;
    const std::optional<std::string> text = platform::ReadFile(file_);
    if (!text || text->size() > kMaxCacheFile) {
        return;
    }
    const std::optional<Json::Value> root = json_fields::Parse(*text);
    if (!root || !root->isObject() || !(*root)["runtimes"].isArray()) {
        return;
    }
    for (const Json::Value& item : (*root)["runtimes"]) {
        // The types are checked first because jsoncpp's conversions throw on a value they cannot
        // convert. A missing member reads as null and fails the check, which skips just this
        // entry.
        if (!item.isObject() || !item["path"].isString() || !item["size"].isUInt64() ||
            !item["modified"].isInt64() || !item["version"].isString() ||
            !item["architecture"].isString()) {
            continue;
        }
        Entry entry{{item["size"].asUInt64(), item["modified"].asInt64()},
                    {item["version"].asString(), item["architecture"].asString()}};
        if (Printable(entry.facts.version)) {
            // When a path appears twice, the later entry replaces the earlier one.
            entries_[item["path"].asString()] = std::move(entry);
        }
    }
}

std::optional<JavaFacts> JavaFactsCache::FactsOf(const std::string& javaPath) {
    if (!loaded_) {
        Load();
    }
    // Taken before the runtime is run: if the executable is replaced meanwhile, the stored stamp
    // no longer matches and the next lookup asks again.
    const std::optional<platform::FileStamp> stamp = platform::StampOf(javaPath);
    if (!stamp) {
        return std::nullopt;
    }
    const auto known = entries_.find(javaPath);
    // The cache file keeps size and modification time only: a runtime is trusted to say
    // what it is, so nothing more is needed to tell that it was replaced.
    if (known != entries_.end() && known->second.stamp.size == stamp->size &&
        known->second.stamp.modifiedNanoseconds == stamp->modifiedNanoseconds) {
        return known->second.facts;
    }
    std::optional<JavaFacts> facts = AskJava(javaPath);
    // A failed answer is not remembered, so the next lookup runs the runtime again.
    if (facts) {
        entries_[javaPath] = {*stamp, *facts};
        changed_ = true;
    }
    return facts;
}

void JavaFactsCache::Save() {
    if (!changed_) {
        return;
    }
    Json::Value root(Json::objectValue);
    Json::Value& runtimes = root["runtimes"] = Json::Value(Json::arrayValue);
    for (const auto& [path, entry] : entries_) {
        Json::Value item(Json::objectValue);
        item["path"] = path;
        item["size"] = Json::UInt64(entry.stamp.size);
        item["modified"] = Json::Int64(entry.stamp.modifiedNanoseconds);
        item["version"] = entry.facts.version;
        item["architecture"] = entry.facts.architecture;
        runtimes.append(std::move(item));
    }
    Json::StreamWriterBuilder writer;
    writer["indentation"] = " ";
    // After a failed write changed_ stays set, so a later Save tries again.
    if (platform::WriteFileAtomic(file_, Json::writeString(writer, root), 0644)) {
        changed_ = false;
    }
}
