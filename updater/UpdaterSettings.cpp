#include <filesystem>

#include "platform/Signature.h"
#include "platform/System.h"
#include "updater/UpdaterJob.h"

UpdaterSettings UpdaterSettings::BuiltIn() {
    UpdaterSettings settings;
    settings.endpoints = Endpoints::BuiltIn();
    settings.publicKey = platform::PublicKeyFromHex(VORLANE_UPDATE_PUBLIC_KEY).value_or("");
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    settings.targetFolder = error ? std::string() : folder.string() + "/";
    settings.bitness = platform::NativeBitness();
    return settings;
}
