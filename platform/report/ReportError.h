#pragma once

#include "sys/UserError.h"

namespace report {

// A report that could not be written (file, printer or spreadsheet library).
class ReportError : public sys::UserError
{
public:
    using sys::UserError::UserError;
};

} // namespace report
