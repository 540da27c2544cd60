/*
 * Copies the poster's name in from the settings and back out, refusing any name that
 * IsSafeCommandArgument rejects.
 */
#include "options/UserInfoPageModel.h"

#include "net/CommandArgument.h"
#include "store/OptionValues.h"

void UserInfoPageModel::Load(const OptionValues& values) { name = values.m_UserInfoName; }

std::optional<PageRefusal> UserInfoPageModel::Check() const {
    if (IsSafeCommandArgument(name)) return std::nullopt;
    return PageRefusal{kUserInfoPage, kMultiLineMessage, -1};
}

void UserInfoPageModel::Store(OptionValues& values) const {
    // The comparison means an unchanged name leaves the setting untouched.
    if (values.m_UserInfoName != name) values.m_UserInfoName = name;
}
