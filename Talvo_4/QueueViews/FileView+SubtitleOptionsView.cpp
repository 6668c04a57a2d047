/*
 * Builds the editors for an external subtitle file's delay and encoding and keeps them in step
 * with the file in both directions. The delay field connects the signals itself and uses a flag to
 * keep a refresh from being written back as an edit, while the encoding picker goes through a
 * binding that is refreshed on the file's signal. Both hold the file by guarded pointer, so an
 * edit made after the file is gone changes nothing.
 */
#include "Talvo_4/QueueViews/FileView+SubtitleOptionsView.h"

#include "TalvoKit/Media/SubtitleSource.h"
#include "TalvoKit/Recognition/EncodingManager.h"

#include "HVCoreUI/Bindings/ControlBindings.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QString localizedText(const QString& key)
{
    return Localized(key, HVBundle::main());
}

} // namespace

SubtitleDelayField::SubtitleDelayField(SubtitleSideFile& file, QWidget* parent) : QDoubleSpinBox(parent)
{
    setDecimals(1);
    // The field itself has no bounds; only the steppers stop.
    setRange(-std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    setSingleStep(0.1);
    setAlignment(Qt::AlignRight);
    setAccessibleName(localizedText(QStringLiteral("Delay:")));
    setMinimumWidth(80);
    // Decimals and range must be set before this: a spin box begins with the range 0 to 99.99,
    // which would turn a delay of -2.5 into 0. The signals are connected afterwards, so showing
    // the first value writes nothing to the file.
    setValue(file.delay());
    QPointer<SubtitleSideFile> guarded(&file);
    // Written on each edit; shown again only when the file holds another
    // value, so text being typed is not formatted under the cursor.
    connect(this, &QDoubleSpinBox::valueChanged, this, [this, guarded](double delay) {
        if (!m_refreshing && guarded)
            guarded->setDelay(delay);
    });
    connect(&file, &SubtitleSideFile::delayChanged, this, [this, guarded] {
        if (!guarded || std::abs(guarded->delay() - value()) < 1e-9)
            return;
        // The field rounds to one decimal, so a file delay of 1.26 shows as 1.3. The flag stops
        // valueChanged from storing that rounded 1.3 in the file.
        m_refreshing = true;
        setValue(guarded->delay());
        m_refreshing = false;
    });
}

// The limit stops a step but never pulls back a typed value that lies beyond it. From 98.5, ten
// steps up give 99.5, cut to 99.0. From a typed 150, a step up stays at 150 and a step down gives
// 149.9.
void SubtitleDelayField::stepBy(int steps)
{
    const double current = value();
    double next = current + steps * singleStep();
    if (steps > 0)
        next = current >= stepperLimit ? current : std::min(next, stepperLimit);
    else if (steps < 0)
        next = current <= -stepperLimit ? current : std::max(next, -stepperLimit);
    // Sums of tenths drift: the stored value is the shown one.
    next = std::round(next * 10) / 10;
    if (next != current)
        setValue(next);
}

// Matches the stops in stepBy(): at 99.0 only down is enabled, and at a typed 150 down still
// works, so the user can step back into the range.
QAbstractSpinBox::StepEnabled SubtitleDelayField::stepEnabled() const
{
    StepEnabled enabled = StepNone;
    if (value() < stepperLimit)
        enabled |= StepUpEnabled;
    if (value() > -stepperLimit)
        enabled |= StepDownEnabled;
    return enabled;
}

FileViewSubtitleOptionsView::FileViewSubtitleOptionsView(SubtitleSideFile& file, QWidget* parent)
    : QWidget(parent), m_file(&file)
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(16, 12, 16, 12);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    auto* delayRow = new QWidget(this);
    auto* delay = new QHBoxLayout(delayRow);
    delay->setContentsMargins(0, 0, 0, 0);
    delay->addStretch(1);
    m_delay = new SubtitleDelayField(file, delayRow);
    delay->addWidget(m_delay);
    delay->addWidget(new QLabel(localizedText(QStringLiteral("seconds")), delayRow));
    form->addRow(localizedText(QStringLiteral("Delay:")), delayRow);

    m_encoding = new QComboBox(this);
    m_encoding->setAccessibleName(localizedText(QStringLiteral("Encoding:")));
    // Filled in the same loop as the picker's items, so an index means the same encoding in both.
    QList<std::optional<StringEncoding>> encodings;
    for (const StringEncoding encoding : EncodingManager::shared().sortedEncodings()) {
        m_encoding->addItem(EncodingManager::localizedName(encoding));
        encodings.append(encoding);
    }
    HV::bind(m_encoding, encodings,
             HV::Binding<std::optional<StringEncoding>>(
                 [guarded = m_file] {
                     // The file stores a converter name, the picker works with encodings; this
                     // turns one into the other, and gives no value when the file is gone.
                     return guarded ? EncodingManager::encodingNamed(guarded->encoding()) : std::nullopt;
                 },
                 [guarded = m_file](const std::optional<StringEncoding>& encoding) {
                     if (!guarded || !encoding)
                         return;
                     // An encoding without a converter name is not stored, and the file keeps the
                     // one it had.
                     if (const std::optional<QByteArray> name = EncodingManager::converterName(*encoding))
                         guarded->setEncoding(QString::fromLatin1(*name));
                 }))
        ->refreshOn(&file, &SubtitleSideFile::encodingChanged);
    form->addRow(localizedText(QStringLiteral("Encoding:")), m_encoding);
}

FileViewSubtitleOptionsView::~FileViewSubtitleOptionsView() = default;
