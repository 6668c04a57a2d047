/*
 * Finds grapheme cluster boundaries with Qt's boundary finder and reports them as views, counts or
 * UTF-16 offsets. Each call scans the text afresh, so its cost grows with the distance walked.
 */
#include "HVCore/Text/TextCharacters.h"

#include <QTextBoundaryFinder>

namespace HV::Internal {

namespace {

// The finder reads the caller's buffer without copying it, so the text must outlive the finder.
QTextBoundaryFinder finderFor(QStringView text)
{
    return QTextBoundaryFinder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
}

} // namespace

QList<QStringView> characters(QStringView text)
{
    QList<QStringView> result;
    if (text.isEmpty())
        return result;
    QTextBoundaryFinder finder = finderFor(text);
    qsizetype start = 0;
    // The finder returns -1 once it is past the last boundary, which ends the loop.
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        result.append(text.sliced(start, end - start));
        start = end;
    }
    return result;
}

qsizetype characterCount(QStringView text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder = finderFor(text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// For "e", U+0301, "x", a count of 1 gives 2 and a count of 5 gives 3.
qsizetype offsetAfterCharacters(QStringView text, qsizetype count)
{
    if (count <= 0 || text.isEmpty())
        return 0;
    QTextBoundaryFinder finder = finderFor(text);
    qsizetype offset = 0;
    for (qsizetype index = 0; index < count; ++index) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text.size();
        offset = next;
    }
    return offset;
}

qsizetype offsetOfLastCharacters(QStringView text, qsizetype count)
{
    if (count <= 0)
        return text.size();
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder = finderFor(text);
    // The finder starts at the front, so it must be moved to the end before walking backwards.
    finder.toEnd();
    qsizetype offset = text.size();
    for (qsizetype index = 0; index < count; ++index) {
        const qsizetype previous = finder.toPreviousBoundary();
        if (previous < 0)
            return 0;
        offset = previous;
    }
    return offset;
}

} // namespace HV::Internal
