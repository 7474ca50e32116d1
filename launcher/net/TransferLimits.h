#pragma once

#include <chrono>
#include <cstdint>

// How much one transfer may bring and how long it may take in all. A transfer that
// reaches either limit fails and keeps nothing beyond the byte limit on disk.
struct TransferLimit {
    std::int64_t maxBytes;
    std::chrono::milliseconds totalTime;
};

// The limit of each kind of file the programs fetch, where the caller knows no size: far
// above the largest real file of that kind, so only a server that sends something else
// (an endless body, a page of another kind) ever reaches it.
namespace transfer_limits {

inline constexpr std::int64_t kMiB = 1024 * 1024;

// The slowest speed an attempt is given time for: a minute to start, then this many bytes
// a second for the longest body it may bring. A resumable download that runs out of time
// goes on from where it stopped on its next try.
inline constexpr std::int64_t kSlowestBytesPerSecond = 64 * 1024;
inline constexpr std::chrono::milliseconds kTimeToStart{60000};

constexpr std::chrono::milliseconds TimeFor(std::int64_t bytes) {
    return kTimeToStart + std::chrono::milliseconds(bytes * 1000 / kSlowestBytesPerSecond);
}

// Mojang's version list is about 0.4 MB and grows by a few kB a release.
inline constexpr TransferLimit kVersionList{16 * kMiB, std::chrono::minutes(2)};
// A version file is a few tens of kB (1.21: 28 kB; modded ones a few hundred kB).
inline constexpr TransferLimit kVersionFile{8 * kMiB, std::chrono::minutes(2)};
// The asset index of 1.21 is 0.53 MB, the largest so far.
inline constexpr TransferLimit kAssetIndex{32 * kMiB, std::chrono::minutes(2)};
// Mojang's index of Java runtimes is about 0.1 MB, a runtime's file manifest about 0.2 MB.
inline constexpr TransferLimit kJavaRuntimeIndex{8 * kMiB, std::chrono::minutes(2)};
// A mod's icon is a small picture of a few kB.
inline constexpr TransferLimit kIcon{2 * kMiB, std::chrono::minutes(1)};
// Game files whose version file declares no size (the client jar, 31 MB in 1.21, and the
// libraries of older version files, the largest about 15 MB).
inline constexpr std::int64_t kUndeclaredGameFile = 256 * kMiB;
// The updater's packages: the launcher's own files (a few MB) and a Java runtime archive
// (about 50 MB zipped for Java 21).
inline constexpr std::int64_t kUpdatePackage = 64 * kMiB;
inline constexpr std::int64_t kJavaRuntimePackage = 512 * kMiB;

}  // namespace transfer_limits
