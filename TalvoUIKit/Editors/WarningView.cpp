#include "TalvoUIKit/Editors/WarningView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/EditorFonts.h"

#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/Localized.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

WarningView::WarningView(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* headingRow = new QHBoxLayout;
    headingRow->setSpacing(4);
    m_symbol = new QLabel(this);
    const int side = fontMetrics().height();
    // The coloured warning triangle: the drawing is one shape with the mark
    // cut out, filled with the desktop's warning yellow.
    m_symbol->setPixmap(QPixmap::fromImage(HV::symbolImage(QStringLiteral("exclamationmark.triangle.fill"),
                                                            QColor(0xe5, 0xa5, 0x0a), side, devicePixelRatioF())));
    m_heading = new QLabel(Localized(QStringLiteral("Warning"), HV::Bundle::talvoUIKit()), this);
    m_heading->setTextFormat(Qt::PlainText);
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    headingRow->addWidget(m_symbol, 0, Qt::AlignVCenter);
    headingRow->addWidget(m_heading, 0, Qt::AlignVCenter);
    headingRow->addStretch(1);
    column->addLayout(headingRow);
    m_textLabel = new QLabel(text, this);
    m_textLabel->setTextFormat(Qt::PlainText);
    m_textLabel->setWordWrap(true);
    m_textLabel->setFont(TalvoUIKit::subheadlineFont(m_textLabel->font()));
    column->addWidget(m_textLabel);
    setAccessibleName(m_heading->text());
    setAccessibleDescription(text);
}

bool WarningView::hasHeightForWidth() const
{
    return false;
}

int WarningView::wrappedHeight(int width) const
{
    return layout()->totalHeightForWidth(width);
}

QSize WarningView::sizeHint() const
{
    const QSize hint = layout()->totalSizeHint();
    const int width = testAttribute(Qt::WA_Resized) || testAttribute(Qt::WA_WState_Created) ? this->width() : hint.width();
    return QSize(hint.width(), wrappedHeight(width > 0 ? width : hint.width()));
}

QSize WarningView::minimumSizeHint() const
{
    return QSize(layout()->totalMinimumSize().width(), sizeHint().height());
}

void WarningView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new width wraps the text anew: the form is asked again.
    if (event->oldSize().width() != event->size().width() && wrappedHeight(event->size().width()) != height())
        updateGeometry();
}
