#pragma once

#include "shell/TfrmZUKFrame.h"

class QLabel;

namespace zuk {

// Stands on the tab of a work screen that is not built yet and says so.
class TfrmNotBuilt : public TfrmZUKFrame
{
    Q_OBJECT
public:
    TfrmNotBuilt(const QString& title, QWidget* parent = nullptr);

    QLabel* lblNotBuilt;
};

} // namespace zuk
