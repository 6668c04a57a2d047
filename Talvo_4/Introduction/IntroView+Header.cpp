/*
 * Makes the widgets that the introduction's pages have in common. The functions keep no state:
 * each call builds a new widget under the given parent, which then owns it, and make() uses
 * applicationIcon() for its picture.
 */
#include "Talvo_4/Introduction/IntroView+Header.h"

#include "HVCoreUI/Images/StandardImages.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace IntroPageHeader {

QLabel* applicationIcon(int size, QWidget* parent)
{
    auto* icon = new QLabel(parent);
    QIcon picture = HV::StandardImages::applicationIcon();
    // Without an application icon the picture from the program's own resources stands in.
    if (picture.isNull())
        picture = QIcon(QStringLiteral(":/Talvo/talvo.svg"));
    icon->setPixmap(picture.pixmap(size, size));
    // An icon may hand out a smaller pixmap than was asked for; the fixed size keeps the square,
    // and so the layout around it, the same.
    icon->setFixedSize(size, size);
    icon->setAccessibleName(QString());
    icon->setAccessibleDescription(QString());
    return icon;
}

QWidget* make(const QString& title, const QStringList& texts, QWidget* parent)
{
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    // The top margin comes to 48, against 16 on the other three sides.
    row->setContentsMargins(16, 16 + 32, 16, 16);
    row->addStretch(1);
    row->addWidget(applicationIcon(64, header), 0, Qt::AlignTop);
    row->addSpacing(16);
    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    auto* heading = new QLabel(title, header);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.6);
    heading->setFont(bold);
    column->addWidget(heading);
    for (const QString& line : texts) {
        auto* label = new QLabel(line, header);
        label->setWordWrap(true);
        column->addWidget(label);
    }
    // Width limits can be set on a widget but not on a layout, so the column gets a widget of its
    // own, kept between 440 and 560.
    auto* textColumn = new QWidget(header);
    textColumn->setLayout(column);
    textColumn->setMaximumWidth(560);
    textColumn->setMinimumWidth(440);
    row->addWidget(textColumn, 1);
    row->addStretch(1);
    return header;
}

QScrollArea* centredForm(QWidget* form, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    // Makes the content follow the viewport's width, which the centring below depends on;
    // otherwise the content would keep its own size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    form->setMaximumWidth(640);
    // Has no parent until setWidget() hands it to the scroll area.
    auto* centred = new QWidget;
    auto* centring = new QHBoxLayout(centred);
    // Equal stretches on both sides keep the form in the middle, also once it has reached its
    // maximum width.
    centring->addStretch(1);
    centring->addWidget(form, 1);
    centring->addStretch(1);
    // Called when the layout is filled, as a scroll area requires. It takes over the content and,
    // with it, the form.
    scroll->setWidget(centred);
    return scroll;
}

} // namespace IntroPageHeader
