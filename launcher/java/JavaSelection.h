#pragma once

#include <optional>
#include <string>
#include <vector>

#include "launcher/java/JavaDiscovery.h"

struct VersionDescriptor;

// The settings' word for letting each launch choose the Java its version needs.
inline constexpr const char* kAutomaticJava = "auto";

// The Java feature release a game version needs: what its version file names, 8 when it
// names none (every version before 1.17 ran on Java 8).
int RequiredJavaMajor(const VersionDescriptor& descriptor);

// The installed runtime a game version that needs `required` starts with; nothing when
// none fits. Exactly that release is best. A version that needs Java 8 gets Java 8 only:
// those versions (and Forge and the other mods of their time) break on Java 9 and later,
// which changed the class loader they rely on. Later versions run on newer releases, so
// the nearest newer one is taken. Within a release a 64-bit runtime comes first, then the
// list order.
std::optional<JavaCandidate> ChooseJava(const std::vector<JavaCandidate>& installed, int required);

// The runtime a tool of the launcher runs on (a mod loader's installer) when the player
// left the choice to the launcher: the newest release, 64-bit first; nothing when none is
// installed.
std::optional<JavaCandidate> NewestJava(const std::vector<JavaCandidate>& installed);

// The name of Mojang's runtime for a version: the component its file names, else the
// one Mojang publishes for the release it needs; empty when there is none.
std::string RuntimeComponentFor(const VersionDescriptor& descriptor);
