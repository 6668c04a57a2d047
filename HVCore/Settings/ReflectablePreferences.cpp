/*
 * Renders a store's settings as text for the log and the state report. logString() takes one
 * snapshot from dictionaryRepresentation(), sorts the names and has describe() format each value;
 * log() and preferencesStateItem() both build on that text. The installed reflection is
 * process-wide, and SettingsManager::shared() looks it up only while making the store, so one
 * installed later gets no automatic dump.
 */
#include "HVCore/Settings/ReflectablePreferences.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/Text/StringExtensions.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>

namespace {

std::shared_ptr<ReflectablePreferences> s_reflection;

} // namespace

QString ReflectablePreferences::describe(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QDateTime:
        // Converted to UTC first, so 14:00 at +02:00 reads 12:00:00Z whatever the machine's time
        // zone.
        return value.toDateTime().toUTC().toString(Qt::ISODate);
    case QMetaType::QByteArray:
        // Only the size is shown: three bytes of data give "3 bytes".
        return QStringLiteral("%1 bytes").arg(value.toByteArray().size());
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QStringList elements;
        for (const QVariant& element : value.toList())
            elements.append(describe(element));
        return QLatin1Char('[') + elements.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QStringList entries;
        // A hash becomes a map here, which puts its keys in sorted order and keeps the output
        // stable between runs.
        const QVariantMap map = value.toMap();
        for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry)
            entries.append(entry.key() + QStringLiteral(": ") + describe(entry.value()));
        return QLatin1Char('[') + entries.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case QMetaType::UnknownType:
        return QStringLiteral("nil");
    default:
        return value.toString();
    }
}

QString ReflectablePreferences::logString() const
{
    const QVariantMap dictionary = dictionaryRepresentation();
    QStringList names = dictionary.keys();
    // By Unicode scalar value, so that upper-case letters come first.
    std::sort(names.begin(), names.end(), [](const QString& left, const QString& right) {
        // Plain QString comparison goes by UTF-16 unit and would put U+1F600 (first unit D83D)
        // before U+FF01.
        return left.toUcs4() < right.toUcs4();
    });
    QStringList lines{QStringLiteral("===================== HVPreferences =====================")};
    for (const QString& name : names)
        lines.append(QStringLiteral("| ") + name + QStringLiteral(" - ") + describe(dictionary.value(name)));
    lines.append(QString(57, QLatin1Char('=')));
    return lines.join(QLatin1Char('\n'));
}

void ReflectablePreferences::log() const
{
    HVLog([this] { return logString(); });
}

ApplicationStateItem ReflectablePreferences::preferencesStateItem() const
{
    QStringList pieces = HV::String::lines(logString());
    for (QString& piece : pieces)
        piece.prepend(QLatin1Char('\t'));
    return ApplicationStateItem{QStringLiteral("Preferences"), true, QLatin1Char('\n') + pieces.join(QLatin1Char('\n'))};
}

void ReflectablePreferences::installForSharedStore(std::shared_ptr<ReflectablePreferences> reflection)
{
    s_reflection = std::move(reflection);
}

std::shared_ptr<ReflectablePreferences> ReflectablePreferences::installedForSharedStore()
{
    // Null until one is installed. The returned pointer shares ownership, so the delayed dump
    // keeps its object alive even if another replaces it.
    return s_reflection;
}
