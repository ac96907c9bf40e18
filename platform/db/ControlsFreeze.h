#pragma once

#include "db/Dataset.h"

namespace db {

// Holds back a dataset's view signals for a scope:
//   { db::ControlsFreeze freeze(cart); for (cart.first(); !cart.eof(); cart.next()) ...; }
class ControlsFreeze
{
public:
    explicit ControlsFreeze(Dataset& dataset) : m_dataset(dataset) { m_dataset.disableControls(); }
    ~ControlsFreeze() { m_dataset.enableControls(); }
    ControlsFreeze(const ControlsFreeze&) = delete;
    ControlsFreeze& operator=(const ControlsFreeze&) = delete;

private:
    Dataset& m_dataset;
};

} // namespace db
