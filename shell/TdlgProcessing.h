#pragma once

#include "ui/WaitingNotice.h"

#include <memory>
#include <utility>

class QLabel;

namespace zuk {

struct Look;

// "Please be patient" while an order is booked. Visible as soon as it is created; not modal.
class TdlgProcessing : public ui::WaitingNotice
{
    Q_OBJECT
public:
    TdlgProcessing(QWidget* owner, const Look& look);

    QLabel* InfoLabel;

    static constexpr int DesignWidth = 660;
    static constexpr int DesignHeight = 136;
};

// Runs the work with the processing notice shown; the notice is freed when the work ends, also
// when it throws.
template <class Work> decltype(auto) withProcessingNotice(QWidget* owner, const Look& look, Work&& work)
{
    const auto notice = std::make_unique<TdlgProcessing>(owner, look);
    return std::forward<Work>(work)();
}

} // namespace zuk
