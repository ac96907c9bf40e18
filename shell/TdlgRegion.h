#pragma once

#include "shell/BorderlessDialog.h"

#include <QStringList>
#include <optional>

class QLabel;
class QListWidget;

namespace ui {
class ThemedButton;
}

namespace zuk {

struct Look;

// The choice of a single region (or customer) when no single scope is chosen yet.
class TdlgRegion : public BorderlessDialog
{
    Q_OBJECT
public:
    // chooserEntries: the scope chooser's entries; a leading pseudo entry is left out.
    TdlgRegion(QWidget* owner, const Look& look, const QStringList& chooserEntries);

    QLabel* Label1; // above the list
    QListWidget* Regions;
    QLabel* Label2; // below the list
    ui::ThemedButton* btnOK;
    ui::ThemedButton* btnCancel;

    static constexpr int DesignWidth = 496;
    static constexpr int DesignHeight = 505;
    static constexpr int RowHeight = 25;

    // The selected row's name; none without a selected row.
    std::optional<QString> chosen() const;
};

// Shows the region dialog. On OK with a row selected, returns that name: the caller puts it into the
// scope chooser and applies it (RegionSelectedChange). Cancel, or OK without a row, gives none.
std::optional<QString> ShowRegionDialog(QWidget* owner, const QStringList& chooserEntries);

} // namespace zuk
