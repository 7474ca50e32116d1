#pragma once

#include <string>
#include <vector>

// One resource of an asset index: its name, the hash it is stored under, its size.
struct AssetObject {
    std::string name;
    std::string hash;
    int size = 0;
};

std::string AssetIndexPath(const std::string& gamePath, const std::string& indexId);

// Loads gamePath/assets/indexes/<id>.json into objects, in ascending byte order of the
// names. False for an id that is not one safe file name (see IsSafeFileId), when the file
// is missing or empty, or a member has the wrong type; a file
// that is not JSON leaves the list as it was and still gives true.
bool LoadAssetIndex(const std::string& gamePath, const std::string& indexId,
                    std::vector<AssetObject>& objects);
