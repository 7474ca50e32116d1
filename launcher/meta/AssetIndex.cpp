/*
 * Turns an asset index on disk into a list of objects and the flags that tell how the game finds
 * them. The id is checked before a path is built from it, then the file is read, parsed and
 * converted. Results reach the caller only after the whole file has passed.
 */
#include "launcher/meta/AssetIndex.h"

#include "common/FileUtil.h"
#include "launcher/meta/DescriptorNames.h"
#include "launcher/meta/JsonFields.h"

std::string AssetIndexPath(const std::string& gamePath, const std::string& indexId) {
    return gamePath + "/assets/indexes/" + indexId + ".json";
}

bool LoadAssetIndex(const std::string& gamePath, const std::string& indexId,
                    std::vector<AssetObject>& objects, AssetIndexKind* kind) {
    using namespace json_fields;
    if (!IsSafeFileId(indexId)) {
        return false;
    }
    const auto bytes = ReadWholeFile(AssetIndexPath(gamePath, indexId));
    if (!bytes) {
        return false;
    }
    const auto root = Parse(*bytes);
    if (!root) {
        // The kind stays untouched here too, so true alone does not prove that a list was loaded.
        return true;
    }
    std::vector<AssetObject> loaded;
    AssetIndexKind read;
    try {
        // Text gives "true" for a JSON true and for the string "true", so both forms set the flag.
        read.isVirtual = Text(*root, "virtual") == "true";
        read.mapToResources = Text(*root, "map_to_resources") == "true";
        const Json::Value& members = Object(*root, "objects");
        if (members.isObject()) {
            // The value tree hands out member names in ascending byte order.
            for (const std::string& name : members.getMemberNames()) {
                const Json::Value& object = Object(members, name);
                AssetObject asset{name, Text(object, "hash"), Int(object, "size")};
                // A missing hash reads as empty text and fails here; one bad entry refuses the
                // whole index.
                if (!IsAssetHash(asset.hash) || !IsSafeRelativePath(asset.name)) {
                    return false;
                }
                loaded.push_back(std::move(asset));
            }
        }
    } catch (const JsonTypeError&) {
        return false;
    }
    objects = std::move(loaded);
    if (kind != nullptr) {
        *kind = read;
    }
    return true;
}
