#pragma once

#include "HVCore/Logging/HVError.h"

#include <QStringList>

// How the GIF action fails. Its printed form, which the helper's failure
// line shows, is the case name, with the argument list for invalidArguments.
class GIFConversionError final : public HVError
{
public:
    enum class Kind {
        invalidArguments,       // not exactly one argument, or not base64
        palletteCreationFailed, // the palette pass exited with another status than 0
        trimOrCropFailed,       // the trimming pass did
        conversionFailed,       // the conversion pass did
    };

    static GIFConversionError invalidArguments(QStringList arguments);
    explicit GIFConversionError(Kind kind) : m_kind(kind) {}

    Kind kind() const { return m_kind; }
    const QStringList& arguments() const { return m_arguments; }

    QString errorDescription() const override;
    // The failure in words, naming the file, for the user.
    std::optional<QString> failureReason() const override;

private:
    GIFConversionError(Kind kind, QStringList arguments) : m_kind(kind), m_arguments(std::move(arguments)) {}

    Kind m_kind;
    QStringList m_arguments;
};
