#include "launcher/account/HeldSecrets.h"

#include <mutex>
#include <set>

#include "launcher/account/Account.h"
#include "launcher/account/AccountList.h"
#include "launcher/store/CLauncherConfig.h"

namespace {

struct Remembered {
    std::mutex mutex;
    std::set<std::string> secrets;
};

Remembered& Memory() {
    static Remembered remembered;
    return remembered;
}

}  // namespace

void RememberAccountSecrets(const Account& account) {
    Remembered& memory = Memory();
    const std::lock_guard lock(memory.mutex);
    for (const std::string* secret :
         {&account.accessToken, &account.refreshToken, &account.clientToken}) {
        if (!secret->empty()) {
            memory.secrets.insert(*secret);
        }
    }
}

std::vector<std::string> HeldSecrets(const std::string& programFolder) {
    // Reading the list keeps its tokens in mind with the earlier ones.
    AccountList accounts(programFolder);
    accounts.Load();
    CLauncherConfig settings(programFolder);
    settings.Load();
    std::vector<std::string> held;
    {
        Remembered& memory = Memory();
        const std::lock_guard lock(memory.mutex);
        held.assign(memory.secrets.begin(), memory.secrets.end());
    }
    if (!settings.PWD().empty()) {
        held.push_back(settings.PWD());
    }
    return held;
}
