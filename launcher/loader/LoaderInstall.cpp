#include "launcher/loader/LoaderInstall.h"

#include "common/FileUtil.h"
#include "launcher/launch/GameFiles.h"
#include "launcher/loader/ForgeInstaller.h"
#include "launcher/loader/MetaProfileInstaller.h"
#include "launcher/meta/DescriptorNames.h"
#include "launcher/meta/VersionDescriptor.h"

namespace {

// A start from the build's own mirror fetches only the instance's own version file, so the
// game version a loader inherits from must be in the game folder before the loader is.
bool HasParentForMirror(const LoaderChoice& choice, const LoaderInstallContext& context) {
    if (context.source != DownloadSource::kMirror) {
        return true;
    }
    const auto loads = [&] {
        VersionDescriptor parent;
        const auto text = ReadWholeFile(VersionDescriptorPath(context.gamePath, choice.gameVersion));
        return text && ParseVersionDescriptor(*text, parent);
    };
    if (loads()) {
        return true;
    }
    RefreshVersionFile(context.gamePath, choice.gameVersion, context.endpoints, context.retry,
                       context.cancel);
    return loads();
}

}  // namespace

std::optional<std::string> InstallLoader(const LoaderChoice& choice,
                                         const LoaderInstallContext& context,
                                         std::string& failure) {
    // Both versions become parts of paths and addresses.
    if (!IsSafeFileId(choice.gameVersion) || !IsSafeFileId(choice.loaderVersion)) {
        failure = "游戏版本或加载器版本无效，请重新选择。";
        return std::nullopt;
    }
    if (choice.kind != LoaderKind::kNone && !HasParentForMirror(choice, context)) {
        failure = "无法获取游戏版本 " + choice.gameVersion + " 的版本文件，请检查网络连接后再试。";
        return std::nullopt;
    }
    switch (choice.kind) {
        case LoaderKind::kFabric:
        case LoaderKind::kQuilt:
            return InstallMetaProfile(choice, context, failure);
        case LoaderKind::kForge:
        case LoaderKind::kNeoForge:
            return InstallForge(choice, context, failure);
        case LoaderKind::kNone:
            break;
    }
    failure = "没有选择加载器。";
    return std::nullopt;
}
