#include "TalvoUIKit/DocumentEditors/PDFFilterPresetView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"

#include "HVCoreUI/Bindings/ControlBindings.h"

#include "HVCore/Localization/Localized.h"

#include <QComboBox>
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
    m_picker = new QComboBox(this);
    m_picker->setObjectName(QStringLiteral("Filter"));
    const QList<QuartzFilter>& filters = QuartzFilterManager::availableFilters();
    QList<std::optional<QuartzFilter>> values;
    for (const QuartzFilter& filter : filters) {
        m_picker->addItem(label(filter));
        values.append(filter);
    }
    QPointer<PDFFilterPreset> guarded(&preset);
    HV::bind(m_picker, values,
             HV::Binding<std::optional<QuartzFilter>>(
                 [guarded]() -> std::optional<QuartzFilter> { return guarded ? guarded->filter() : std::nullopt; },
                 [guarded](const std::optional<QuartzFilter>& filter) {
                     if (guarded && filter)
                         guarded->setFilter(*filter);
                 }))
        ->refreshOn(&preset, &PDFFilterPreset::filterChanged);
    form->addRow(Localized(QStringLiteral("Filter"), HV::Bundle::talvoUIKit()), m_picker);
}
