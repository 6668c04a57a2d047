/*
 * Gives the error one fixed message, so throwing it takes no arguments.
 */
#include "HVCore/Application/UIResponseCancelledError.h"

UIResponseCancelledError::UIResponseCancelledError()
    : HVError(QStringLiteral("The question to the user was withdrawn."))
{
}
