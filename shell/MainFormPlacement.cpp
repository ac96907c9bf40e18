// The main window's place on the screen: opened within the available area, kept per edition.

#include "shell/MainForm.h"
#include "shell/WindowPlacement.h"
#include "sys/Seams.h"
#include "sys/Settings.h"

#include <QGuiApplication>
#include <QScreen>

namespace zuk {

void TMainForm::placeOnScreen()
{
    const QSize screen = sys::screenSize();
    // The design size, 800 high on a screen of more than 768 pixels.
    const QSize design(width(), screen.height() > 768 ? 800 : height());
    QPoint origin;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        origin = primary->availableGeometry().topLeft();
    const sys::Settings settings(editionKeyFromProgram(m_options.programPath));
    const WindowPlace place = openingPlace(design, QRect(origin, screen), rememberedPlace(settings));
    setGeometry(place.normal);
    if (place.maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TMainForm::keepPlace()
{
    // Only a window that was on the screen has a place worth keeping.
    if (!isVisible() || (windowState() & (Qt::WindowMinimized | Qt::WindowFullScreen)))
        return;
    sys::Settings settings(editionKeyFromProgram(m_options.programPath));
    rememberPlace(settings, {normalGeometry(), isMaximized()});
}

} // namespace zuk
