#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

// Reads and writes dates in one fixed pattern (ICU pattern letters) with the
// "en_US_POSIX" locale and the Gregorian calendar, so that no user locale or
// calendar changes a digit, in the host's time zone. A text is read only when
// the pattern takes all of it. Safe to use from any thread.
class MetadataDateFormatter final
{
public:
    explicit MetadataDateFormatter(QString pattern);
    ~MetadataDateFormatter();
    MetadataDateFormatter(const MetadataDateFormatter&) = delete;
    MetadataDateFormatter& operator=(const MetadataDateFormatter&) = delete;

    const QString& pattern() const { return m_pattern; }
    std::optional<QDateTime> date(const QString& text) const;
    QString text(const QDateTime& date) const;

private:
    QString m_pattern;
    struct Implementation;
    mutable std::mutex m_mutex;
    std::unique_ptr<Implementation> m_implementation;
};
