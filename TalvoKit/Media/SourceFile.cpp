/*
 * Holds a side file's fixed URL and its changeable language, which is announced after it is
 * stored.
 */
#include "TalvoKit/Media/SourceFile.h"

#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

SourceFile::SourceFile(QUrl url, QObject* parent)
    : QObject(parent), m_url(std::move(url)), m_language(TalvoKitSettings::kit().defaultSubtitlesLanguage())
{
}

void SourceFile::setLanguage(std::optional<Language> language)
{
    if (language == m_language)
        return;
    m_language = std::move(language);
    Q_EMIT languageChanged();
}

QString SourceFile::id() const
{
    return m_url.path(QUrl::FullyEncoded);
}

QString SourceFile::debugDescription() const
{
    return QStringLiteral("{url: ") + m_url.toString(QUrl::FullyEncoded) + u'}';
}
