/*
 * Stacks three rows in a form, each bound directly to the format and refreshed by its changed
 * signal. The view keeps no copy of the values, so an edit made elsewhere shows up by the same
 * path as one made here.
 */
#include "TalvoUIKit/Editors/AnimationView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/IntegralSlider.h"
#include "TalvoUIKit/Editors/OptionPickerRow.h"
#include "TalvoUIKit/Editors/ScalingView.h"

#include "HVCore/Localization/Localized.h"

#include <QFormLayout>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HV::Bundle::talvoUIKit());
}

// The stored value is the loop count itself, with -1 and 0 as the two special cases above the
// separator. The single loop has its own entry for the singular wording, and the loop below adds
// the plural ones from 2 up to and including the largest count, so a limit of 19 gives 18 of them.
QList<OptionPickerRow::Entry<qint64>> loopEntries()
{
    QList<OptionPickerRow::Entry<qint64>> entries{{localized("Do not loop"), -1},
                                                  {localized("Loop forever"), 0},
                                                  OptionPickerRow::Entry<qint64>::separator(),
                                                  {localized("1 loop"), 1}};
    for (qint64 count = 2; count <= AnimationView::largestLoopCount; ++count)
        entries.append({Localized(QStringLiteral("%i loops"), {QVariant(count)}, HV::Bundle::talvoUIKit()), count});
    return entries;
}

} // namespace

AnimationView::AnimationView(AnimationFormat& format, QWidget* parent) : QWidget(parent)
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    m_loop = new OptionPickerRow(
        localized("Loop"), std::function<QList<OptionPickerRow::Entry<qint64>>()>(loopEntries),
        HV::Binding<qint64>::property(&format, &AnimationFormat::loopCount, &AnimationFormat::setLoopCount), this);
    m_loop->refreshOn(&format, &Format::changed);
    m_loop->addTo(form);
    m_framerate = new IntegralSlider(
        localized("Framerate"),
        HV::Binding<qint64>::property(&format, &AnimationFormat::integralFramerate, &AnimationFormat::setIntegralFramerate),
        1, {10, 50}, this);
    m_framerate->refreshOn(&format, &Format::changed);
    m_framerate->addTo(form);
    // Scaling comes from the VideoFormat members and is optional, so the format can also hold
    // none.
    m_scaling = new ScalingView(
        HV::Binding<std::optional<Scaling>>::property(&format, &VideoFormat::scaling, &VideoFormat::setScaling), false, this);
    m_scaling->refreshOn(&format, &Format::changed);
    form->addRow(m_scaling);
}
