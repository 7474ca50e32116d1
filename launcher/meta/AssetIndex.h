#pragma once

#include <string>
#include <vector>

// One resource of an asset index: its name, the hash it is stored under, its size.
struct AssetObject {
    std::string name;
    std::string hash;
    int size = 0;
};

// How the game of an index's era finds its assets: modern games read assets/objects;
// "virtual" ones a copy under their names in assets/virtual/<index>; "map_to_resources"
// ones (before 1.6) a copy in the instance's resources folder.
struct AssetIndexKind {
    bool isVirtual = false;
    bool mapToResources = false;
};

std::string AssetIndexPath(const std::string& gamePath, const std::string& indexId);

// Loads gamePath/assets/indexes/<id>.json into objects, in ascending byte order of the
// names, and its kind when asked. False for an id that is not one safe file name (see
// IsSafeFileId), when the file is missing or empty, a member has the wrong type, an
// object's hash is not 40 hexadecimal digits or its name would leave a folder; a file
// that is not JSON leaves the list as it was and still gives true.
bool LoadAssetIndex(const std::string& gamePath, const std::string& indexId,
                    std::vector<AssetObject>& objects, AssetIndexKind* kind = nullptr);
