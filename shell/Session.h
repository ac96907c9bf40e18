#pragma once

// What the screens read of the session: the scope in force, the logged-in user, the formats and
// the settings row. The main window writes it at login and on every change of scope; every screen
// reads it here (never through the main window) and hears each change through its signal.

#include "shell/Scope.h"

#include <QLocale>
#include <QObject>
#include <QString>

namespace zuk {

// Number, date and currency format of the user's locale, the currency string replaced by "€".
struct FormatSettings
{
    QLocale locale;
    QString currencyString = QStringLiteral("€");
};

// The logged-in user's fields of jos_users that screens use.
struct SessionUser
{
    int id = 0;
    QString name;
    QString role; // Function
    QString opties;
    QString email;
    QString usertype;
    ScopeUser scope;
};

// The user of the current row of a jos_users dataset (MainData.qryUsers after login).
SessionUser sessionUserFrom(db::Dataset& user);

class Session : public QObject
{
    Q_OBJECT
public:
    // The scope id: a region (> 0), 0 for all, -1 for the user's several regions.
    int region() const { return m_region; }
    // The name the scope chooser shows for it.
    QString regionName() const { return m_regionName; }
    // Sets the scope; scopeChanged follows when the id or the name differs from the one in force.
    void setScope(int region, const QString& name = QString());

    const SessionUser& user() const { return m_user; }
    void setUser(const SessionUser& user);

    const FormatSettings& formats() const { return m_formats; }
    void setFormats(const FormatSettings& formats);

    // jos_zuk_parameters.ID of the settings row in force (0 before login).
    int settingsRow() const { return m_settingsRow; }
    void setSettingsRow(int id);

    // Back to the state before login, without signals (the main window is gone).
    void reset();

signals:
    void scopeChanged(int region);
    void userChanged();
    void formatsChanged();
    void settingsRowChanged(int id);

private:
    int m_region = 0;
    QString m_regionName;
    SessionUser m_user;
    FormatSettings m_formats;
    int m_settingsRow = 0;
};

// The program's one session.
Session& session();

} // namespace zuk
