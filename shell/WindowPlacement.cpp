/*
 * Works out the main window's opening rectangle and saves it in the settings for the next start.
 * openingPlace prefers a remembered place that fits, moving it onto the available area. Failing
 * that, it uses the design size at the area's top left, and otherwise maximises. rememberedPlace
 * reads back only a complete record with a plausible size.
 */
#include "shell/WindowPlacement.h"

#include "sys/Settings.h"

namespace zuk {

namespace {

const QString KeyLeft = QStringLiteral("MainWindow/Left");
const QString KeyTop = QStringLiteral("MainWindow/Top");
const QString KeyWidth = QStringLiteral("MainWindow/Width");
const QString KeyHeight = QStringLiteral("MainWindow/Height");
const QString KeyMaximised = QStringLiteral("MainWindow/Maximized");

// Compares sizes only; the position is dealt with by movedInto.
bool fits(const QSize& size, const QRect& available)
{
    return size.width() <= available.width() && size.height() <= available.height();
}

// The rectangle moved (not resized) so that it lies inside the area.
QRect movedInto(QRect r, const QRect& available)
{
    // Right and bottom are pulled in first, then left and top. For a rectangle that fits, the
    // later moves cannot push it out again. For example, in a 1920 by 1040 area, an 800 by 600
    // window at (1500, 900) ends at (1120, 440).
    if (r.right() > available.right())
        r.moveRight(available.right());
    if (r.bottom() > available.bottom())
        r.moveBottom(available.bottom());
    if (r.left() < available.left())
        r.moveLeft(available.left());
    if (r.top() < available.top())
        r.moveTop(available.top());
    return r;
}

} // namespace

WindowPlace openingPlace(const QSize& design, const QRect& available,
                         const std::optional<WindowPlace>& remembered)
{
    // A remembered rectangle with an empty or negative size counts as none remembered.
    if (remembered && remembered->normal.isValid()) {
        if (fits(remembered->normal.size(), available))
            return {movedInto(remembered->normal, available), remembered->maximised};
        // Kept on a larger screen (or at a smaller scale): it no longer fits in its normal state.
        return {available, true};
    }
    const QRect atTopLeft(available.topLeft(), design);
    if (fits(design, available))
        return {atTopLeft, false};
    return {available, true};
}

std::optional<WindowPlace> rememberedPlace(const sys::Settings& settings)
{
    // All four coordinates must be present; the maximised flag alone may be missing and then reads
    // as false.
    for (const QString& key : {KeyLeft, KeyTop, KeyWidth, KeyHeight}) {
        if (!settings.contains(key))
            return std::nullopt;
    }
    WindowPlace place;
    place.normal = QRect(settings.intValue(KeyLeft, 0), settings.intValue(KeyTop, 0),
                         settings.intValue(KeyWidth, 0), settings.intValue(KeyHeight, 0));
    place.maximised = settings.boolValue(KeyMaximised, false);
    // A size that no window could have is no remembered place.
    if (place.normal.width() < 100 || place.normal.height() < 100)
        return std::nullopt;
    return place;
}

void rememberPlace(sys::Settings& settings, const WindowPlace& place)
{
    settings.setValue(KeyLeft, place.normal.left());
    settings.setValue(KeyTop, place.normal.top());
    settings.setValue(KeyWidth, place.normal.width());
    settings.setValue(KeyHeight, place.normal.height());
    settings.setValue(KeyMaximised, place.maximised);
    // The values are written out at once rather than left pending.
    settings.sync();
}

} // namespace zuk
