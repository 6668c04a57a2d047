/*
 * Edits one ImageColorReplacement through a binding and keeps no copy of the value between calls.
 * The colour choices go through edit(), which reads the value, changes one part, writes it back
 * and refreshes the controls; the tolerance slider has a binding of its own that does the same
 * read and write for its number. refresh() then derives what is shown from the stored value,
 * including whether the source counts as green or custom.
 */
#include "TalvoUIKit/Editors/ColorReplacementEditorView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/ColorWell.h"
#include "TalvoUIKit/Editors/ContinuousSlider.h"
#include "TalvoUIKit/Editors/IntegralSlider.h"

#include "HVCore/Localization/Localized.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QString localized(const QString& key)
{
    return Localized(key, HV::Bundle::talvoUIKit());
}

} // namespace

QColor ColorReplacementEditorView::standardGreen()
{
    return ImageColorReplacement::standard().sourceColor;
}

ColorReplacementEditorView::ColorReplacementEditorView(HV::Binding<ImageColorReplacement> colorReplacement,
                                                       QWidget* parent)
    : ColorReplacementEditorView(std::move(colorReplacement), FooterBuilder(), parent)
{
}

ColorReplacementEditorView::ColorReplacementEditorView(HV::Binding<ImageColorReplacement> colorReplacement,
                                                       const FooterBuilder& footer, QWidget* parent)
    : QWidget(parent), m_colorReplacement(std::move(colorReplacement))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    column->addLayout(form);

    auto* sourceRow = new QHBoxLayout;
    m_sourcePicker = new QComboBox(this);
    m_sourcePicker->addItem(localized(QStringLiteral("Green")));
    m_sourcePicker->addItem(localized(QStringLiteral("Custom")));
    m_sourcePicker->setAccessibleName(localized(QStringLiteral("Source Color")));
    m_sourceWell = new ColorWell(this);
    m_sourceWell->setAccessibleName(localized(QStringLiteral("Source Color")));
    sourceRow->addWidget(m_sourcePicker);
    sourceRow->addWidget(m_sourceWell);
    sourceRow->addStretch(1);
    form->addRow(localized(QStringLiteral("Source Color")), sourceRow);

    // The lambdas below capture this copy by value, so they do not depend on the view's own
    // member.
    const HV::Binding<ImageColorReplacement> replacement = m_colorReplacement;
    const HV::Binding<qint64> tolerance(
        [replacement] { return qint64(replacement.get().tolerance); },
        [replacement](const qint64& value) {
            // The whole value is read afresh on each write, so colours changed since the slider
            // was built are kept.
            ImageColorReplacement changed = replacement.get();
            changed.tolerance = int(value);
            replacement.set(changed);
        });
    m_tolerance = new IntegralSlider(localized(QStringLiteral("Tolerance")), tolerance, 1, {0, 255}, this);
    m_tolerance->addTo(form);

    m_targetWell = new ColorWell(this);
    m_targetWell->setAccessibleName(localized(QStringLiteral("Target Color")));
    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(m_targetWell);
    targetRow->addStretch(1);
    form->addRow(localized(QStringLiteral("Target Color")), targetRow);

    // An empty builder, which the shorter constructor passes, gives no footer, and a builder may
    // also return null. A footer that is made becomes a child of this view and is deleted with it.
    if (footer)
        m_footer = footer();
    if (m_footer != nullptr) {
        m_footer->setParent(this);
        column->addWidget(m_footer);
    }

    // activated() comes only from the user's choice, not from setCurrentIndex(), so refresh() can
    // move the picker without causing an edit.
    connect(m_sourcePicker, &QComboBox::activated, this, [this](int index) {
        edit([index](ImageColorReplacement& value) {
            // "Custom" is not stored anywhere; it only means that the source differs from the
            // standard green. Choosing it while the source is green must therefore change the
            // colour, or refresh() would put the picker back on "Green". So green with index 1
            // becomes black, while a red source with index 1 stays red.
            const bool green = value.sourceColor == standardGreen();
            if (index == 0)
                value.sourceColor = standardGreen();
            else if (green)
                value.sourceColor = QColor(Qt::black);
        });
    });
    connect(m_sourceWell, &ColorWell::colorPicked, this, &ColorReplacementEditorView::setSourceColor);
    connect(m_targetWell, &ColorWell::colorPicked, this, &ColorReplacementEditorView::setTargetColor);
    refresh();
}

QPushButton* ColorReplacementEditorView::sourceWell() const
{
    return m_sourceWell;
}

QSlider* ColorReplacementEditorView::toleranceSlider() const
{
    return m_tolerance->slider();
}

QPushButton* ColorReplacementEditorView::targetWell() const
{
    return m_targetWell;
}

// The refresh at the end updates the controls even if the binding's owner sends no change signal.
void ColorReplacementEditorView::edit(const std::function<void(ImageColorReplacement&)>& change)
{
    ImageColorReplacement value = m_colorReplacement.get();
    change(value);
    m_colorReplacement.set(value);
    refresh();
}

void ColorReplacementEditorView::setSourceColor(const QColor& color)
{
    edit([color](ImageColorReplacement& value) { value.sourceColor = color; });
}

void ColorReplacementEditorView::setTargetColor(const QColor& color)
{
    edit([color](ImageColorReplacement& value) { value.targetColor = color; });
}

void ColorReplacementEditorView::refresh()
{
    // Setting the controls may lead back here through their signals or the binding; a nested call
    // returns at once.
    if (m_refreshing)
        return;
    m_refreshing = true;
    const ImageColorReplacement value = m_colorReplacement.get();
    const bool green = value.sourceColor == standardGreen();
    m_sourcePicker->setCurrentIndex(green ? 0 : 1);
    // The well shows only for a custom source. Picking the standard green in it switches the
    // picker to "Green" and hides the well.
    m_sourceWell->setVisible(!green);
    m_sourceWell->setColor(value.sourceColor);
    m_tolerance->refresh();
    m_targetWell->setColor(value.targetColor);
    m_refreshing = false;
}
