/*
 * Builds the options dialog's check boxes, and reads and writes a user's opties flag string
 * through helpers declared elsewhere. optionBoxes makes one visible box per position from 1 to
 * UserOption::Count, then hides some by role. ensureUserOptions and UserOptionsEditor::setOption
 * both write through storeUserOptions, a bound UPDATE of jos_users.opties.
 */
#include "shell/OptionsRules.h"

#include "db/Command.h"
#include "shell/Codes.h"

namespace zuk {

namespace {
// The array is indexed by position minus one, so the names must follow the UserOption positions in
// order.
const char* const kBoxNames[UserOption::Count] = {
    "chkMenu", "chkTabs", "chkEmptyStock", "chkWarn", "chkSingleItemWarning", "chkPrice", "chkInactive"};
} // namespace

QList<OptionBox> optionBoxes(const QString& function)
{
    QList<OptionBox> boxes;
    for (int position = 1; position <= UserOption::Count; ++position)
        boxes.append(
            {position, QString::fromLatin1(kBoxNames[position - 1]), userOptionCaption(position), true});

    const auto hide = [&boxes](int position) { boxes[position - 1].visible = false; };
    // Include-inactive stays visible only for these three roles. The role checks are independent,
    // so one role may hide several boxes.
    if (!(roleIs(function, Role::ShopAdministrator) || roleIs(function, Role::QorManagement) ||
          roleIs(function, Role::Manager)))
        hide(UserOption::IncludeInactive);
    if (roleIs(function, Role::ShopperNoStock)) {
        hide(UserOption::HideEmptyStock);
        hide(UserOption::HidePricing);
    }
    if (roleIs(function, Role::LimitedShopper))
        hide(UserOption::HideMenuBar);
    return boxes;
}

bool optionBoxChecked(const QString& opties, int position)
{
    return userOptionIsNotZero(opties, position);
}

QString ensureUserOptions(db::Connection& connection, int userId, const QVariant& opties)
{
    // Any non-NULL value is returned as it is, even an empty one; only NULL writes the default.
    if (!opties.isNull())
        return opties.toString();
    storeUserOptions(connection, userId, QString(DefaultUserOptions));
    return QString(DefaultUserOptions);
}

void storeUserOptions(db::Connection& connection, int userId, const QString& opties)
{
    db::Command cmd(connection);
    cmd.setSQL(QStringLiteral("UPDATE jos_users SET opties = :opties WHERE id = :id"));
    cmd.execute({{QStringLiteral("opties"), opties}, {QStringLiteral("id"), userId}});
}

UserOptionsEditor::UserOptionsEditor(db::Connection& connection, int userId, const QString& opties)
    : m_connection(connection), m_userId(userId), m_opties(opties)
{
}

QString UserOptionsEditor::setOption(int position, bool on)
{
    const QString changed = withUserOption(m_opties, position, on);
    // The string is written before m_opties changes, so a throwing write leaves the held flags as
    // they were.
    storeUserOptions(m_connection, m_userId, changed);
    m_opties = changed;
    return m_opties;
}

} // namespace zuk
