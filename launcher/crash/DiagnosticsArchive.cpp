/*
 * Packs the evidence of a crash into one ZIP, masking known secrets on the way in.
 * ExportDiagnostics opens a ZipOut on a temporary path; AddText and AddFile then run Begin, Write
 * and End for one entry each and pass its bytes through a StreamMasker of their own. The steps
 * return a bool, and the first failure ends the chain. Only after Close has succeeded does the
 * temporary file take the place of the target.
 */
#include "launcher/crash/DiagnosticsArchive.h"

#include <zip.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "launcher/crash/CrashDiagnosis.h"
#include "launcher/launch/GameProcess.h"
#include "launcher/launch/SecretMask.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/System.h"

namespace {

// unique_ptr calls this only for a non-null pointer, so fclose never gets null.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Hides the known secrets wherever and in whatever form they fall in the stream, and the
// value after every "--accessToken" (a token the launcher no longer knows, from an earlier
// start) line by line. A line longer than kLineLimit is passed on in parts.
class StreamMasker {
public:
    explicit StreamMasker(const std::vector<std::string>& secrets) : mask_(secrets) {}

    std::string Feed(std::string_view piece) { return Lines(mask_.Feed(piece)); }

    // Must follow the last Feed: a final line without a newline is still in line_ and would be
    // missing from the entry.
    std::string Flush() {
        std::string rest = Lines(mask_.Flush());
        rest += MaskOptions(line_);
        line_.clear();
        return rest;
    }

private:
    // Bounds the memory held for a file without newlines.
    static constexpr std::size_t kLineLimit = 1024 * 1024;

    // Holds text back until its line ends, so an option and its value can be matched together when
    // two reads split them.
    std::string Lines(const std::string& text) {
        std::string out;
        for (const char c : text) {
            line_ += c;
            if (c == '\n' || line_.size() >= kLineLimit) {
                out += MaskOptions(line_);
                line_.clear();
            }
        }
        return out;
    }

    static std::string MaskOptions(std::string line) {
        static constexpr std::string_view kOption = "--accessToken ";
        for (std::size_t at = line.find(kOption); at != std::string::npos;
             at = line.find(kOption, at + 1)) {
            // The value runs to the next blank or line end: "--accessToken abc --width 1" loses
            // abc and keeps the rest. The search then goes on to a second option in the same line.
            const std::size_t start = at + kOption.size();
            std::size_t end = line.find_first_of(" \t\r\n", start);
            end = end == std::string::npos ? line.size() : end;
            line.replace(start, end - start, SecretMask::kMask);
        }
        return line;
    }

    SecretMask mask_;
    // The unfinished line, which has already passed through mask_.
    std::string line_;
};

class ZipOut {
public:
    // A failed open leaves zip_ null, so IsOpen must be checked before the other calls.
    explicit ZipOut(const std::string& path)
        : zip_(zipOpen64(path.c_str(), APPEND_STATUS_CREATE)) {}
    // Releases an archive abandoned halfway. The result is ignored here, so success has to come
    // from Close.
    ~ZipOut() {
        if (zip_ != nullptr) {
            zipClose(zip_, nullptr);
        }
    }
    ZipOut(const ZipOut&) = delete;
    ZipOut& operator=(const ZipOut&) = delete;

    bool IsOpen() const { return zip_ != nullptr; }

    bool Begin(const std::string& name) {
        zip_fileinfo info{};
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // minizip counts months from 0 as tm does but takes the full year, so a tm_year of 124
        // becomes 2024.
        info.tmz_date = {static_cast<uInt>(local.tm_sec),  static_cast<uInt>(local.tm_min),
                         static_cast<uInt>(local.tm_hour), static_cast<uInt>(local.tm_mday),
                         static_cast<uInt>(local.tm_mon),  static_cast<uInt>(local.tm_year + 1900)};
        return zipOpenNewFileInZip64(zip_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                     Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1) == ZIP_OK;
    }
    // Empty data is normal, since Feed returns nothing while a line is unfinished. The size must
    // fit the unsigned length minizip takes.
    bool Write(std::string_view data) {
        return data.empty() ||
               zipWriteInFileInZip(zip_, data.data(), static_cast<unsigned>(data.size())) == ZIP_OK;
    }
    bool End() { return zipCloseFileInZip(zip_) == ZIP_OK; }
    bool Close() {
        // Writes the ZIP's central directory, without which the archive is incomplete. Clearing
        // the handle afterwards keeps the destructor from closing it twice.
        const bool closed = zipClose(zip_, nullptr) == ZIP_OK;
        zip_ = nullptr;
        return closed;
    }

private:
    zipFile zip_;
};

bool AddText(ZipOut& zip, const std::string& name, const std::string& text,
             const std::vector<std::string>& secrets) {
    StreamMasker masker(secrets);
    return zip.Begin(name) && zip.Write(masker.Feed(text)) && zip.Write(masker.Flush()) &&
           zip.End();
}

// Adds the file (masked, up to the limit) when it exists; true when it was added or is
// not there.
bool AddFile(ZipOut& zip, const std::string& name, const std::string& path,
             const std::vector<std::string>& secrets) {
    // Settled before Begin, so a file that cannot be opened leaves no empty entry.
    const std::unique_ptr<std::FILE, FileCloser> file(
        path.empty() ? nullptr : std::fopen(path.c_str(), "rbe"));
    if (!file) {
        return true;
    }
    if (!zip.Begin(name)) {
        return false;
    }
    StreamMasker masker(secrets);
    std::string buffer(64 * 1024, '\0');
    unsigned long long total = 0;
    std::size_t read = 0;
    // The limit is 1024 full buffers of 64 KB, so reading stops exactly on it.
    while (total < kDiagnosticsFileLimit &&
           (read = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0) {
        total += read;
        if (!zip.Write(masker.Feed(std::string_view(buffer.data(), read)))) {
            return false;
        }
    }
    std::string end = masker.Flush();
    if (total >= kDiagnosticsFileLimit) {
        end += "\n[文件过大，其余部分未导出]\n";
    }
    return zip.Write(end) && zip.End();
}

std::string Summary(const CrashDiagnosis& diagnosis) {
    std::string text =
        "版本: " + diagnosis.versionId + "\nJava: " + diagnosis.javaPath +
        "\n内存设置: " + diagnosis.memoryText + "\n操作系统: " + platform::OperatingSystemName() +
        "\n退出码: " + std::to_string(diagnosis.exitCode) +
        "\n原因: " + diagnosis.explanation.title + "\n" + diagnosis.explanation.explanation +
        "\n解决方法: " + diagnosis.explanation.fix + "\n\n关键日志:\n";
    for (const std::string& line : diagnosis.explanation.keyLines) {
        text += line + "\n";
    }
    return text;
}

// An empty path gives the fallback, but AddFile then skips the entry.
std::string BaseName(const std::string& path, const std::string& fallback) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? fallback : path.substr(slash + 1);
}

bool Fail(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
    return false;
}

}  // namespace

bool ExportDiagnostics(const CrashDiagnosis& diagnosis, const std::string& destination,
                       std::string* error) {
    const std::string target = platform::NormalizePath(destination);
    const std::string temporary = target + ".part";
    // Clears what an interrupted export may have left.
    platform::RemoveAll(temporary);
    bool written = false;
    {
        // The inner scope ends the ZipOut, and with it the open file, before the temporary file is
        // renamed or removed.
        ZipOut zip(temporary);
        if (!zip.IsOpen()) {
            return Fail(error, "无法写入文件: " + target);
        }
        const std::vector<std::string>& secrets = diagnosis.secrets;
        // Joined to file names without a separator, so it must end in a slash.
        const std::string& folder = diagnosis.instanceFolder;
        // Close comes last in the chain, so written is true only for a finished archive.
        written =
            AddText(zip, "summary.txt", Summary(diagnosis), secrets) &&
            AddFile(zip, "crash-reports/" + BaseName(diagnosis.files.crashReport, "crash.txt"),
                    diagnosis.files.crashReport, secrets) &&
            AddFile(zip, "logs/latest.log", folder + "logs/latest.log", secrets) &&
            AddFile(zip, kGameOutputLog, folder + kGameOutputLog, secrets) &&
            AddFile(zip, BaseName(diagnosis.files.jvmErrorFile, "hs_err.log"),
                    diagnosis.files.jvmErrorFile, secrets) &&
            AddFile(zip, "launcher.log", diagnosis.launcherLog, secrets) && zip.Close();
    }
    if (!written || !platform::ReplacePath(temporary, target)) {
        platform::RemoveAll(temporary);
        return Fail(error, "无法写入文件: " + target);
    }
    return true;
}
