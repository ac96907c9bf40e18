/*
 * Builds the session user from a dataset's current row and keeps the program-wide session state.
 * Each setter stores its value and emits its own signal. Scope and settings row signal only on a
 * real change, while user and formats signal on every set. reset clears all of it while signals
 * are blocked.
 */
#include "shell/Session.h"

#include "db/Dataset.h"

namespace zuk {

SessionUser sessionUserFrom(db::Dataset& user)
{
    SessionUser who;
    // A closed or empty dataset gives the default user: id 0 and empty texts.
    if (!user.isOpen() || user.isEmpty())
        return who;
    const auto text = [&user](const char* name) {
        const QString field = QLatin1String(name);
        // A missing field reads as an empty string, so a missing id becomes 0 through toInt.
        return user.hasField(field) ? user.value(field).toString() : QString();
    };
    who.id = text("id").toInt();
    who.name = text("name");
    who.role = text("Function");
    who.opties = text("opties");
    who.email = text("email");
    who.usertype = text("usertype");
    who.scope = scopeUserFrom(user);
    return who;
}

void Session::setScope(int region, const QString& name)
{
    // Both the id and the name must match to skip; a new name for the same region still signals.
    if (region == m_region && name == m_regionName)
        return;
    m_region = region;
    m_regionName = name;
    emit scopeChanged(region);
}

void Session::setUser(const SessionUser& user)
{
    m_user = user;
    emit userChanged();
}

void Session::setFormats(const FormatSettings& formats)
{
    m_formats = formats;
    emit formatsChanged();
}

void Session::setSettingsRow(int id)
{
    if (id == m_settingsRow)
        return;
    m_settingsRow = id;
    emit settingsRowChanged(id);
}

void Session::reset()
{
    const QSignalBlocker quiet(this);
    m_region = 0;
    m_regionName.clear();
    m_user = {};
    m_formats = {};
    m_settingsRow = 0;
}

Session& session()
{
    static Session instance;
    return instance;
}

} // namespace zuk
