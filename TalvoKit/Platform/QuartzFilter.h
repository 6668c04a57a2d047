#pragma once

#include <QList>
#include <QString>

#include <optional>

// A PDF filter: a recipe file of our own (JSON, ".pdffilter") that names the
// filter and lists the steps the conversion helper applies to a document.
// The recipe form is written down in Resources/PDFFilters/README.md. The
// filters that ship with the kit are its resources (":/TalvoKit/PDFFilters/"),
// which the helper reads under the same path since it links the kit; the
// user's own lie in the "PDF Filters" folder of the application's data
// folder (~/.local/share/com.halvard.Talvo/PDF Filters).
class QuartzFilter final
{
public:
    // The filter a recipe file describes; none (logged) when the file cannot
    // be read, is no JSON object or has no non-empty "Name".
    static std::optional<QuartzFilter> fromFile(const QString& path);

    // The name the file gives, the same in every interface language: presets
    // store it.
    const QString& name() const { return m_name; }
    // The label shown for the filter: the name translated by the kit's
    // string tables, the name itself without a translation.
    QString localizedName() const;
    // The file's path; the filter's location.
    const QString& path() const { return m_path; }

    bool operator==(const QuartzFilter&) const = default;

private:
    QuartzFilter(QString name, QString path) : m_name(std::move(name)), m_path(std::move(path)) {}

    QString m_name;
    QString m_path;
};

namespace QuartzFilterManager {

// The folders searched for recipe files, in order: the kit's resources,
// then the user's folder.
QStringList filterFolders();
// Every filter of those folders, stable-sorted by localizedName() (files in
// name order within each folder before the sort). Read once per process.
const QList<QuartzFilter>& availableFilters();
// The filters of the given folders, sorted the same way (tests).
QList<QuartzFilter> filters(const QStringList& folders);

} // namespace QuartzFilterManager
