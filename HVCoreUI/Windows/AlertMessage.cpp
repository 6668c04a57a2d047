#include "HVCoreUI/Windows/AlertMessage.h"

#include "HVCoreUI/Bundle+HVCoreUI.h"

#include "HVCore/Localization/Localized.h"

#include <QLabel>
#include <QMessageBox>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextOption>

namespace HV {

namespace {

constexpr QChar zeroWidthSpace(u'\u200B');

// The word of the text from `start` to `end`, a break opportunity after each
// of its grapheme clusters when it has more than `longWord` of them.
QString breakableWord(QStringView word, int longWord)
{
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, word.data(), int(word.size()));
    QList<qsizetype> ends;
    for (qsizetype end = clusters.toNextBoundary(); end > 0; end = clusters.toNextBoundary())
        ends.append(end);
    if (ends.size() <= longWord)
        return word.toString();
    QString broken;
    broken.reserve(word.size() * 2);
    qsizetype start = 0;
    for (const qsizetype end : std::as_const(ends)) {
        broken.append(word.mid(start, end - start));
        if (end < word.size())
            broken.append(zeroWidthSpace);
        start = end;
    }
    return broken;
}

// The label's paragraphs take their direction from its sentence. A label
// that lays its text out in a document (a selectable one) would otherwise
// take each paragraph's from its first strong character, which may be one
// of a right-to-left name inside an English sentence; the isolates around
// the name keep it out of the sentence's own direction.
void followSentenceDirection(QLabel* label)
{
    const Qt::LayoutDirection direction = label->text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    for (QTextDocument* document : label->findChildren<QTextDocument*>()) {
        QTextOption option = document->defaultTextOption();
        option.setTextDirection(direction);
        document->setDefaultTextOption(option);
    }
}

} // namespace

QString foldedAlertMessage(const QString& message, int lines)
{
    const QStringList all = message.split(QLatin1Char('\n'));
    if (lines < 2 || all.size() <= lines)
        return message;
    QStringList shown = all.mid(0, lines - 1);
    shown.append(Localized(QStringLiteral("...and %@ more."), {QString::number(all.size() - shown.size())},
                           HV::Bundle::coreUI()));
    return shown.join(QLatin1Char('\n'));
}

QString breakableAlertText(const QString& text, int longWord)
{
    QString result;
    result.reserve(text.size());
    qsizetype wordStart = -1;
    const auto endWord = [&](qsizetype end) {
        if (wordStart >= 0)
            result.append(breakableWord(QStringView(text).mid(wordStart, end - wordStart), longWord));
        wordStart = -1;
    };
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar character = text.at(index);
        if (character.isSpace() || character == zeroWidthSpace) {
            endWord(index);
            result.append(character);
        } else if (wordStart < 0) {
            wordStart = index;
        }
    }
    endWord(text.size());
    return result;
}

void setAlertText(QMessageBox* alert, const QString& text)
{
    alert->setTextFormat(Qt::PlainText);
    alert->setText(breakableAlertText(text));
    if (auto* label = alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        followSentenceDirection(label);
}

void setAlertMessage(QMessageBox* alert, const QString& message)
{
    const QString folded = foldedAlertMessage(message);
    alert->setInformativeText(breakableAlertText(folded));
    // Texts of alerts are never markup.
    if (auto* informative = alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        informative->setTextFormat(Qt::PlainText);
        followSentenceDirection(informative);
    }
    alert->setDetailedText(folded == message ? QString() : message);
}

} // namespace HV
