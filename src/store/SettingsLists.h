#pragma once
// The two numbered lists of the settings file: the subscribed groups ([Groups] Group%d ...) and
// the news servers ([Newsservers] Server%d ...). A list ends at the first number whose name
// (Group%d) or host (Server%d) is empty or missing.
#include "store/IniFile.h"
#include "store/OptionValues.h"
#include "store/PasswordStore.h"

// Appends the groups of the file to values.m_subscribedGroups, each a new Group record with its
// name, download directory, last-scan time, sort column and sort direction.
void ReadGroups(const IniFile& ini, OptionValues& values);
void WriteGroups(IniFile& ini, const OptionValues& values);

// Fills the active servers and values.m_disabledServers in file order. A password comes from the
// file (unscrambled) when it holds one, else from the password store; the servers with one are
// noted in values.m_heldPasswordKeys.
void ReadServers(const IniFile& ini, OptionValues& values, PasswordStore& passwords);
// Writes the active servers, then the disabled ones numbered on after them. Passwords go to the
// store, and the file gets an empty Server%dPassWord; while the store is unavailable, the file
// gets the scrambled password. Returns the keys the store took.
std::vector<PasswordKey> WriteServers(IniFile& ini, const OptionValues& values, PasswordStore& passwords);
// Once the file is written: removes from the store the passwords of servers that are gone and
// those the user cleared in this run (values.m_heldPasswordKeys), never the password of a
// configured server that merely failed to load. `saved` (from WriteServers) becomes the held list.
void ForgetStalePasswords(OptionValues& values, PasswordStore& passwords, std::vector<PasswordKey> saved);
