/*
 * Answers what() with bytes kept in the error object, valid until its next call.
 */
#include "HVCore/Logging/HVError.h"

const char* HVError::what() const noexcept
{
    m_what = errorDescription().toUtf8();
    return m_what.constData();
}
