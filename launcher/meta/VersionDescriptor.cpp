#include "launcher/meta/VersionDescriptor.h"

#include "common/FileUtil.h"
#include "launcher/meta/DescriptorNames.h"
#include "launcher/meta/JsonFields.h"

namespace {

LibraryEntry ReadLibrary(const Json::Value& element) {
    using namespace json_fields;
    LibraryEntry library;
    library.name = Text(element, "name");
    const Json::Value& rules = Array(element, "rules");
    for (Json::ArrayIndex i = 0; i < rules.size(); ++i) {
        const Json::Value& rule = ObjectElement(rules, i);
        library.rules.push_back({Text(rule, "action"), Text(Object(rule, "os"), "name")});
    }
    const Json::Value& natives = Object(element, "natives");
    library.nativesLinux = Text(natives, "linux");
    library.nativesWindows = Text(natives, "windows");
    library.nativesOsx = Text(natives, "osx");
    const Json::Value& exclude = Array(Object(element, "extract"), "exclude");
    for (Json::ArrayIndex i = 0; i < exclude.size(); ++i) {
        library.extractExclude.push_back(Text(exclude[i]));
    }
    return library;
}

}  // namespace

std::string VersionDescriptorPath(const std::string& gamePath, const std::string& versionId) {
    return gamePath + "/versions/" + versionId + "/" + versionId + ".json";
}

bool LoadVersionDescriptor(const std::string& gamePath, const std::string& versionId,
                           VersionDescriptor& descriptor) {
    using namespace json_fields;
    if (!IsSafeFileId(versionId)) {
        return false;
    }
    const auto bytes = ReadWholeFile(VersionDescriptorPath(gamePath, versionId));
    if (!bytes) {
        return false;
    }
    const auto root = Parse(*bytes);
    if (!root) {
        return false;
    }
    descriptor = VersionDescriptor{};
    try {
        descriptor.id = Text(*root, "id");
        descriptor.time = Text(*root, "time");
        descriptor.releaseTime = Text(*root, "releaseTime");
        descriptor.type = Text(*root, "type");
        descriptor.minecraftArguments = Text(*root, "minecraftArguments");
        descriptor.minimumLauncherVersion = Int(*root, "minimumLauncherVersion");
        descriptor.assets = Text(*root, "assets");
        const Json::Value& libraries = Array(*root, "libraries");
        for (Json::ArrayIndex i = 0; i < libraries.size(); ++i) {
            descriptor.libraries.push_back(ReadLibrary(ObjectElement(libraries, i)));
        }
        descriptor.mainClass = Text(*root, "mainClass");
    } catch (const JsonTypeError&) {
        descriptor = VersionDescriptor{};
        return false;
    }
    return true;
}

bool IsLegacyVersion(const std::string& versionId) {
    return versionId.find("1.6") != std::string::npos ||
           versionId.find("1.7.2") != std::string::npos;
}
