#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestSigningKey.h"
#include "tests/support/ZipWriter.h"
#include "updater/UpdaterJob.h"

// Records what a worker reports, in order; any thread may wait for a progress report.
class ReportRecorder : public UpdaterReceiver {
public:
    void PostProgress(int valueKiB, int maximumKiB) override;
    void PostText(const std::string& text) override;
    // Blocks until a progress report of at least valueKiB has arrived.
    void WaitForProgress(int valueKiB);
    std::vector<std::string> Texts();
    std::vector<std::pair<int, int>> Progress();

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::string> texts_;
    std::vector<std::pair<int, int>> progress_;
};

// The bytes of a ZIP archive of the items.
std::string ZipBytes(const std::vector<UnixZipItem>& items);

// Bytes that do not compress, so a package is as large on the wire as its content.
std::string RandomBytes(std::size_t size, unsigned seed = 1);

// The statement the maker's packaging writes for a package of that content.
std::string StatementFor(const std::string& content, const std::string& kind,
                         const std::string& version);

// A loopback mirror, the maker's key, and a launcher folder to update.
class UpdaterTestBase {
protected:
    UpdaterTestBase();

    // Puts the file on the mirror at path ("/launcher/quillrun-0.1.4.zip") with the maker's
    // statement that it is that kind and version of package, signed, as a release has them.
    void Publish(const std::string& path, const std::string& content,
                 const std::string& kind = "launcher", const std::string& version = "0.1.4");
    // Puts the file on the mirror with the statement and statement signature given.
    void PublishWithStatement(const std::string& path, const std::string& content,
                              const std::string& statement, const std::string& signature);

    // Settings that talk to the loopback mirror, trust the maker and do not pause.
    UpdaterSettings Settings() const;
    // The names below a folder, recursively, with "/" after folders.
    static std::vector<std::string> Tree(const std::string& folder);

    LoopbackServer server_;
    TestSigningKey maker_;
    TempFolder parent_;
    std::string install_;  // parent_ + "install/"
};
