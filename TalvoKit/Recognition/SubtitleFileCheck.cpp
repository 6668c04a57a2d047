/*
 * Decides whether a subtitle file's bytes may go to FFmpeg and words the reason when they may not.
 * read() loads the file within the size bound and turns a failed read into a problem; bytes that
 * were read go on to problem(), which can also be called alone on bytes already in memory.
 * Problems are returned as values, and reason() makes the localized text from them.
 */
#include "TalvoKit/Recognition/SubtitleFileCheck.h"

#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Recognition/EncodingManager.h"

#include "HVCore/Foundation/RegularFileReading.h"
#include "HVCore/Localization/Localized.h"

namespace SubtitleFileCheck {

Content read(const QUrl& url)
{
    using HV::RegularFileReading::Error;
    Content content;
    try {
        content.bytes = HV::RegularFileReading::readAll(url.toLocalFile(), SubtitleFileBounds::maximumSize,
                                                        QStringLiteral("a subtitle file"));
    } catch (const Error& error) {
        // The read threw before the assignment, so the bytes are empty here. After notText or
        // lineTooLong they are filled, so callers must look at the problem and not at whether
        // there are bytes.
        content.problem =
            error.kind() == Error::Kind::tooLarge ? SubtitleFileProblem::tooLarge : SubtitleFileProblem::unreadable;
        return content;
    }
    content.problem = problem(content.bytes);
    return content;
}

std::optional<SubtitleFileProblem> problem(const QByteArray& bytes)
{
    if (EncodingManager::isNotText(bytes))
        return SubtitleFileProblem::notText;
    // Line feeds end the lines of every text encoding's ASCII; a UTF-16
    // text's other characters only cut its lines shorter.
    qsizetype start = 0;
    // With "<=" the empty rest after a final line feed gets one harmless pass; a last line without
    // a line feed ends at the size, and start = size + 1 then stops the loop. Empty input has no
    // problem.
    while (start <= bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        // The length leaves out the line feed but counts a carriage return before it. A line of
        // 32768 bytes passes, one of 32769 does not.
        if (end - start > SubtitleFileBounds::maximumLineLength)
            return SubtitleFileProblem::lineTooLong;
        start = end + 1;
    }
    return std::nullopt;
}

QString reason(SubtitleFileProblem problem, const QString& detail)
{
    using HV::RegularFileReading::sizeText;
    switch (problem) {
    case SubtitleFileProblem::unreadable:
        return Localized(QStringLiteral("cannot be read"), HV::Bundle::talvoKit());
    case SubtitleFileProblem::tooLarge:
        return Localized(QStringLiteral("is larger than %@"), {sizeText(SubtitleFileBounds::maximumSize)},
                         HV::Bundle::talvoKit());
    case SubtitleFileProblem::lineTooLong:
        return Localized(QStringLiteral("holds a line longer than %@"), {sizeText(SubtitleFileBounds::maximumLineLength)},
                         HV::Bundle::talvoKit());
    case SubtitleFileProblem::notText:
        return Localized(QStringLiteral("holds NUL bytes, so it is no text"), HV::Bundle::talvoKit());
    case SubtitleFileProblem::notWritten:
        return Localized(QStringLiteral("could not be copied into the temporary folder (%@)"), {detail},
                         HV::Bundle::talvoKit());
    }
    return {};
}

} // namespace SubtitleFileCheck
