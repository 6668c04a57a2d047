#pragma once

#include "TalvoKit/Metadata/MetadataDateFormatter.h"
#include "TalvoKit/Metadata/MetadataTagKey.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>

#include <optional>

// One tag of one file: a key and a value of the type the key prescribes.
// Values enter only through the initializers, which convert untyped input,
// and leave only through writableValue(). Dates remember the formatter that
// read them, so that writing them back keeps the text's form.
class MetadataValue final
{
public:
    // A new tag's initial value: no number yet, the key's display name, an
    // empty list, now (first formatter) or empty bytes.
    explicit MetadataValue(const MetadataTagKey& key);
    // The value converted to the key's type, or nothing when it does not fit.
    static std::optional<MetadataValue> make(const MetadataTagKey& key, const QVariant& value);

    // The date formatters, tried in this order when a date text is read:
    // "yyyy:MM:dd HH:mm:ss.SSSZZZZZ", "yyyy:MM:dd HH:mm:ssZZZZZ",
    // "yyyy:MM:dd HH:mm:ss'Z'", "yyyy:MM:dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss".
    static const QList<const MetadataDateFormatter*>& dateFormatters();

    const MetadataTagKey& key() const { return m_key; }
    // Always of the stored type of key().valueType(): qint64, QString,
    // QStringList, QDateTime or QByteArray; invalid for an empty number.
    const QVariant& value() const { return m_value; }
    // Set for date values only.
    const MetadataDateFormatter* dateFormatter() const { return m_dateFormatter; }
    const QUuid& id() const { return m_id; }
    void setId(const QUuid& id) { m_id = id; }

    // Typed access; only the accessor of the key's value type is meaningful.
    qint64 integerValue() const { return m_value.toLongLong(); }
    void setIntegerValue(qint64 value) { m_value = QVariant::fromValue(value); }
    // A number tag without a number (a new tag's until one is typed, or one
    // whose field was emptied): it writes nothing.
    bool isEmptyNumber() const { return m_key.valueType() == MetadataTagKey::ValueType::integer && !m_value.isValid(); }
    void clearIntegerValue() { m_value = QVariant(); }
    QString stringValue() const { return m_value.toString(); }
    void setStringValue(const QString& value) { m_value = value; }
    QStringList stringArrayValue() const { return m_value.toStringList(); }
    void setStringArrayValue(const QStringList& value) { m_value = value; }
    QDateTime dateValue() const { return m_value.toDateTime(); }
    void setDateValue(const QDateTime& value) { m_value = value; }
    QByteArray dataValue() const { return m_value.toByteArray(); }
    void setDataValue(const QByteArray& value) { m_value = value; }

    // The form ExifTool's dictionary takes: integers and texts as they are,
    // lists joined by ", ", dates in their formatter's pattern, bytes as
    // "base64:" and their base64 text; invalid for an empty number, which
    // the writers leave out.
    QVariant writableValue() const;

    // Same key and same content; id and formatter take no part.
    bool operator==(const MetadataValue& other) const;

private:
    MetadataValue(const MetadataTagKey& key, QVariant value, const MetadataDateFormatter* dateFormatter);

    MetadataTagKey m_key;
    QVariant m_value;
    const MetadataDateFormatter* m_dateFormatter = nullptr; // one of dateFormatters(), never owned
    QUuid m_id;
};

size_t qHash(const MetadataValue& value, size_t seed = 0);
