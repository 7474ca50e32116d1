/*
 * Unpacks, reads and checks ZIP archives through minizip, under limits on the bytes really
 * produced. Each public call opens the archive, makes one UnpackBudget and closes the archive on
 * every way out. All item data passes through ReadCurrentItem, which charges the budget before
 * handing a chunk to its sink: a file, a string or nothing. Files are written by
 * ExtractCurrentItem under a temporary name and put in place only after the item has been closed
 * without error.
 */
#include "launcher/net/ZipExtractor.h"

#include <algorithm>

#include <unzip.h>

#include <cstdio>
#include <vector>

#include "common/FileUtil.h"
#include "platform/FileSystem.h"

// Rebuilds the name step by step and never resolves "..", it only drops it: "a/../b" becomes
// "a/b", and "C:\..\a/./b" also becomes "a/b".
std::optional<std::string> SafeItemPath(const std::string& itemName) {
    std::string result;
    std::size_t start = 0;
    while (start <= itemName.size()) {
        std::size_t end = itemName.find_first_of("/\\", start);
        if (end == std::string::npos) {
            end = itemName.size();
        }
        std::string step = itemName.substr(start, end - start);
        // Runs before the test for dot steps, so that "C:.." shrinks to ".." and is then dropped
        // as well.
        if (result.empty() && step.size() >= 2 && step[1] == ':') {
            step.erase(0, 2);  // a drive prefix such as "C:"
        }
        if (!step.empty() && step != "." && step != "..") {
            result += (result.empty() ? "" : "/") + step;
        }
        start = end + 1;
    }
    if (result.empty()) {
        return std::nullopt;
    }
    // A trailing separator is put back because ExtractCurrentItem tells folders from files by it.
    const char last = itemName.empty() ? '\0' : itemName.back();
    return (last == '/' || last == '\\') ? result + "/" : result;
}

namespace {

// No file system takes a path this long, so an item named so cannot be unpacked.
constexpr std::size_t kMaxItemNameBytes = 4096;

// Also the distance between two looks at the cancel flag and the limits.
constexpr unsigned kReadChunk = 64 * 1024;

// What one archive has unpacked so far against its limits.
struct UnpackBudget {
    // Held by reference, so the limits must outlive the budget. The total runs across all items of
    // one call, while the count for a single item starts again in each ReadCurrentItem.
    const UnpackLimits& limits;
    std::uint64_t total = 0;
    bool exceeded = false;

    bool Cancelled() const { return limits.cancel != nullptr && limits.cancel->load() != 0; }
    // Counts bytes of the current item (itemSoFar already counted); false once a limit
    // is passed.
    bool Take(std::uint64_t itemSoFar, std::uint64_t bytes) {
        // A refused chunk is not added to total. With maxItemBytes at 100000 and full chunks, the
        // first 65536 bytes pass and the second chunk, making 131072, is refused before anything
        // of it reaches the sink.
        if (itemSoFar + bytes > limits.maxItemBytes || total + bytes > limits.maxTotalBytes) {
            exceeded = true;
            return false;
        }
        total += bytes;
        return true;
    }
};

// Reads the open current item through, counting it against the budget; every chunk goes
// to sink. False on a read error, a passed limit, a cancel or a refused chunk.
template <typename Sink>
bool ReadCurrentItem(unzFile archive, UnpackBudget& budget, Sink&& sink) {
    std::vector<char> buffer(kReadChunk);
    std::uint64_t itemBytes = 0;
    while (!budget.Cancelled()) {
        const int read = unzReadCurrentFile(archive, buffer.data(), kReadChunk);
        if (read <= 0) {
            // Zero is the end of the item, a negative number an error of reading or decompressing.
            return read == 0;
        }
        if (!budget.Take(itemBytes, std::uint64_t(read)) ||
            !sink(buffer.data(), std::size_t(read))) {
            return false;
        }
        itemBytes += std::uint64_t(read);
    }
    return false;
}

// The target must not be empty, since its last character decides between folder and file; both
// callers see to that.
bool ExtractCurrentItem(unzFile archive, const std::string& target, UnpackBudget& budget) {
    if (target.back() == '/') {
        return MakeDirectories(target);
    }
    MakeDirectories(target);
    if (unzOpenCurrentFile(archive) != UNZ_OK) {
        return false;
    }
    // The partial file lies beside the target, so an existing target stays untouched until the new
    // content is complete.
    const std::string partial = target + ".unzip";
    std::FILE* out = std::fopen(partial.c_str(), "wbe");
    bool ok = out != nullptr &&
              ReadCurrentItem(archive, budget, [out](const char* data, std::size_t size) {
                  return std::fwrite(data, 1, size, out) == size;
              });
    if (out != nullptr) {
        // Closing comes first in the expression so that it happens even after a failure. Its
        // result counts because buffered data may reach the disk only here, where a full disk
        // shows up.
        ok = std::fclose(out) == 0 && ok;
    }
    // minizip reports a wrong CRC when an item read to its end is closed, so this must come before
    // the replacement.
    ok = unzCloseCurrentFile(archive) == UNZ_OK && ok;
    ok = ok && platform::ReplacePath(partial, target);
    if (!ok) {
        platform::RemoveAll(partial);
    }
    return ok;
}

}  // namespace

bool ExtractArchive(const std::string& archivePath, const std::string& folder,
                    const UnpackLimits& limits, const std::vector<std::string>& skippedPrefixes) {
    unzFile archive = unzOpen64(archivePath.c_str());
    if (archive == nullptr) {
        return false;
    }
    bool ok = true;
    UnpackBudget budget{limits};
    for (int status = unzGoToFirstFile(archive);
         status == UNZ_OK && !budget.exceeded && !budget.Cancelled();
         status = unzGoToNextFile(archive)) {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.size_filename >= kMaxItemNameBytes) {
            // A bad item makes the result false, but the loop goes on and unpacks the others.
            ok = false;
            continue;
        }
        // The name is read with the length the archive states: it holds no terminating NUL.
        std::string name(info.size_filename, '\0');
        if (unzGetCurrentFileInfo64(archive, &info, name.data(), uLong(name.size()), nullptr, 0,
                                    nullptr, 0) != UNZ_OK) {
            ok = false;
            continue;
        }
        // The name is cut at an embedded NUL before it is cleaned. An item with no usable step
        // left, such as "../", is passed over without counting as failed.
        const auto relative = SafeItemPath(name.substr(0, name.find('\0')));
        const auto skipped = [&relative](const std::string& prefix) {
            // Prefixes are compared with the cleaned path, so "./META-INF/x" is also left out by
            // "META-INF/". This reads relative, which is why the condition below tests it first.
            return relative->compare(0, prefix.size(), prefix) == 0;
        };
        if (relative && std::none_of(skippedPrefixes.begin(), skippedPrefixes.end(), skipped)) {
            ok = ExtractCurrentItem(archive, folder + *relative, budget) && ok;
        }
    }
    unzClose(archive);
    // A cancel between two items ends the loop while ok is still true, so the flag has to be asked
    // again.
    return ok && !budget.exceeded && !budget.Cancelled();
}

bool IsReadableArchive(const std::string& archivePath, const UnpackLimits& limits) {
    unzFile archive = unzOpen64(archivePath.c_str());
    if (archive == nullptr) {
        return false;
    }
    UnpackBudget budget{limits};
    int status = unzGoToFirstFile(archive);
    for (; status == UNZ_OK; status = unzGoToNextFile(archive)) {
        if (unzOpenCurrentFile(archive) != UNZ_OK) {
            break;
        }
        const bool read =
            ReadCurrentItem(archive, budget, [](const char*, std::size_t) { return true; });
        // Closing an item read to its end checks its CRC.
        const int closed = unzCloseCurrentFile(archive);
        if (!read || closed != UNZ_OK) {
            break;
        }
    }
    unzClose(archive);
    // Each break leaves status at UNZ_OK, so only a walk that got past the last item gives true.
    return status == UNZ_END_OF_LIST_OF_FILE;
}

namespace {

// Opens the archive with the item of that name as its current one; nothing when either is
// missing.
unzFile LocateItem(const std::string& archivePath, const std::string& itemName) {
    const std::string name = !itemName.empty() && itemName.front() == '/' ? itemName.substr(1)
                                                                            : itemName;
    unzFile archive = unzOpen64(archivePath.c_str());
    if (archive == nullptr) {
        return nullptr;
    }
    // The last argument asks for a case-sensitive match. Names of folders are refused, as they
    // have no content to read.
    if (name.empty() || name.back() == '/' || unzLocateFile(archive, name.c_str(), 1) != UNZ_OK) {
        unzClose(archive);
        return nullptr;
    }
    // The caller now owns the open archive and has to close it.
    return archive;
}

}  // namespace

std::optional<std::string> ReadArchiveItem(const std::string& archivePath,
                                           const std::string& itemName,
                                           const UnpackLimits& limits) {
    unzFile archive = LocateItem(archivePath, itemName);
    if (archive == nullptr) {
        return std::nullopt;
    }
    if (unzOpenCurrentFile(archive) != UNZ_OK) {
        unzClose(archive);
        return std::nullopt;
    }
    UnpackBudget budget{limits};
    std::string content;
    const bool read = ReadCurrentItem(archive, budget, [&content](const char* data, std::size_t size) {
        content.append(data, size);
        return true;
    });
    // Closing an item read to its end checks its CRC.
    const bool closed = unzCloseCurrentFile(archive) == UNZ_OK;
    unzClose(archive);
    // Both results are needed: reading can succeed on data whose checksum turns out wrong at
    // closing. Content gathered up to then is dropped.
    if (!read || !closed) {
        return std::nullopt;
    }
    return content;
}

bool ExtractArchiveItem(const std::string& archivePath, const std::string& itemName,
                        const std::string& target, const UnpackLimits& limits) {
    unzFile archive = LocateItem(archivePath, itemName);
    // The target is the caller's own path and is not passed through SafeItemPath. The archive may
    // already be open here, hence the close below.
    if (archive == nullptr || target.empty() || target.back() == '/') {
        if (archive != nullptr) {
            unzClose(archive);
        }
        return false;
    }
    UnpackBudget budget{limits};
    const bool ok = ExtractCurrentItem(archive, target, budget);
    unzClose(archive);
    return ok && !budget.exceeded && !budget.Cancelled();
}
