/*
 * Derives a name for a stitched output from the names of the files that go into it. commonName
 * tries commonPrefixName first and passes the base names to commonNameUsingModel only when that
 * gives nothing. guessStitchFileName awaits this chain and leaves an existing stitchedFileName
 * alone when no name comes back.
 */
#include "TalvoKit/Values/GroupCustomizations.h"

#include "HVCore/Platform/CharacterSet.h"
#include "HVCore/Text/StringExtensions.h"

#include <QFileInfo>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// The file's name without folder and without its last extension.
QString baseName(const QUrl& url)
{
    const QString fileName = QFileInfo(url.path()).fileName();
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A dot at index 0 starts no extension: ".profile" stays whole, while "clip.tar.gz" becomes
    // "clip.tar".
    return dot > 0 ? fileName.left(dot) : fileName;
}

// The user-perceived characters of the text.
QStringList characters(const QString& text)
{
    // Splitting at grapheme boundaries keeps a letter and its combining marks together, so the
    // common beginning cannot end inside a visible character.
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        result.append(text.mid(start, end - start));
        start = end;
    }
    return result;
}

qsizetype characterCount(const QString& text)
{
    return characters(text).size();
}

} // namespace

std::optional<QString> GroupCustomizations::commonPrefixName(const QList<QUrl>& urls)
{
    if (urls.isEmpty())
        return std::nullopt;
    QList<QStringList> names;
    for (const QUrl& url : urls)
        names.append(characters(baseName(url)));
    // std::ranges::min needs a non-empty range, which the check for empty urls guarantees.
    const qsizetype shortest =
        std::ranges::min(names, {}, [](const QStringList& name) { return name.size(); }).size();
    if (shortest == 0)
        return std::nullopt;

    QString common;
    for (qsizetype position = 0; position < shortest; ++position) {
        const QString& character = names.first().at(position);
        const bool shared = std::all_of(names.cbegin(), names.cend(),
                                        [&](const QStringList& name) { return name.at(position) == character; });
        if (!shared)
            break;
        common += character;
    }
    static const HV::CharacterSet trimmed =
        HV::CharacterSet::whitespaces().united(HV::CharacterSet::punctuationCharacters());
    const QString name = HV::String::trimmingRightCharacters(common, trimmed);
    const qsizetype length = characterCount(name);
    // The length is taken after trimming. "Holiday A" and "Holiday B" share "Holiday", 7
    // characters, which is kept; "Day A" and "Day B" share only "Day", 3 of 5, and give nothing;
    // "Day" and "Day 2" give "Day" because it is the whole shortest name.
    if (length == shortest || length > 5)
        return name;
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> GroupCustomizations::commonNameUsingModel(QStringList)
{
    // There is no on-device language model on this system: no answer, and
    // the caller keeps or asks for a name itself.
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> GroupCustomizations::commonName(QList<QUrl> urls)
{
    if (auto name = commonPrefixName(urls))
        co_return name;
    QStringList names;
    for (const QUrl& url : urls)
        names.append(baseName(url));
    auto answer = commonNameUsingModel(std::move(names));
    co_return co_await std::move(answer);
}

QCoro::Task<void> GroupCustomizations::guessStitchFileName(QList<QUrl> urls)
{
    auto task = commonName(std::move(urls));
    auto name = co_await std::move(task);
    if (name)
        stitchedFileName = std::move(name);
}
