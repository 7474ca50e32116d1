#pragma once

#include <string_view>

// Checks for the names that the mirror's JSON files turn into paths. The mirror speaks
// plain HTTP, so these names are untrusted: one that could step out of its folder is
// refused before anything is built from it.

// A version id or an asset index id: one file-name step, without separators or "..".
bool IsSafeFileId(std::string_view id);

// A library coordinate "group:artifact:version" whose parts stay inside the library
// root: no separators and no ".." in any part. Empty parts are allowed (they name a
// file that never exists, which the download then reports).
bool IsSafeLibraryName(std::string_view name);

// A relative path of "/"-separated steps that stays below its root: not empty, no leading
// "/", no backslash, no empty, "." or ".." step. Library paths and asset names.
bool IsSafeRelativePath(std::string_view path);

// A native classifier such as "natives-linux" or "natives-windows-${arch}".
bool IsSafeClassifier(std::string_view classifier);

// An asset object's hash: exactly 40 hexadecimal digits.
bool IsAssetHash(std::string_view hash);
