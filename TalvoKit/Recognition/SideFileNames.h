#pragma once

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <optional>

// Names of the files beside a video, as the side-file detectors compare
// them.
namespace SideFileNames {

// The video's file name without its last extension ("Clip.2021").
inline QString baseName(const QUrl& videoURL)
{
    return QFileInfo(videoURL.toLocalFile()).completeBaseName();
}

// Whether a file name begins with the base name: case-sensitive, on the
// composed forms.
inline bool beginsWithBaseName(const QString& name, const QString& base)
{
    return name.normalized(QString::NormalizationForm_C).startsWith(base.normalized(QString::NormalizationForm_C));
}

// The video's URL with its last extension replaced.
inline QUrl replacingExtension(const QUrl& videoURL, const QString& extension)
{
    const QFileInfo information(videoURL.toLocalFile());
    return QUrl::fromLocalFile(information.dir().filePath(information.completeBaseName() + QLatin1Char('.') + extension));
}

// The entries of the video's folder, sorted by name so that every run looks
// at them in the same order; none when the folder cannot be listed. A batch
// asks for one folder many times (each detector, each video): a listing is
// kept while the folder has not changed since it was made, for a short time.
std::optional<QList<QUrl>> folderEntries(const QUrl& videoURL);

// A set's members in a fixed order.
template<typename Set>
QStringList ordered(const Set& set)
{
    QStringList list(set.begin(), set.end());
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace SideFileNames
