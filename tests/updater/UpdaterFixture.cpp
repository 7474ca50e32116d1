/*
 * Sets up the surroundings of an update: package bytes, a loopback mirror holding signed packages,
 * and a recorder for what a worker reports. Publishing signs a statement with the key whose public
 * half goes into the settings and writes to the mirror whose endpoints go there too, so a
 * published package and the settings fit together. The recorder's lists are shared between threads
 * and touched only under its mutex, which is why its readers return copies.
 */
#include "tests/updater/UpdaterFixture.h"

#include <algorithm>
#include <filesystem>
#include <random>

#include "platform/FileSystem.h"
#include "platform/Signature.h"

void ReportRecorder::PostProgress(int valueKiB, int maximumKiB) {
    const std::lock_guard lock(mutex_);
    progress_.emplace_back(valueKiB, maximumKiB);
    arrived_.notify_all();
}

// Wakes no waiter, since the one wait in this class looks at progress alone.
void ReportRecorder::PostText(const std::string& text) {
    const std::lock_guard lock(mutex_);
    texts_.push_back(text);
}

void ReportRecorder::WaitForProgress(int valueKiB) {
    std::unique_lock lock(mutex_);
    // The whole history is searched before the first sleep, so a report that came earlier ends the
    // wait at once and a later, smaller value cannot hide it. There is no time limit: without a
    // report of at least valueKiB the caller blocks for ever.
    arrived_.wait(lock, [&] {
        return std::any_of(progress_.begin(), progress_.end(),
                           [&](const auto& pair) { return pair.first >= valueKiB; });
    });
}

std::vector<std::string> ReportRecorder::Texts() {
    const std::lock_guard lock(mutex_);
    return texts_;
}

std::vector<std::pair<int, int>> ReportRecorder::Progress() {
    const std::lock_guard lock(mutex_);
    return progress_;
}

std::string ZipBytes(const std::vector<UnixZipItem>& items) {
    const TempFolder folder;
    WriteUnixZip(folder.Path() + "package.zip", items);
    return platform::ReadFile(folder.Path() + "package.zip").value();
}

std::string RandomBytes(std::size_t size, unsigned seed) {
    // Equal size and seed give equal bytes, so two packages that must differ in content but not in
    // length need different seeds.
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = char(random());
    }
    return bytes;
}

UpdaterTestBase::UpdaterTestBase() : install_(parent_.Path() + "install/") {
    platform::CreateFolder(install_);
}

void UpdaterTestBase::Publish(const std::string& path, const std::string& content,
                              const std::string& kind, const std::string& version) {
    const std::string statement = StatementFor(content, kind, version);
    PublishWithStatement(path, content, statement, maker_.Sign(statement));
}

void UpdaterTestBase::PublishWithStatement(const std::string& path, const std::string& content,
                                           const std::string& statement,
                                           const std::string& signature) {
    // The mirror's file names have no leading slash: "/launcher/a.zip" is written as
    // "launcher/a.zip". An empty path makes substr throw.
    server_.Mirror().Write(path.substr(1), content);
    server_.Mirror().Write(path.substr(1) + ".statement", statement);
    server_.Mirror().Write(path.substr(1) + ".statement.sig", signature);
}

std::string StatementFor(const std::string& content, const std::string& kind,
                         const std::string& version) {
    const TempFolder folder;
    const std::string file = folder.Write("package", content);
    // The signature covers these exact bytes, so the order of the lines and the final newline
    // count. For the content "abc" the last line is "size=3".
    return "kind=" + kind + "\nversion=" + version +
           "\nsha256=" + platform::FileSha256Hex(file).value() +
           "\nsize=" + std::to_string(content.size()) + "\n";
}

UpdaterSettings UpdaterTestBase::Settings() const {
    UpdaterSettings settings;
    settings.endpoints = server_.MakeEndpoints();
    settings.publicKey = maker_.PublicKey();
    settings.targetFolder = install_;
    settings.bitness = 64;
    settings.entryPause = std::chrono::milliseconds(0);
    settings.entryPauseWhenComplete = std::chrono::milliseconds(0);
    return settings;
}

std::vector<std::string> UpdaterTestBase::Tree(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        names.push_back(std::filesystem::relative(item.path(), folder).string() +
                        (item.is_directory() ? "/" : ""));
    }
    // Directory iteration has no fixed order; sorting lets a test compare the names with a literal
    // list.
    std::sort(names.begin(), names.end());
    return names;
}
