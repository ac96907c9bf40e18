#pragma once

#include "ui/WaitingNotice.h"

class QLabel;

namespace zuk {

struct Look;

// "One moment" during a long export, print or mail. Made hidden at start-up and kept until exit;
// its users show and hide it (PatienceShown). Stays in front of the main window.
class TdlgPatience : public ui::WaitingNotice
{
    Q_OBJECT
public:
    TdlgPatience(QWidget* owner, const Look& look);

    QLabel* lblMoment;
    QLabel* lblSeconds;

    static constexpr int DesignWidth = 500;
    static constexpr int DesignHeight = 219;
};

// Shows the notice for as long as it lives, also when the work throws.
class PatienceShown
{
public:
    explicit PatienceShown(TdlgPatience& notice);
    ~PatienceShown();
    PatienceShown(const PatienceShown&) = delete;
    PatienceShown& operator=(const PatienceShown&) = delete;

private:
    TdlgPatience& m_notice;
};

} // namespace zuk
