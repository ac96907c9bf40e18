// The main window: the two program-wide pointers, construction and teardown.

#include "shell/MainForm.h"

#include "shell/UiContext.h"
#include "sys/Settings.h"
#include "ui/SaveFileDialog.h"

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

TMainForm* MainForm = nullptr;
TdlgPatience* dlgPatience = nullptr;

TMainForm::TMainForm(TMainData& data, StartupOptions options, QWidget* parent)
    : QMainWindow(parent), m_data(data), m_options(std::move(options))
{
    if (!MainForm)
        MainForm = this;
    setObjectName(QStringLiteral("MainForm"));
    buildWindow();
    FormCreate();
}

TMainForm::~TMainForm()
{
    if (MainForm == this) {
        MainForm = nullptr;
        setCurrentLook(nullptr);
        session().reset();
    }
    ui::forgetFolderStore(m_settings.get());
}

QString TMainForm::editionKey() const
{
    return Programma->text();
}

} // namespace zuk
