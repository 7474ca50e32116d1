#pragma once

#include <optional>
#include <string>

// Unpacks every item of the ZIP archive below folder (which ends with a separator),
// creating folders and replacing files. Item names are made relative first, so no item
// lands outside folder. False when the archive cannot be opened or an item fails; an
// item whose name is 4096 bytes or longer is not unpacked and counts as failed.
bool ExtractArchive(const std::string& archivePath, const std::string& folder);

// An item name as a path below the target folder: separators unified, drive prefixes,
// leading separators and "." and ".." steps removed. Nothing when no step is left.
std::optional<std::string> SafeItemPath(const std::string& itemName);

// True when the file is a ZIP archive whose every item reads back whole with the right
// checksum; a truncated or damaged download fails here.
bool IsReadableArchive(const std::string& archivePath);
