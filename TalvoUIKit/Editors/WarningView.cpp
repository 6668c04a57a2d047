/*
 * Stacks a heading row, made of the symbol and a bold title, over the wrapped text. The
 * constructor does all the work, and the texts and the symbol's size are not updated afterwards.
 */
#include "TalvoUIKit/Editors/WarningView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/EditorFonts.h"
#include "TalvoUIKit/Editors/WrappedLabel.h"

#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/Localized.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

WarningView::WarningView(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* headingRow = new QHBoxLayout;
    headingRow->setSpacing(4);
    m_symbol = new QLabel(this);
    // The symbol is as high as a line of the view's font, so it matches the heading beside it. The
    // pixel ratio goes along with that size for high-density screens.
    const int side = fontMetrics().height();
    // The coloured warning triangle: the drawing is one shape with the mark
    // cut out, filled with the desktop's warning yellow.
    m_symbol->setPixmap(QPixmap::fromImage(HV::symbolImage(QStringLiteral("exclamationmark.triangle.fill"),
                                                            QColor(0xe5, 0xa5, 0x0a), side, devicePixelRatioF())));
    m_heading = new QLabel(Localized(QStringLiteral("Warning"), HV::Bundle::talvoUIKit()), this);
    m_heading->setTextFormat(Qt::PlainText);
    // The label's own font is copied and only its weight changed, which keeps family and size.
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    headingRow->addWidget(m_symbol, 0, Qt::AlignVCenter);
    headingRow->addWidget(m_heading, 0, Qt::AlignVCenter);
    headingRow->addStretch(1);
    column->addLayout(headingRow);
    m_textLabel = new WrappedLabel(text, this);
    m_textLabel->setFont(TalvoUIKit::subheadlineFont(m_textLabel->font()));
    column->addWidget(m_textLabel);
    // The view itself carries both texts, so a screen reader that lands on it gets the whole
    // notice without visiting the labels.
    setAccessibleName(m_heading->text());
    setAccessibleDescription(text);
}
