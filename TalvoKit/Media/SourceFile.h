#pragma once

#include "TalvoKit/Values/Crop.h"
#include "TalvoKit/Values/Language.h"
#include "TalvoKit/Values/Resolution.h"
#include "TalvoKit/Values/TimeRange.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

// A side file added to a media file (an audio or subtitle file), with its
// language. Compared by identity: two side files for the same URL are two
// sources.
class SourceFile : public QObject
{
    Q_OBJECT

public:
    // The language starts as the kit's default subtitle language
    // (unspecified while none is set). Main thread.
    explicit SourceFile(QUrl url, QObject* parent = nullptr);

    const QUrl& url() const { return m_url; }
    const std::optional<Language>& language() const { return m_language; }
    // Notifies only when the language's id changes (or it appears or goes).
    void setLanguage(std::optional<Language> language);

    // The URL's path, percent-encoding kept.
    QString id() const;
    // {url: <absolute URL>}
    virtual QString debugDescription() const;

Q_SIGNALS:
    void languageChanged();

private:
    const QUrl m_url;
    std::optional<Language> m_language;
};
