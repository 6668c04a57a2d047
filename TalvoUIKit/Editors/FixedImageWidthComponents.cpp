/*
 * Gives labels a symbol column of constant width, so titles line up under each other whatever the
 * symbol's shape. The toggle puts a check box without text in front of such a label and passes
 * clicks on the label to the box, so the box alone holds the state and writes the binding.
 */
#include "TalvoUIKit/Editors/FixedImageWidthComponents.h"

#include "HVCoreUI/Bindings/ControlBindings.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace TalvoUIKit {

FixedImageLabel::FixedImageLabel(const QString& title, const QString& systemImage, QWidget* parent)
    : QWidget(parent), m_title(title), m_systemImage(systemImage)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_image = new QLabel(this);
    // This fixed width is what aligns the titles of several rows.
    m_image->setFixedWidth(fixedImageWidth);
    m_image->setAlignment(Qt::AlignCenter);
    m_titleLabel = new QLabel(title, this);
    m_titleLabel->setTextFormat(Qt::PlainText);
    row->addWidget(m_image, 0, Qt::AlignVCenter);
    row->addWidget(m_titleLabel, 0, Qt::AlignVCenter);
    row->addStretch(1);
    setAccessibleName(title);
    refreshImage();
}

void FixedImageLabel::refreshImage()
{
    // A symbol wider than the box keeps the box's width: it is drawn into
    // it, never pushing the title.
    const int side = fontMetrics().height();
    // The symbol is as high as a line of the label's font. Passing the device pixel ratio gets
    // enough pixels for a sharp image on high-density screens.
    m_image->setPixmap(HV::symbolIcon(m_systemImage).pixmap(QSize(side, side), devicePixelRatioF()));
    m_image->setMinimumHeight(side);
}

void FixedImageLabel::changeEvent(QEvent* event)
{
    // The base class handles the change first. The pixmap is a finished image that does not follow
    // colours, font or style, so it is made again after these changes.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange
        || event->type() == QEvent::StyleChange)
        refreshImage();
}

FixedImageSizeToggle::FixedImageSizeToggle(const QString& title, const QString& systemImage, HV::Binding<bool> isOn,
                                           QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_checkBox = new QCheckBox(this);
    m_checkBox->setAccessibleName(title);
    m_label = new FixedImageLabel(title, systemImage, this);
    row->addWidget(m_checkBox);
    row->addWidget(m_label, 1);
    setAccessibleName(title);
    // Keyboard focus given to the row goes to the box, where the space key toggles it.
    setFocusProxy(m_checkBox);
    // The tie belongs to the inner box, so refresh() can show the binding's value again without
    // the row keeping a copy.
    m_tie = HV::bind(m_checkBox, std::move(isOn));
}

bool FixedImageSizeToggle::isChecked() const
{
    return m_checkBox->isChecked();
}

void FixedImageSizeToggle::refresh()
{
    m_tie->refresh();
}

// Accepting the press makes this widget receive the matching release. QWidget's own handler
// ignores a press, which would pass it on to the parent.
void FixedImageSizeToggle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && isEnabled()) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

// Releasing outside the row cancels the click, as with an ordinary button.
void FixedImageSizeToggle::mouseReleaseEvent(QMouseEvent* event)
{
    // A click on the label toggles as a click on the box does.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && isEnabled()) {
        // click() acts like a user's click and emits clicked, which setChecked() would not;
        // FileSizeRestrictionView relies on that signal to refresh its row.
        m_checkBox->click();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace TalvoUIKit
