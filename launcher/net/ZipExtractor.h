#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How much unpacking one archive may write unless its caller says otherwise: native-library
// archives unpack to a few MB and the legacy resources archive to about 60 MB, so these are
// far above either, and a small archive that claims (or holds) gigabytes stops here. Only
// a Java runtime's archive is allowed more (its largest item is about 140 MB).
inline constexpr std::uint64_t kMaxUnpackedItemBytes = std::uint64_t(128) << 20;
inline constexpr std::uint64_t kMaxUnpackedArchiveBytes = std::uint64_t(512) << 20;

// How much unpacking one archive may write, and the flag that stops it. The bytes actually
// unpacked are counted, per item and in all, whatever the archive claims.
struct UnpackLimits {
    std::uint64_t maxItemBytes = kMaxUnpackedItemBytes;
    std::uint64_t maxTotalBytes = kMaxUnpackedArchiveBytes;
    // Unpacking stops soon after this becomes non-zero; the flag outlives the call.
    const std::atomic<int>* cancel = nullptr;
};

// Unpacks every item of the ZIP archive below folder (which ends with a separator),
// creating folders and replacing files. Item names are made relative first, so no item
// lands outside folder. False when the archive cannot be opened or an item fails; an
// item whose name is 4096 bytes or longer is not unpacked and counts as failed. Once an
// item or the whole would pass its limit, or the cancel flag is set, unpacking stops and
// fails; the item being unpacked then is removed, so no more than the limits is written.
// Items whose path starts with one of skippedPrefixes ("META-INF/") are left out.
bool ExtractArchive(const std::string& archivePath, const std::string& folder,
                    const UnpackLimits& limits = {},
                    const std::vector<std::string>& skippedPrefixes = {});

// An item name as a path below the target folder: separators unified, drive prefixes,
// leading separators and "." and ".." steps removed. Nothing when no step is left.
std::optional<std::string> SafeItemPath(const std::string& itemName);

// The bytes of the item named exactly itemName (a leading "/" ignored), within the item
// limit; nothing when the file is no ZIP archive, holds no such item, or the item passes
// a limit or fails its checksum.
std::optional<std::string> ReadArchiveItem(const std::string& archivePath,
                                           const std::string& itemName,
                                           const UnpackLimits& limits = {});

// Unpacks the item named exactly itemName (a leading "/" ignored) to target, replacing it
// only once the whole item is read and checked; false as ReadArchiveItem.
bool ExtractArchiveItem(const std::string& archivePath, const std::string& itemName,
                        const std::string& target, const UnpackLimits& limits = {});

// True when the file is a ZIP archive whose every item reads back whole with the right
// checksum, within the limits; a truncated or damaged download fails here.
bool IsReadableArchive(const std::string& archivePath, const UnpackLimits& limits = {});
