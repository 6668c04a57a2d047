/*
 * Finds the playlists and DVD folders among a list of inputs and words a message for a finding.
 * find() hands a local input to look(), which tests it and then calls itself for the entries of a
 * folder, adding to one shared list so that the findings stay in walk order. description() later
 * builds its text from the finding's own fields, without going back to the disk.
 */
#include "Talvo_4/CommandLine/UnconvertedInputs.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QDir>
#include <QFileInfo>

namespace UnconvertedInputs {

namespace {

// How deep the look into folders goes: as deep as a walk sensibly does.
constexpr int maximumDepth = 32;

bool isPlaylist(const QFileInfo& information)
{
    // Lower-casing lets "List.M3U" count as well. A folder with such a name is no playlist and is
    // walked like another folder.
    const QString extension = information.suffix().toLower();
    return !information.isDir() && (extension == QLatin1String("m3u") || extension == QLatin1String("m3u8"));
}

bool isDVDFolder(const QFileInfo& information)
{
    return information.isDir() && information.fileName() == QLatin1String("VIDEO_TS");
}

// Depth 0 is the input itself, depth 1 an entry of an input folder. Both tests come before the
// stops for depth and recursion, so a playlist lying directly in an input folder is reported even
// when `recursive` is false.
void look(const QFileInfo& information, const QString& input, bool recursive, int depth, QList<Finding>& findings)
{
    if (isPlaylist(information)) {
        findings.append({Finding::Kind::playlist, information.filePath(), input});
        return;
    }
    if (isDVDFolder(information)) {
        // With `recursive` set, a VIDEO_TS at depth 1 stops the run; the same folder given as the
        // input itself, at depth 0, does not.
        findings.append({Finding::Kind::dvdFolder, information.filePath(), input, depth > 0 && recursive});
        return;
    }
    // A folder at depth 32 is still listed; one at 33 is not, though the two tests above have
    // already seen it. Linked subfolders are left out further down, which keeps a link to a parent
    // folder from sending the walk in circles.
    if (!information.isDir() || depth > maximumDepth)
        return;
    // The given folder is always looked into; its subfolders when the walk
    // goes into them.
    if (depth > 0 && (!recursive || information.isSymLink()))
        return;
    const QFileInfoList entries = QDir(information.filePath())
                                      .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                                                     QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries)
        look(entry, input, recursive, depth + 1, findings);
}

} // namespace

QString Finding::description() const
{
    const QString name = QFileInfo(path).fileName();
    // find() passes the input's own path for both values, so at depth 0 the two strings are equal
    // and the message names no surrounding folder.
    const QString where = path == input ? QString() : QFileInfo(input).fileName();
    switch (kind) {
    case Kind::playlist:
        if (where.isEmpty())
            return Localized(QStringLiteral("'%@' is a playlist: talvo convert converts media files, not the lists "
                                            "that name them, so it is not converted. Give the files it lists instead."),
                             {name}, HVBundle::main());
        return Localized(QStringLiteral("'%@' in '%@' is a playlist: talvo convert converts media files, not the lists "
                                        "that name them, so it is not converted. Give the files it lists instead."),
                         {name, where}, HVBundle::main());
    case Kind::dvdFolder:
        if (where.isEmpty())
            return Localized(QStringLiteral("'%@' is a DVD's video folder: talvo convert does not convert DVDs, so "
                                            "it is not converted. Give its VOB files instead."),
                             {name}, HVBundle::main());
        if (stopsTheRun)
            return Localized(QStringLiteral("'%@' in '%@' is a DVD's video folder: talvo convert does not convert "
                                            "DVDs, so nothing is converted. Give its VOB files instead."),
                             {name, where}, HVBundle::main());
        return Localized(QStringLiteral("'%@' in '%@' is a DVD's video folder: talvo convert does not convert DVDs, "
                                        "so it is not converted. Give its VOB files instead."),
                         {name, where}, HVBundle::main());
    }
    return {};
}

QList<Finding> find(const QList<QUrl>& inputs, bool recursive)
{
    QList<Finding> findings;
    for (const QUrl& input : inputs) {
        // A URL that is not a local file has no path to look at and yields no finding.
        if (!input.isLocalFile())
            continue;
        const QFileInfo information(input.toLocalFile());
        look(information, information.filePath(), recursive, 0, findings);
    }
    return findings;
}

} // namespace UnconvertedInputs
