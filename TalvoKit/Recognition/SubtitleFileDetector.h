#pragma once

#include "TalvoKit/Recognition/StringEncoding.h"
#include "TalvoKit/Values/Language.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <memory>
#include <optional>

class SubtitleSideFile;

// Finds the subtitle files that lie beside a video and belong to it by
// name, and guesses the language of a subtitle file. Three stages, the first
// that yields a file wins: files named "<base><tag>.<ext>" with a language
// tag ("Holiday [en].srt", "Holiday - fr.ass"), all of them; else the first
// "<base>.<subtitle extension>"; else the first other subtitle file whose
// name begins with the base name. Nothing here logs or throws: a file that
// fails a test is passed over, but for one whose encoding is not settled for
// a cause of its own (SubtitleFileCheck), which the conversion then asks
// about. Main thread.
class SubtitleFileDetector final
{
public:
    explicit SubtitleFileDetector(QUrl videoURL) : m_videoURL(std::move(videoURL)) {}
    const QUrl& videoURL() const { return m_videoURL; }

    QCoro::Task<QList<std::shared_ptr<SubtitleSideFile>>> detectSubtitles() const;

    // The language of a subtitle file: its bracketed tag at the end of the
    // base name ("Holiday [de].srt"), else, with the recognition setting
    // on, the language recognised in its text read in `encoding`, else
    // (setting off) the default subtitle language.
    static QCoro::Task<std::optional<Language>> detectLanguage(QUrl url, StringEncoding encoding);
    // The same from the tag after the video's base name, the text read as
    // UTF-8.
    static QCoro::Task<std::optional<Language>> detectLanguage(QUrl url, QString baseName);

    // The text handed to the recogniser: the dialogue of an ASS file, the
    // text lines of any other (counter, time and blank lines dropped).
    static QString preparedText(const QString& text, const QUrl& url);
    // The language code the recogniser finds in a text ("en", "zh-Hant").
    static std::optional<QString> recognizedLanguageTag(const QString& text);
    // Whether a remainder after the base name is a language tag and a
    // single extension (" [eng].srt", "-fr.srt"); gives the tag.
    static std::optional<QString> taggedNameLanguage(const QString& remainder);

private:
    QUrl m_videoURL;
};
