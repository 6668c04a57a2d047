/*
 * Hands the description to HVError and keeps kind and path itself.
 */
#include "HVCore/HelpBook/HelpBookError.h"

#include <utility>

HelpBookError::HelpBookError(Kind kind, QString description, QString path)
    : HVError(std::move(description)), m_kind(kind), m_path(std::move(path))
{
}
