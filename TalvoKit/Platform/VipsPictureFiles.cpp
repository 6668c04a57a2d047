/*
 * Forwards both picture writers to entries of a separately loaded library, looked up by name
 * through one shared DeferredLibrary; a missing entry becomes an Outcome with an error text.
 */
#include "TalvoKit/Platform/VipsPictureFiles.h"

#include "HVCore/System/DeferredLibrary.h"

namespace VipsPictureFiles {

namespace {

DeferredLibrary& imagingLibrary()
{
    static DeferredLibrary library(QStringLiteral(TALVOKIT_IMAGING_LIBRARY), reinterpret_cast<const void*>(&convertToPNG));
    return library;
}

void setError(QString* error, const QString& text)
{
    // Callers may pass null, the default of both functions, to drop the text.
    if (error)
        *error = text;
}

} // namespace

Outcome writeSolidColor(int width, int height, int red, int green, int blue, int alpha, const QString& path,
                        QString* error)
{
    const auto write = deferredFunction<Entries::WriteSolidColor>(imagingLibrary(), Entries::writeSolidColor);
    if (write == nullptr) {
        setError(error, QStringLiteral("libvips is not available."));
        return Outcome::writeFailed;
    }
    return write(width, height, red, green, blue, alpha, path, error);
}

Outcome convertToPNG(const QString& source, const QString& path, QString* error)
{
    const auto convert = deferredFunction<Entries::ConvertToPNG>(imagingLibrary(), Entries::convertToPNG);
    if (convert == nullptr) {
        setError(error, QStringLiteral("libvips is not available."));
        // Here unreadable also stands for a missing library, before the source is looked at;
        // writeSolidColor, which has no source, answers writeFailed.
        return Outcome::unreadable;
    }
    return convert(source, path, error);
}

} // namespace VipsPictureFiles
