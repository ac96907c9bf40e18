#include "shell/Session.h"

namespace zuk {

void Session::setScope(int region, const QString& name)
{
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
