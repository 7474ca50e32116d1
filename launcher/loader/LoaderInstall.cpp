#include "launcher/loader/LoaderInstall.h"

#include "launcher/loader/ForgeInstaller.h"
#include "launcher/loader/MetaProfileInstaller.h"
#include "launcher/meta/DescriptorNames.h"

std::optional<std::string> InstallLoader(const LoaderChoice& choice,
                                         const LoaderInstallContext& context,
                                         std::string& failure) {
    // Both versions become parts of paths and addresses.
    if (!IsSafeFileId(choice.gameVersion) || !IsSafeFileId(choice.loaderVersion)) {
        failure = "游戏版本或加载器版本无效，请重新选择。";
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
