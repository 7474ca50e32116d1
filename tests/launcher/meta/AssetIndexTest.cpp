/*
 * Checks how an asset index file becomes a list of AssetObject entries, and what is left in the
 * caller's list when the file is bad. The fixture writes a JSON text under assets/indexes in a
 * temporary game folder and LoadAssetIndex reads it back by id, so the tests go through real files
 * rather than a parser alone.
 */
#include <gtest/gtest.h>

#include "launcher/meta/AssetIndex.h"
#include "tests/support/TempFolder.h"

namespace {

class AssetIndexTest : public ::testing::Test {
protected:
    bool Load(const std::string& json, std::vector<AssetObject>& objects) const {
        folder_.Write("assets/indexes/i.json", json);
        return LoadAssetIndex(folder_.Path(), "i", objects);
    }

    TempFolder folder_;
};

TEST_F(AssetIndexTest, ListsObjectsInByteOrderOfTheirNames) {
    std::vector<AssetObject> objects;
    const std::string aa = "aa22" + std::string(36, '0');
    const std::string bb = "bb11" + std::string(36, '0');
    ASSERT_TRUE(Load(R"({"objects":{
        "b":{"hash":")" + bb + R"(","size":3},
        "a":{"hash":")" + aa + R"(","size":2.7},
        "B":{"hash":")" + aa + R"("}}})",
                     objects));
    ASSERT_EQ(objects.size(), 3u);
    const std::vector<std::string> names = {"B", "a", "b"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(objects[i].name, names[i]);
    }
    EXPECT_EQ(objects[0].hash, aa);  // two names, one hash: two entries
    EXPECT_EQ(objects[0].size, 0);
    // A fractional size is cut, not rounded, so 2.7 gives 2; "B" above has no size member and
    // gives 0.
    EXPECT_EQ(objects[1].size, 2);
}

TEST_F(AssetIndexTest, FailureCases) {
    const std::vector<AssetObject> earlier = {{"earlier", "h", 1}};
    struct Case {
        const char* what;
        std::string json;
        bool result;
        std::size_t size;  // of the list afterwards
    };
    // The list holds one earlier entry before each load, so a size of 1 means it was left alone
    // and 0 means it was emptied. The result is a separate matter: text that is not JSON returns
    // true, while an empty file returns false.
    const std::vector<Case> cases = {
        {"no objects member", R"({"virtual":true})", true, 0},
        {"not JSON keeps the list", "{ nope", true, 1},
        {"size as text", R"({"objects":{"a":{"hash":"h","size":"3"}}})", false, 1},
        {"object as array", R"({"objects":{"a":["h"]}})", false, 1},
        {"objects as array", R"({"objects":[]})", false, 1},
        {"empty file", "", false, 1},
        {"object without a hash", R"({"objects":{"c":{"size":9}}})", false, 1},
        {"null object", R"({"objects":{"d":null}})", false, 1},
    };
    for (const auto& c : cases) {
        std::vector<AssetObject> objects = earlier;
        EXPECT_EQ(Load(c.json, objects), c.result) << c.what;
        EXPECT_EQ(objects.size(), c.size) << c.what;
    }
    std::vector<AssetObject> objects = earlier;
    EXPECT_FALSE(LoadAssetIndex(folder_.Path(), "absent", objects));
    EXPECT_EQ(objects.size(), 1u);
}

}  // namespace
