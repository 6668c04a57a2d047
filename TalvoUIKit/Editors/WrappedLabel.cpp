#include "TalvoUIKit/Editors/WrappedLabel.h"

#include <QResizeEvent>

WrappedLabel::WrappedLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

bool WrappedLabel::hasHeightForWidth() const
{
    return false;
}

QSize WrappedLabel::sizeHint() const
{
    // Before a layout has placed it, the label wraps at the width it asks for.
    const QSize hint = QLabel::sizeHint();
    const int width = testAttribute(Qt::WA_Resized) && this->width() > 0 ? this->width() : hint.width();
    return QSize(hint.width(), heightForWidth(width));
}

QSize WrappedLabel::minimumSizeHint() const
{
    return QSize(QLabel::minimumSizeHint().width(), sizeHint().height());
}

void WrappedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // A new width wraps the text anew: the layout is asked again.
    if (event->oldSize().width() != event->size().width() && heightForWidth(event->size().width()) != height())
        updateGeometry();
}
