/*
 * Names the media file types and keeps the table that turns a dictionary back into an image
 * filter. Classes enter it through registerFilterClass(), and filter() looks up the factory by
 * identifier, so a class must be registered before its dictionaries are read.
 */
#include "TalvoKit/PresetInputsStandIn.h"

#include "HVCore/Localized.h"

QString MediaFile::caseName(FileType type)
{
    switch (type) {
    case FileType::none:
        return QStringLiteral("none");
    case FileType::audio:
        return QStringLiteral("audio");
    case FileType::video:
        return QStringLiteral("video");
    case FileType::picture:
        return QStringLiteral("picture");
    case FileType::pdf:
        return QStringLiteral("pdf");
    case FileType::text:
        return QStringLiteral("text");
    }
    return QStringLiteral("none");
}

QString MediaFile::label(FileType type)
{
    // Indexed by the enum's number: 4 and 5 have no case and hold empty fillers, so that pdf (6)
    // meets "PDF" and text (7) meets "Text". A new case needs its entry at its own number.
    static const char* const labels[] = {"None", "Audio", "Video", "Picture", "", "", "PDF", "Text"};
    return Localized(QString::fromLatin1(labels[int(type)]), HVBundle::at(QStringLiteral(":/TalvoKit")));
}

#include "HVCore/HVLog.h"

#include <QHash>

namespace {

QHash<QString, ImageFilter::Factory>& filterClasses()
{
    // Created on first use, so registration also works during static initialisation.
    static QHash<QString, ImageFilter::Factory> classes;
    return classes;
}

} // namespace

void ImageFilter::registerFilterClass(const QString& filterTypeIdentifier, Factory factory)
{
    // A second registration under the same identifier replaces the first.
    filterClasses().insert(filterTypeIdentifier, factory);
}

std::unique_ptr<ImageFilter> ImageFilter::filter(const QVariantMap& dictionary)
{
    const QVariant identifier = dictionary.value(QStringLiteral("filterTypeID"));
    if (identifier.typeId() != QMetaType::QString) {
        HVLog([&] {
            QStringList entries;
            for (auto entry = dictionary.constBegin(); entry != dictionary.constEnd(); ++entry)
                entries.append(entry.key() + QStringLiteral(": ") + entry.value().toString());
            return QStringLiteral("No filter type ID in [") + entries.join(QStringLiteral(", ")) + QLatin1Char(']');
        });
        return nullptr;
    }
    const auto found = filterClasses().constFind(identifier.toString());
    if (found == filterClasses().constEnd()) {
        HVLog([&] { return QStringLiteral("No filter with ID ") + identifier.toString(); });
        return nullptr;
    }
    return found.value()(dictionary);
}
