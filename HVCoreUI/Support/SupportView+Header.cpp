/*
 * Builds a fixed greeting: the icon on the left, and a title above a wrapped paragraph on the
 * right. Everything happens once in the constructor; only the title is kept in a member, so that
 * the owner can reach its animation through title().
 */
#include "HVCoreUI/Support/SupportView+Header.h"

#include "HVCoreUI/Geometry/TextStyles.h"
#include "HVCoreUI/Bundle+HVCoreUI.h"
#include "HVCoreUI/Controls/AnimatedLabel.h"
#include "HVCoreUI/Images/StandardImages.h"

#include "HVCore/Localization/Localized.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SupportView::HeaderView::HeaderView(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 0);
    auto* row = new QHBoxLayout;
    row->setAlignment(Qt::AlignTop);
    auto* icon = new QLabel(this);
    // The pixmap is requested for the screen's pixel ratio, so at a ratio of 2 it can hold 96 by
    // 96 pixels for the 48 by 48 label and stay sharp.
    icon->setPixmap(HV::StandardImages::applicationIcon().pixmap(QSize(48, 48), devicePixelRatioF()));
    icon->setFixedSize(48, 48);
    icon->setScaledContents(true);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    m_title = new AnimatedLabel(Localized(QStringLiteral("How can we help you?"), HV::Bundle::coreUI()), this);
    QFont titleFont = font();
    // Scaled from the widget's own font, so the title follows it: 10 points become 16.
    titleFont.setPointSizeF(font().pointSizeF() * 1.6);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    auto* text = new QLabel(Localized(QStringLiteral("We reply to your reports as soon as possible, usually under 24 "
                                                     "hours. No report is left behind, and we respond to each and every "
                                                     "one. During weekends and public holidays, there may be an "
                                                     "additional delay. Thank you for understanding."),
                                      HV::Bundle::coreUI()),
                            this);
    text->setWordWrap(true);
    HV::TextStyles::apply(text, HV::TextStyles::Style::subheadline);
    texts->addWidget(m_title);
    texts->addWidget(text);
    // The stretch of 1 gives the texts all the width the icon leaves, which the wrapped paragraph
    // needs.
    row->addLayout(texts, 1);
    column->addLayout(row);
}
