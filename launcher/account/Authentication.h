#pragma once

#include <atomic>
#include <string>

#include "common/ProgramFolder.h"
#include "launcher/net/Endpoints.h"

// Logging a Mojang account in: one request with name and password, the answer stored in
// the account store. Blocks its thread; callable from any thread.

// The request body: compact JSON, keys in byte order, UTF-8, one line feed at the end.
std::string AuthRequestBody(const std::string& userName, const std::string& password);

class AccountStore;

// Reads the service's answer into the store (without saving it). False, with the text
// to show in errorText (when given), for an empty, unreadable or error answer or one
// without an access token.
bool ReadLoginReply(const std::string& body, AccountStore& store, std::string* errorText);

// Logs in with the given name and password and stores the result in the settings file
// at iniPath. On failure, errorText (when given) receives the text to show. The optional
// flag ends the request early (a failure).
bool LoginWith(const std::string& userName, const std::string& password, std::string* errorText,
               const Endpoints& endpoints = Endpoints::BuiltIn(),
               const std::string& iniPath = SettingsFilePath(),
               const std::atomic<int>* cancel = nullptr);

// What Login reports when the stored password can no longer be revealed (a settings file
// from another user or machine, or a lost key): the user has to type it again.
inline constexpr const char* kPasswordUnreadable = "保存的密码无法读取,请重新输入密码";

// Logs in with the name and password stored in the settings; a stored password that
// cannot be revealed fails at once with kPasswordUnreadable, sending nothing.
bool Login(std::string* errorText, const Endpoints& endpoints = Endpoints::BuiltIn(),
           const std::string& programFolder = GetProgramFolder(),
           const std::atomic<int>* cancel = nullptr);
