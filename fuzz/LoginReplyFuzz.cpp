// The account service's answer, whatever it holds: read or refused with a text to show.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "launcher/account/AccountStore.h"
#include "launcher/account/Authentication.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AccountStore store(ScratchFolder() + "never-written.ini");
    std::string error;
    if (ReadLoginReply(std::string(AsText(data, size)), store, &error)) {
        Require(!store.accessToken.empty(), "an accepted answer carries a token");
    } else {
        Require(!error.empty(), "a refused answer has a text for the user");
    }
    return 0;
}
