#pragma once

#include "sys/UserError.h"

namespace report {

// A report that could not be written (file, printer or spreadsheet library).
class ReportError : public sys::UserError
{
public:
    using sys::UserError::UserError;
};

// Cancel was pressed: the work stops and leaves nothing behind. Not an error to tell.
using ExportCancelled = sys::Cancelled;

} // namespace report
