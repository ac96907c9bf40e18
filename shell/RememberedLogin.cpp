#include "shell/RememberedLogin.h"

#include "sys/SecretStore.h"
#include "sys/Settings.h"

namespace zuk {

namespace {
const QString kUserName = QString::fromLatin1(RememberedUserNameValue);
const QString kPassword = QString::fromLatin1(RememberedPasswordValue);
const QString kAutoLogin = QString::fromLatin1(RememberedAutoLoginValue);
} // namespace

QString secretServiceName(const QString& editionKey)
{
    return QStringLiteral("ZUK/") + editionKey;
}

RememberedLogin readRememberedLogin(const sys::Settings& settings, sys::SecretStore& secrets)
{
    RememberedLogin r;
    if (settings.contains(kUserName))
        r.userName = settings.stringValue(kUserName);
    r.password = secrets.read(kPassword);
    r.autoLogin = settings.contains(kAutoLogin);
    return r;
}

bool writeRememberedLogin(sys::Settings& settings, sys::SecretStore& secrets, const QString& userName,
                          const QString& password, bool rememberName, bool rememberPassword, bool autoLogin)
{
    if (rememberName)
        settings.setValue(kUserName, userName);
    else
        settings.remove(kUserName);
    bool kept = true;
    if (rememberName && rememberPassword) {
        kept = secrets.store(kPassword, password);
        if (!kept) // no older password may stand in for the refused one
            secrets.remove(kPassword);
    } else {
        secrets.remove(kPassword);
    }
    // An automatic login without a password would only fail at the next start.
    if (kept && rememberName && rememberPassword && autoLogin)
        settings.setValue(kAutoLogin, 1);
    else
        settings.remove(kAutoLogin);
    // A password an older version may have left in the settings never stays there.
    settings.remove(kPassword);
    settings.sync();
    return kept;
}

void forgetRememberedLogin(sys::Settings& settings, sys::SecretStore& secrets)
{
    settings.remove(kUserName);
    settings.remove(kAutoLogin);
    settings.remove(kPassword);
    secrets.remove(kPassword);
    settings.sync();
}

} // namespace zuk
