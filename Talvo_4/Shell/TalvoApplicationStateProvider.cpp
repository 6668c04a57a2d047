/*
 * Renders the conversion queue as indented plain text for the state report. groupItem() reads a
 * group's customizations, preset and files while the report is being made, and the two helpers
 * above it flatten key-value maps into a single line each. Nothing is cached and nothing is
 * changed, so every report shows the queue as it stands at that moment.
 */
#include "Talvo_4/Shell/TalvoApplicationStateProvider.h"

#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Presets/Preset.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"

#include "HVCoreUI/Windows/WindowList.h"

#include "HVCore/Settings/ReflectablePreferences.h"
#include "HVCore/Text/StringExtensions.h"

namespace {

// "Name(key: value, ...)", the entries in key order.
QString fieldsText(const QVariantMap& fields)
{
    QStringList parts;
    for (auto entry = fields.cbegin(); entry != fields.cend(); ++entry)
        parts.append(entry.key() + QStringLiteral(": ") + ReflectablePreferences::describe(entry.value()));
    return parts.join(QStringLiteral(", "));
}

// A null preset reads "nil". Otherwise the keys are quoted and the list is bracketed, unlike in
// fieldsText(): a preset named P with one key k gives P - ["k": ...].
QString presetText(Preset* preset)
{
    if (!preset)
        return QStringLiteral("nil");
    const QVariantMap dictionary = preset->dictionaryRepresentation();
    QStringList parts;
    for (auto entry = dictionary.cbegin(); entry != dictionary.cend(); ++entry)
        parts.append(QLatin1Char('"') + entry.key() + QStringLiteral("\": ")
                     + ReflectablePreferences::describe(entry.value()));
    return preset->name() + QStringLiteral(" - [") + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

ApplicationStateItem TalvoApplicationStateProvider::groupItem(ConversionGroup& group)
{
    QString text = QStringLiteral("\n\tCustomizations: GroupCustomizations(")
        + fieldsText(group.customizations().dictionaryRepresentation()) + QLatin1Char(')');
    text += QStringLiteral("\n\tPreset: ") + presetText(group.preset());
    text += QStringLiteral("\n\n");
    for (const std::shared_ptr<MediaFile>& file : group.files()) {
        text += QStringLiteral("\tFile:\n");
        QStringList lines;
        // Split first, so that every line of a multi-line description gets the two tabs, not just
        // its first.
        for (const QString& line : HV::String::lines(file->description()))
            lines.append(QStringLiteral("\t\t") + line);
        text += lines.join(QLatin1Char('\n'));
        text += QStringLiteral("\n\t\tConversion: ");
        // Records only whether the file has a conversion, not its state.
        text += file->conversion() ? QStringLiteral("TalvoKit.Conversion") : QStringLiteral("nil");
        text += QStringLiteral("\n\n\n");
    }
    return {QStringLiteral("Group '") + group.name() + QStringLiteral("' [") + group.id() + QLatin1Char(']'), true,
            text};
}

QList<ApplicationStateItem> TalvoApplicationStateProvider::stateItems()
{
    QList<ApplicationStateItem> items = BasicApplicationStateProvider::stateItems();
    for (const std::shared_ptr<ConversionGroup>& group : ConversionQueue::shared().groups())
        items.append(groupItem(*group));
    return items;
}

QStringList TalvoApplicationStateProvider::windowDescriptions()
{
    // The HV:: qualifier matters: without it the name would resolve to this method, which would
    // call itself without end.
    return HV::windowDescriptions();
}
