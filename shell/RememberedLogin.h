#pragma once

// The remembered login of an edition: "UserName" and "AutoLogin" in the user's settings, the
// password in the secret store (never in the clear).

#include <QString>
#include <optional>

namespace sys {
class Settings;
class SecretStore;
} // namespace sys

namespace zuk {

struct RememberedLogin
{
    std::optional<QString> userName;
    std::optional<QString> password;
    bool autoLogin = false; // "AutoLogin" present, whatever its value
};

RememberedLogin readRememberedLogin(const sys::Settings& settings, sys::SecretStore& secrets);

// After a successful login, by the three boxes: each value written when its boxes are checked, else
// deleted ("Password" needs both name and password boxes, "AutoLogin" all three). False when the
// secret store refused to keep the password (nothing of it is remembered then, nor "AutoLogin").
bool writeRememberedLogin(sys::Settings& settings, sys::SecretStore& secrets, const QString& userName,
                          const QString& password, bool rememberName, bool rememberPassword, bool autoLogin);

// All three values deleted.
void forgetRememberedLogin(sys::Settings& settings, sys::SecretStore& secrets);

// The secret store's service name for an edition.
QString secretServiceName(const QString& editionKey);

inline constexpr const char* RememberedUserNameValue = "UserName";
inline constexpr const char* RememberedPasswordValue = "Password";
inline constexpr const char* RememberedAutoLoginValue = "AutoLogin";

} // namespace zuk
