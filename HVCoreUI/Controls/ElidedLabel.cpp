/*
 * Keeps the full text apart from the text QLabel holds, and works out the latter again when the
 * text, the width or the font changes. The size hints are measured from the full text and from the
 * ellipsis, not from what is shown; otherwise a shortened label would ask for less room and not
 * grow back.
 */
#include "HVCoreUI/Controls/ElidedLabel.h"

#include "HVCoreUI/Tooltips/View+Tooltips.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>

namespace {

const QString ellipsis = QStringLiteral("\u2026");

} // namespace

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString& text)
{
    m_fullText = text;
    setAccessibleName(text);
    // The layout may answer with a new width later, which arrives through resizeEvent(). Eliding
    // at once covers the case where the width stays the same.
    updateGeometry();
    elide();
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const QFontMetrics metrics = fontMetrics();
    return QSize(metrics.horizontalAdvance(m_fullText) + margins.left() + margins.right() + 2 * margin(),
                 metrics.height() + margins.top() + margins.bottom() + 2 * margin());
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    const QFontMetrics metrics = fontMetrics();
    return QSize(metrics.horizontalAdvance(ellipsis) + margins.left() + margins.right() + 2 * margin(),
                 metrics.height() + margins.top() + margins.bottom() + 2 * margin());
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        elide();
    }
}

void ElidedLabel::elide()
{
    // A text reads, and ends in "…", in its own direction: a right-to-left
    // name keeps its start at the right and loses its end at the left.
    const Qt::LayoutDirection direction = m_fullText.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    if (layoutDirection() != direction)
        setLayoutDirection(direction);
    // A label narrower than its margins would otherwise yield a negative width.
    const int room = std::max(0, contentsRect().width() - 2 * margin());
    const QString shown = fontMetrics().elidedText(m_fullText, Qt::ElideRight, room);
    // This also runs during a resize, and setText() asks for a new layout, so an unchanged text is
    // not set again.
    if (shown != text())
        setText(shown);
    HV::tooltip(this, shown == m_fullText ? QString() : m_fullText);
}
