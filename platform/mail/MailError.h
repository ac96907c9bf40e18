#pragma once

#include "sys/UserError.h"

namespace mail {

// The mail program could not be given the message.
class MailError : public sys::UserError
{
public:
    using sys::UserError::UserError;
};

} // namespace mail
