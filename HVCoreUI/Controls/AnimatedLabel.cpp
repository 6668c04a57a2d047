/*
 * Types out a text by deriving the visible beginning afresh from the full text and a progress
 * number. The first show starts a repeating timer whose ticks raise that number through step(),
 * which also ends the timer.
 */
#include "HVCoreUI/Controls/AnimatedLabel.h"

#include <QTextBoundaryFinder>

#include <cmath>
#include <utility>

namespace {

// The positions where each user-perceived character ends.
QList<qsizetype> characterEnds(const QString& text)
{
    QList<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0)
        ends.append(finder.position());
    return ends;
}

} // namespace

AnimatedLabel::AnimatedLabel(QString targetText, QWidget* parent) : QLabel(parent), m_targetText(std::move(targetText))
{
    setTextFormat(Qt::PlainText);
    setAccessibleName(m_targetText);
    m_timer.setInterval(100);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &AnimatedLabel::step);
    updateText();
}

void AnimatedLabel::setTargetText(QString targetText)
{
    m_targetText = std::move(targetText);
    setAccessibleName(m_targetText);
    updateText();
}

void AnimatedLabel::step()
{
    // Ten additions of 0.1 give 0.9999999999999999, which is not beyond 1, so an eleventh step
    // follows and the twelfth tick stops the timer.
    if (m_progress > 1.0) {
        m_timer.stop();
        return;
    }
    m_progress += 0.1;
    updateText();
}

QString AnimatedLabel::displayedText(const QString& targetText, double progress)
{
    if (progress == 0)
        return {};
    const QList<qsizetype> ends = characterEnds(targetText);
    const double shown = std::trunc(progress * double(ends.size()));
    // An empty text leaves here, as 0 < 0 is false, so ends.at() below has an element to read.
    // Five characters at progress 0.5 give 2.5, cut to 2, and the text up to ends.at(1) shows.
    if (!(shown < double(ends.size())))
        return targetText;
    if (shown < 1)
        return {};
    return targetText.left(ends.at(qsizetype(shown) - 1));
}

void AnimatedLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    if (!m_started) {
        m_started = true;
        m_timer.start();
    }
}

void AnimatedLabel::updateText()
{
    setText(displayedText(m_targetText, m_progress));
}
