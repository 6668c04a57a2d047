#include "TalvoUIKit/Editors/ColorReplacementEditorView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"

#include "HVCore/Localization/Localized.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace {

QString localized(const QString& key)
{
    return Localized(key, HV::Bundle::talvoUIKit());
}

// A colour well: a flat button filled with the colour.
void paintWell(QPushButton* well, const QColor& color)
{
    well->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid palette(mid);"
                                       " border-radius: 4px; min-width: 44px; min-height: 20px; }")
                            .arg(color.name(QColor::HexArgb)));
    well->setAccessibleDescription(color.name(QColor::HexRgb));
}

} // namespace

QColor ColorReplacementEditorView::standardGreen()
{
    return ImageColorReplacement::standard().sourceColor;
}

ColorReplacementEditorView::ColorReplacementEditorView(HV::Binding<ImageColorReplacement> colorReplacement,
                                                       QWidget* parent)
    : QWidget(parent), m_colorReplacement(std::move(colorReplacement))
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);

    auto* sourceRow = new QHBoxLayout;
    m_sourcePicker = new QComboBox(this);
    m_sourcePicker->addItem(localized(QStringLiteral("Green")));
    m_sourcePicker->addItem(localized(QStringLiteral("Custom")));
    m_sourcePicker->setAccessibleName(localized(QStringLiteral("Source Color")));
    m_sourceWell = new QPushButton(this);
    m_sourceWell->setAccessibleName(localized(QStringLiteral("Source Color")));
    sourceRow->addWidget(m_sourcePicker);
    sourceRow->addWidget(m_sourceWell);
    sourceRow->addStretch(1);
    form->addRow(localized(QStringLiteral("Source Color")), sourceRow);

    auto* toleranceRow = new QHBoxLayout;
    m_tolerance = new QSlider(Qt::Horizontal, this);
    m_tolerance->setRange(0, 255);
    m_tolerance->setAccessibleName(localized(QStringLiteral("Tolerance")));
    m_toleranceValue = new QLabel(this);
    m_toleranceValue->setMinimumWidth(m_toleranceValue->fontMetrics().horizontalAdvance(QStringLiteral("255")) + 4);
    toleranceRow->addWidget(m_tolerance, 1);
    toleranceRow->addWidget(m_toleranceValue);
    form->addRow(localized(QStringLiteral("Tolerance")), toleranceRow);

    m_targetWell = new QPushButton(this);
    m_targetWell->setAccessibleName(localized(QStringLiteral("Target Color")));
    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(m_targetWell);
    targetRow->addStretch(1);
    form->addRow(localized(QStringLiteral("Target Color")), targetRow);

    connect(m_sourcePicker, &QComboBox::activated, this, [this](int index) {
        edit([index](ImageColorReplacement& value) {
            const bool green = value.sourceColor == standardGreen();
            if (index == 0)
                value.sourceColor = standardGreen();
            else if (green)
                value.sourceColor = QColor(Qt::black);
        });
    });
    connect(m_tolerance, &QSlider::valueChanged, this, [this](int tolerance) {
        if (!m_refreshing)
            edit([tolerance](ImageColorReplacement& value) { value.tolerance = tolerance; });
    });
    connect(m_sourceWell, &QPushButton::clicked, this, [this] { pickColor(true); });
    connect(m_targetWell, &QPushButton::clicked, this, [this] { pickColor(false); });
    refresh();
}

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

void ColorReplacementEditorView::pickColor(bool source)
{
    const ImageColorReplacement value = m_colorReplacement.get();
    auto* dialog = new QColorDialog(source ? value.sourceColor : value.targetColor, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QColorDialog::ShowAlphaChannel);
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QColorDialog::colorSelected, this, [this, source](const QColor& color) {
        if (source)
            setSourceColor(color);
        else
            setTargetColor(color);
    });
    dialog->open();
}

void ColorReplacementEditorView::refresh()
{
    m_refreshing = true;
    const ImageColorReplacement value = m_colorReplacement.get();
    const bool green = value.sourceColor == standardGreen();
    m_sourcePicker->setCurrentIndex(green ? 0 : 1);
    m_sourceWell->setVisible(!green);
    paintWell(m_sourceWell, value.sourceColor);
    m_tolerance->setValue(value.tolerance);
    m_toleranceValue->setText(QString::number(m_tolerance->value()));
    paintWell(m_targetWell, value.targetColor);
    m_refreshing = false;
}
