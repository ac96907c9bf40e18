// The scope in force: the chooser's change, the region dialog and the checks before a screen opens.

#include "shell/MainForm.h"

#include "shell/MainData.h"
#include "shell/Rights.h"
#include "shell/Scope.h"
#include "shell/SharedDialogs.h"
#include "shell/TdlgRegion.h"
#include "shell/WorkScreens.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>

namespace zuk {

bool TMainForm::checkScope(int rule)
{
    // Only runs when no region is set (below 1). Under SingleRegionAuto with exactly one chooser
    // entry, that entry is applied without asking; in every other case the dialog asks. The result
    // says whether a region is set afterwards, so a cancelled dialog gives false.
    if (session().region() < 1) {
        if (static_cast<ScopeRule>(rule) == ScopeRule::SingleRegionAuto && RegionSelected->count() == 1) {
            RegionSelected->setCurrentIndex(0);
            RegionSelectedChange();
        } else {
            ShowRegionDialog();
        }
    }
    return session().region() > 0;
}

void TMainForm::ShowRegionDialog()
{
    QStringList entries;
    // The dialog offers the chooser's entries in their order. A cancel changes nothing.
    for (int i = 0; i < RegionSelected->count(); ++i)
        entries << RegionSelected->itemText(i);
    const std::optional<QString> chosen = zuk::ShowRegionDialog(this, entries);
    if (!chosen)
        return;
    RegionSelected->setCurrentText(*chosen);
    RegionSelectedChange();
}

void TMainForm::RegionSelectedChange()
{
    QList<int> settingsIds;
    db::Query& parameters = m_data.dbParameters;
    const int settingsId = parameters.fieldIndex(QStringLiteral("ID"));
    // Collects the ID of every parameters row, for the change to pick a settings row from. Without
    // an ID column the list stays empty.
    for (int row = 0; settingsId >= 0 && row < parameters.recordCount(); ++row)
        settingsIds << parameters.valueAt(row, settingsId).toInt();

    ScopeState before;
    before.region = session().region();
    before.chooserText = m_scopeText;
    before.caption = windowTitle();
    // The names are read again: a region renamed since login is noticed here.
    const ScopeChange change =
        regionSelectedChange(RegionSelected->currentText(), before, session().user().scope,
                             readRegions(m_data.MyConnection), settingsIds, editionKey());
    // On an unknown name, the chooser gets back the text the change hands back, and the caption,
    // filter and session stay as they were.
    if (change.outcome == ScopeChange::Outcome::NotFound) {
        ShowMessageDialog(this, change.message);
        RegionSelected->setCurrentText(change.chooserText);
        return;
    }
    m_scopeText = change.chooserText;
    setWindowTitle(change.caption);
    m_data.dbCountry.setFilterSQL(change.countryFilter.sql, change.countryFilter.values);
    if (!m_data.dbCountry.isOpen())
        m_data.dbCountry.open();
    // The settings row is switched and the button pictures reloaded only when the change names a
    // row.
    if (change.settingsRow) {
        locateParametersRow(*change.settingsRow);
        loadButtonPictures(false);
    }
    // Last: the open screens that hear it read the settings row and the regions above as they now are.
    session().setScope(change.region, change.chooserText);
}

} // namespace zuk
