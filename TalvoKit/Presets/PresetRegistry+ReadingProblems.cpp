/*
 * Records which entries of a stored preset could not be read and puts them into words. While
 * loading, createAvailablePresets() hands each dictionary's unreadable entries to
 * noteReadingProblem(), which looks up their paths, logs the description and appends the problem
 * to m_readingProblems. save() later reads that list to keep left-out presets among the stored
 * identifiers.
 */
#include "TalvoKit/Presets/PresetRegistry.h"

#include "TalvoKit/Bundle+TalvoKit.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

namespace {

// The path of the first entry under the key, depth first through nested
// dictionaries and lists ("ZQImageFormat/ZQJPEGCompression",
// "ZQImageFilters/2/Radius"); none when the key is not there (an entry of a
// coded value).
std::optional<QString> pathOf(const QVariant& value, const QString& key)
{
    // Keys of the dictionary itself are checked before its values are searched, so a key at this
    // level wins over the same key deeper down. Each level that finds it puts its own key or list
    // index in front: for "R" in {"F": [1, {"R": 2}]} the inner dictionary gives "R", the list
    // "1/R" and the outer dictionary "F/1/R".
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap dictionary = value.toMap();
        if (dictionary.contains(key))
            return key;
        for (auto entry = dictionary.constBegin(); entry != dictionary.constEnd(); ++entry) {
            if (const std::optional<QString> inner = pathOf(entry.value(), key))
                return entry.key() + QLatin1Char('/') + *inner;
        }
    } else if (value.typeId() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        for (qsizetype index = 0; index < list.size(); ++index) {
            if (const std::optional<QString> inner = pathOf(list[index], key))
                return QString::number(index) + QLatin1Char('/') + *inner;
        }
    }
    return std::nullopt;
}

} // namespace

void PresetRegistry::noteReadingProblem(const QString& identifier, const QVariantMap& dictionary,
                                        QList<PersistedValue::UnreadableEntry> entries, bool isLeftOut)
{
    // Lets the loader call this for each preset it tries to make, including those that were read
    // without trouble.
    if (entries.isEmpty())
        return;
    ReadingProblem problem;
    problem.identifier = identifier;
    problem.name = PersistedValue::read(dictionary, PresetKeys::name);
    problem.isLeftOut = isLeftOut;
    // Taken by value because the key is replaced by its path. A key that pathOf() does not find,
    // such as one inside a coded value, stays as it was.
    for (PersistedValue::UnreadableEntry entry : entries) {
        entry.key = pathOf(dictionary, entry.key).value_or(entry.key);
        problem.entries.append(entry);
    }
    // Has to come before the move below, since the lambda refers to the problem and needs its
    // contents.
    HVLog([&] { return problem.description(); });
    m_readingProblems.append(std::move(problem));
}

QString PresetRegistry::ReadingProblem::description() const
{
    // Builds the message from the inside out: one phrase for each entry, then the preset's label,
    // then the sentence around it. In English, a kept preset "Web" with identifier X1 gives "The
    // stored preset “Web” (X1) has settings that cannot be read; ...", followed by "Not readable:"
    // and the entries separated by semicolons.
    const HVBundle kit = HV::Bundle::talvoKit();
    QStringList said;
    for (const PersistedValue::UnreadableEntry& entry : entries) {
        said.append(Localized(QStringLiteral("“%@” holds %@ where %@ belongs"), {entry.key, entry.found, entry.expected},
                              kit));
    }
    // The variant without a name ends in a comma because both sentences below go on directly after
    // the label.
    const QString preset = name ? Localized(QStringLiteral("“%@” (%@)"), {*name, identifier}, kit)
                                : Localized(QStringLiteral("%@, whose name cannot be read,"), {identifier}, kit);
    const QString what = isLeftOut
                             ? Localized(QStringLiteral("The stored preset %@ cannot be read and is left out; its "
                                                        "stored settings stay as they are."),
                                         {preset}, kit)
                             : Localized(QStringLiteral("The stored preset %@ has settings that cannot be read; "
                                                        "their defaults are used, and the stored ones stay until the "
                                                        "preset is changed."),
                                         {preset}, kit);
    return what + u' ' + Localized(QStringLiteral("Not readable: %@."), {said.join(QStringLiteral("; "))}, kit);
}
