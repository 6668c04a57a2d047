/*
 * Turns stored dictionaries into image filters through a table from type identifier to factory
 * function, so a class must be registered before its dictionaries can be read.
 */
#include "TalvoKit/Presets/PresetInputs.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

#include <QHash>

namespace {

QHash<QString, ImageFilter::Factory>& filterClasses()
{
    // Built at first use, so classes can register during static initialization.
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
    // A missing entry yields an invalid variant, so it fails this test just as a number would.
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
