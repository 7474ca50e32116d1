#pragma once

#include <string>
#include <vector>

struct Account;

// The secrets the launcher holds for its players, gathered so that what it shows or
// exports can hide them.

// Keeps the account's tokens in mind for the rest of the run. The account list calls it
// for every account it reads or is given, so a token that a renewal or a new login has
// since replaced is still known: a game started before, or a log written then, may still
// print it. Safe from any thread.
void RememberAccountSecrets(const Account& account);

// Every secret the launcher holds: the tokens of each account in the list (access token,
// Microsoft refresh token, login server's client token), the stored password and every
// token kept in mind this run. Reads the settings file.
std::vector<std::string> HeldSecrets(const std::string& programFolder);
