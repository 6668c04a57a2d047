/*
 * Finds PDF filter recipes in a list of folders and reads from each only its name; the steps
 * inside are not looked at here. filters() walks the folders, fromFile() turns a file into a
 * filter or leaves it out, and the result is sorted by label. Two files with the same name entry
 * both stay in the list.
 */
#include "TalvoKit/Platform/QuartzFilter.h"

#include "TalvoKit/Bundle+TalvoKit.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <algorithm>

std::optional<QuartzFilter> QuartzFilter::fromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        HVLog([&] { return QStringLiteral("Cannot read the PDF filter ") + path + QStringLiteral(": ") + file.errorString(); });
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    const QString name = document.object().value(QStringLiteral("Name")).toString();
    // Broken JSON ends here too, since a failed parse leaves a null document. A "Name" that is not
    // a string, such as 5, reads as empty and is refused likewise.
    if (!document.isObject() || name.isEmpty()) {
        HVLog([&] { return QStringLiteral("The PDF filter ") + path + QStringLiteral(" has no name and is left out."); });
        return std::nullopt;
    }
    return QuartzFilter(name, path);
}

QString QuartzFilter::localizedName() const
{
    return Localized(m_name, HV::Bundle::talvoKit());
}

namespace QuartzFilterManager {

QStringList filterFolders()
{
    return {HV::Bundle::talvoKit().resourcePath(QStringLiteral("PDFFilters")),
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                + QStringLiteral("/com.halvard.Talvo/PDF Filters")};
}

QList<QuartzFilter> filters(const QStringList& folders)
{
    QList<QuartzFilter> list;
    for (const QString& folder : folders) {
        const QDir directory(folder);
        // A folder that does not exist lists no names, so the user need not have one.
        const QStringList names =
            directory.entryList({QStringLiteral("*.pdffilter")}, QDir::Files | QDir::Readable, QDir::Name);
        for (const QString& name : names) {
            if (std::optional<QuartzFilter> filter = QuartzFilter::fromFile(directory.filePath(name)))
                list.append(*filter);
        }
    }
    // Filters with equal labels keep their folder order, so the kit's stands before the user's.
    std::stable_sort(list.begin(), list.end(), [](const QuartzFilter& left, const QuartzFilter& right) {
        return left.localizedName().localeAwareCompare(right.localizedName()) < 0;
    });
    return list;
}

const QList<QuartzFilter>& availableFilters()
{
    static const QList<QuartzFilter> list = filters(filterFolders());
    return list;
}

} // namespace QuartzFilterManager
