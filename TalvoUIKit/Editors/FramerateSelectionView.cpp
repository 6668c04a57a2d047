/*
 * Keeps a frame rate picker and its custom number field in step with the rate stored in a video
 * format. User input goes through choose() or commitCustom() into the format, and display() then
 * redraws both controls from what the format holds. rowValue() is the single map from picker rows
 * to rates, used both to store a choice and to find the row to select. After the stored rate
 * changes, followStoredRate() must run before the redraw, because the Custom row takes its value
 * from m_customFramerate.
 */
#include "TalvoUIKit/Editors/FramerateSelectionView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/NumberField.h"
#include "TalvoUIKit/Editors/NumberTexts.h"

#include "HVCoreUI/Bindings/ControlBindings.h"

#include "HVCore/Localization/Localized.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

#include <cmath>

using Framerate = VideoFormat::Framerate;

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HV::Bundle::talvoUIKit());
}

Framerate plainRate(double rate)
{
    return Framerate{rate, std::nullopt, std::nullopt};
}

} // namespace

const QList<Framerate>& FramerateSelectionView::standardFramerates()
{
    // The order here fixes the picker's rows, since rowValue() turns a row number straight into an
    // index of this list. The list is built once, at the first call, so the returned reference
    // stays valid.
    static const QList<Framerate> rates{
        Framerate::sameAsSource(),
        Framerate::pal(),
        Framerate::ntsc(),
        plainRate(10),
        plainRate(15),
        plainRate(20),
        Framerate{23.98, QStringLiteral("23.98"), QStringLiteral("23.98")},
        plainRate(24),
        plainRate(30),
        plainRate(50),
        plainRate(60),
    };
    return rates;
}

FramerateSelectionView::FramerateSelectionView(VideoFormat& format, QWidget* parent)
    : QWidget(parent), m_format(&format)
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    const QString title = localized("Framerate");
    m_picker = new QComboBox(this);
    m_picker->setAccessibleName(title);
    m_picker->addItem(localized("Automatic"));
    // Separators take row numbers too: Automatic is row 0, the eleven rates are rows 2 to 12, and
    // Custom is row 14.
    m_picker->insertSeparator(m_picker->count());
    for (const Framerate& rate : standardFramerates())
        m_picker->addItem(rate.label());
    m_picker->insertSeparator(m_picker->count());
    m_picker->addItem(localized("Custom"));
    form->addRow(title, m_picker);

    m_customField = new NumberField(this);
    m_customField->setFixedWidth(64);
    m_customField->setAccessibleName(localized("Custom"));
    form->addRow(QString(), m_customField);

    followStoredRate();
    m_tie = new HV::ControlTie(this, [this] { display(); });
    // QComboBox emits activated for a user's choice, not for setCurrentIndex(); the tie's flag
    // also keeps out whatever arrives during a redraw.
    connect(m_picker, &QComboBox::activated, this, [this](int row) {
        if (!m_tie->isRefreshing())
            choose(row);
    });
    connect(m_customField, &NumberField::committed, this, &FramerateSelectionView::commitCustom);
    connect(m_customField, &NumberField::localeChanged, this, &FramerateSelectionView::refresh);
    connect(&format, &Format::changed, this, [this] {
        followStoredRate();
        refresh();
    });
}

int FramerateSelectionView::customRow() const
{
    // The three are the Automatic row and the two separators.
    return int(standardFramerates().size()) + 3;
}

bool FramerateSelectionView::rowValue(int row, std::optional<Framerate>& value) const
{
    const int standardCount = int(standardFramerates().size());
    if (row == automaticRow()) {
        value = std::nullopt;
        return true;
    }
    if (row >= standardRow(0) && row < standardRow(standardCount)) {
        value = standardFramerates().at(row - standardRow(0));
        return true;
    }
    if (row == customRow()) {
        value = plainRate(m_customFramerate);
        return true;
    }
    // The separators, rows 1 and 13, end here, as does a row number out of range.
    return false;
}

bool FramerateSelectionView::isCustomFieldVisible() const
{
    if (m_didSelectCustom)
        return true;
    const std::optional<Framerate> stored = m_format ? m_format->framerate() : std::nullopt;
    return stored && !standardFramerates().contains(*stored);
}

void FramerateSelectionView::followStoredRate()
{
    const std::optional<Framerate> stored = m_format ? m_format->framerate() : std::nullopt;
    // A stored rate that carries no number falls back to 25 as well.
    m_customFramerate = stored && stored->doubleValue ? *stored->doubleValue : 25;
}

void FramerateSelectionView::display()
{
    const std::optional<Framerate> stored = m_format ? m_format->framerate() : std::nullopt;
    int chosen = -1;
    // The first match wins: with a plain 30 stored, the standard row is selected even though the
    // Custom row would give the same rate.
    for (int row = 0; row < m_picker->count() && chosen < 0; ++row) {
        std::optional<Framerate> value;
        if (rowValue(row, value) && value == stored)
            chosen = row;
    }
    // An index of -1 leaves the picker without a choice.
    m_picker->setCurrentIndex(chosen);
    if (isCustomFieldVisible())
        m_didSelectCustom = true;
    if (auto* form = qobject_cast<QFormLayout*>(layout()))
        form->setRowVisible(m_customField, m_didSelectCustom);
    m_customField->setText(TalvoUIKit::NumberTexts::decimalText(m_customFramerate));
}

void FramerateSelectionView::choose(int row)
{
    std::optional<Framerate> value;
    // Nothing can be stored for a separator or once the format is gone, so the redraw puts the
    // picker back.
    if (!m_format || !rowValue(row, value)) {
        refresh();
        return;
    }
    m_format->setFramerate(value);
    followStoredRate();
    refresh();
}

void FramerateSelectionView::commitCustom(const QString& text)
{
    // The finite test is needed beside the sign test, because infinity is greater than 0.
    const std::optional<double> typed = TalvoUIKit::NumberTexts::decimalValue(text);
    // A frame rate is a positive, finite number.
    if (typed && std::isfinite(*typed) && *typed > 0 && m_format) {
        m_customFramerate = *typed;
        m_format->setFramerate(plainRate(*typed));
    }
    // Reading the rate back undoes a rejected entry: typing 0 while 30 is stored brings 30 back
    // into the field.
    followStoredRate();
    refresh();
}

void FramerateSelectionView::refresh()
{
    m_tie->refresh();
}
