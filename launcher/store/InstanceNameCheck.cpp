/*
 * Tests a proposed name in a fixed order (empty, unchanged, taken, unsafe) and returns the text
 * for the first test that fails, so an instance's own name is reported as unchanged rather than
 * taken.
 */
#include "launcher/store/InstanceNameCheck.h"

#include "launcher/store/CInstanceList.h"
#include "launcher/store/InstanceFolders.h"

std::string InstanceNameProblem(const std::string& name, const std::string& currentName,
                                const std::string& programFolder) {
    if (name.empty()) {
        return kInstanceNameEmpty;
    }
    if (!currentName.empty() && name == currentName) {
        return kInstanceNameUnchanged;
    }
    if (CInstanceList(false, programFolder).Contains(name)) {
        return kInstanceNameTaken;
    }
    if (!IsSafeInstanceName(name)) {
        return kInstanceNameUnsafe;
    }
    return {};
}
