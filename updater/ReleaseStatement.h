#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The maker's signed word on one package: what it is, which version, and the exact bytes
// (size and SHA-256). Published beside the package as "<package>.statement" with its
// Ed25519 signature in "<package>.statement.sig", so the signature covers what the package
// is for and not only its bytes: a validly signed Java runtime cannot pass as a launcher
// update, nor an old release as a new one.
//
// The statement is text, one "key=value" a line:
//   kind=launcher            (or java-linux-x64, java-linux-i586)
//   version=0.1.4            (digits and dots)
//   sha256=<64 hex digits>
//   size=<bytes>
struct ReleaseStatement {
    std::string kind;
    std::string version;
    std::string sha256;  // lowercase
    std::int64_t size = 0;
};

inline constexpr const char* kLauncherPackageKind = "launcher";

// The kind of the Java runtime archive for a machine of that bitness.
std::string JavaRuntimeKind(int bitness);

// Nothing unless every one of the four keys appears exactly once with a well-formed value.
// Lines may end with "\r\n"; keys it does not know are left for newer updaters.
std::optional<ReleaseStatement> ReadReleaseStatement(std::string_view text);

// What the caller asked for. The statement must name that kind; with a version, that very
// version; with a running version, none older than it, so a signed old release served as
// the new one is refused.
struct PackageExpectation {
    std::string kind;
    std::string version;         // empty: any version
    std::string runningVersion;  // empty: no downgrade rule
};

// Empty when the statement is what was asked for, else why not (for the log).
std::string StatementMismatch(const ReleaseStatement& statement,
                              const PackageExpectation& expected);
