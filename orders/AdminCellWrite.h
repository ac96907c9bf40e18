#pragma once

// A grid cell's write that goes through an administration rule: the rule's refusal reaches the grid
// as the kit's own (ui::Refused), so the grid tells it like any other.

#include "orders/core/AdminError.h"
#include "ui/EditableGridModel.h"

#include <functional>

namespace zuk::orders {

inline void adminCellWrite(const std::function<void()>& write)
{
    try {
        write();
    } catch (const AdminError& e) {
        throw ui::Refused(e.message());
    }
}

} // namespace zuk::orders
