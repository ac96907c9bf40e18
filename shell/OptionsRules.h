#pragma once

// The user's option flags (jos_users.opties) as the options dialog and the login change them: which
// boxes the dialog offers, the default written for a user without flags, each change written at once
// as an update of that one column.

#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Connection;
}

namespace zuk {

// One check box of the options dialog.
struct OptionBox
{
    int position = 0; // in opties, 1-based
    QString name;     // chkMenu, chkTabs, ...
    QString caption;
    bool visible = true; // for the role
};

// The seven boxes in dialog order, with their visibility for the role.
QList<OptionBox> optionBoxes(const QString& function);
// A box is ticked unless its position holds '0' (a position past the end reads as '0').
bool optionBoxChecked(const QString& opties, int position);

// At login: a user whose opties is NULL gets the default written. Returns the flags in force.
QString ensureUserOptions(db::Connection& connection, int userId, const QVariant& opties);
// Writes the user's whole opties string (a bound UPDATE of that column alone).
void storeUserOptions(db::Connection& connection, int userId, const QString& opties);

// The flags of one user as the options dialog changes them: every change is written at once.
class UserOptionsEditor
{
public:
    UserOptionsEditor(db::Connection& connection, int userId, const QString& opties);

    const QString& opties() const { return m_opties; }
    bool isChecked(int position) const { return optionBoxChecked(m_opties, position); }
    // Sets one position ('1' or '0', a shorter string first filled with '0') and writes the string.
    // Throws db::Error when the write fails; the flags held stay those last stored.
    QString setOption(int position, bool on);

private:
    db::Connection& m_connection;
    int m_userId;
    QString m_opties;
};

} // namespace zuk
