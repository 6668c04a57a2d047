/*
 * Shared steps of the chapter tests, from bytes on disk to lists that compare in one expectation.
 * Bytes are written into a temporary folder, the parser for the resulting URL is awaited and then
 * run, and errors from either stage end up in the same result. The chapters can then be reduced to
 * their titles, starts, ends or single tags. The folder must outlive the reading, since
 * QTemporaryDir removes its contents when destroyed.
 */
#pragma once

#include "Talvo_4/FileIntake/ChapterFile.h"
#include "Talvo_4/FileIntake/ChapterParser.h"
#include "Talvo_4/FileIntake/InvalidChapterFormatError.h"

#include "TalvoKit/Metadata/MetadataTagKey.h"
#include "TalvoKit/Metadata/MetadataValue.h"

#include "HVCore/tests/AwaitTask.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace ChapterTesting {

// Writes the bytes to the named file of the folder.
inline QUrl write(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return QUrl::fromLocalFile(path);
}

// The parser ChapterFile chooses for the file, or what it threw.
inline TaskOutcome<std::unique_ptr<ChapterParser>> parserFor(const QUrl& url)
{
    return awaitTask(ChapterFile::parser(url));
}

// The chapter files of the file, or what choosing or parsing threw.
struct Parsed final
{
    QList<ChapterFile> files;
    std::exception_ptr error;

    template<typename E>
    std::optional<E> errorAs() const
    {
        // Borrows the type matching of TaskOutcome by wrapping the error in one with a dummy value
        // type, so parsing errors are examined just like those from choosing a parser.
        return TaskOutcome<int>{std::nullopt, error, true}.template errorAs<E>();
    }
};

inline Parsed parse(const QUrl& url)
{
    TaskOutcome<std::unique_ptr<ChapterParser>> outcome = parserFor(url);
    if (outcome.error)
        return {{}, outcome.error};
    // The expectation only reports; the return below it keeps a missing parser from being
    // dereferenced.
    EXPECT_TRUE(outcome.value && *outcome.value);
    if (!outcome.value || !*outcome.value)
        return {};
    try {
        // Parsing runs outside the awaited task, so what it throws has to be caught here and kept
        // for errorAs.
        return {(*outcome.value)->parseFiles(), nullptr};
    } catch (...) {
        return {{}, std::current_exception()};
    }
}

// The text of the chapter's value for the tag, if it has one.
inline std::optional<QString> tag(const Chapter& chapter, const MetadataTagKey& key)
{
    // The first value with the key wins if a chapter holds several.
    for (const MetadataValue& value : chapter.metadata) {
        if (value.key() == key)
            return value.stringValue();
    }
    return std::nullopt;
}

inline QStringList titles(const QList<Chapter>& chapters)
{
    QStringList result;
    for (const Chapter& chapter : chapters)
        result.append(chapter.title);
    return result;
}

inline QList<double> starts(const QList<Chapter>& chapters)
{
    QList<double> result;
    for (const Chapter& chapter : chapters)
        result.append(chapter.start);
    return result;
}

inline QList<std::optional<double>> ends(const QList<Chapter>& chapters)
{
    QList<std::optional<double>> result;
    for (const Chapter& chapter : chapters)
        result.append(chapter.end);
    return result;
}

inline const QString formatReason = QStringLiteral("The chapter file is not in the correct format.");

} // namespace ChapterTesting
