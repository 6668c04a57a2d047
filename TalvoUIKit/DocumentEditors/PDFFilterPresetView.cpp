/*
 * Offers the available Quartz filters in a picker bound to the preset's filter, so that a choice
 * goes into the preset and the preset's change signal refreshes the picker.
 */
#include "TalvoUIKit/DocumentEditors/PDFFilterPresetView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"

#include "TalvoUIKit/DocumentEditors/LabeledOption.h"

#include "HVCoreUI/Pickers/LabeledValuesPicker.h"

#include "HVCore/Localization/Localized.h"

#include <QFormLayout>

QString PDFFilterPresetView::label(const QuartzFilter& filter)
{
    const QString name = filter.localizedName();
    return name.isEmpty() ? QStringLiteral("???") : name;
}

PDFFilterPresetView::PDFFilterPresetView(PDFFilterPreset& preset, QWidget* parent) : QWidget(parent), m_preset(&preset)
{
    setObjectName(QStringLiteral("PDFFilterPresetView"));
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    using Option = LabeledOption<std::optional<QuartzFilter>>;
    QList<Option> options;
    // The list is taken once, at construction; filters that become available later are not offered
    // by this view.
    for (const QuartzFilter& filter : QuartzFilterManager::availableFilters())
        options.append(Option(filter, label(filter), filter.path()));
    // The binding's functions hold a guarded pointer, so after the preset's deletion they read no
    // filter and write nothing.
    QPointer<PDFFilterPreset> guarded(&preset);
    const HV::Binding<std::optional<QuartzFilter>> selection(
        [guarded]() -> std::optional<QuartzFilter> { return guarded ? guarded->filter() : std::nullopt; },
        [guarded](const std::optional<QuartzFilter>& filter) {
            // An empty choice is ignored, so the picker can replace the preset's filter but not
            // clear it.
            if (guarded && filter)
                guarded->setFilter(*filter);
        });
    m_picker = new LabeledValuesPicker(Localized(QStringLiteral("Filter"), HV::Bundle::talvoUIKit()), options,
                                       Option::binding(options, selection));
    m_picker->setObjectName(QStringLiteral("Filter"));
    m_picker->refreshOn(&preset, &PDFFilterPreset::filterChanged);
    form->addRow(m_picker);
}
