#pragma once

#include "HVCore/Logging/HVError.h"

#include <optional>

// A chapter file whose content (or extension) no chapter parser can use.
// The user sees the one sentence of its reason; the parsers log the detail.
class InvalidChapterFormatError final : public HVError
{
public:
    // The generic sentence of an error without a description of its own.
    QString errorDescription() const override;
    // "The chapter file is not in the correct format."
    std::optional<QString> failureReason() const override;
};
