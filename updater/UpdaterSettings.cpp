#include <filesystem>

#include "platform/Signature.h"
#include "platform/System.h"
#include "updater/UpdaterJob.h"

// Compiled into each updater program with its mirror host and public key, so a test build
// of the program can meet a loopback mirror; the release build has the launcher's mirror.
UpdaterSettings UpdaterSettings::BuiltIn() {
    UpdaterSettings settings;
    settings.endpoints = Endpoints::BuiltIn();
    settings.endpoints.mirrorHost = VORLANE_UPDATER_MIRROR_HOST;
    settings.publicKey = platform::PublicKeyFromHex(VORLANE_UPDATE_PUBLIC_KEY).value_or("");
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    settings.targetFolder = error ? std::string() : folder.string() + "/";
    settings.bitness = platform::NativeBitness();
    return settings;
}
