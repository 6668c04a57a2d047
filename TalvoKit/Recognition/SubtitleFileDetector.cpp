/*
 * Finds the subtitle files beside a video and guesses their language. detectSubtitles() searches
 * in three stages: all files with a language tag after the video's base name, then the exact base
 * name with each subtitle extension, then the first other name that begins with the base name; a
 * later stage runs only when the earlier ones gave nothing. Each stage settles the file's encoding
 * before the side file is made. The language comes from a tag in the name if there is one,
 * otherwise from the settings or from CLD2 reading the decoded text.
 */
#include "TalvoKit/Recognition/SubtitleFileDetector.h"

#include "HVCore/Foundation/RegularFileReading.h"
#include "HVCore/Text/StringExtensions.h"
#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Media/SubtitleSource.h"
#include "TalvoKit/Recognition/EncodingManager.h"
#include "TalvoKit/Recognition/SideFileNames.h"
#include "TalvoKit/Recognition/SideFileSettings.h"
#include "TalvoKit/Recognition/SubtitleFileCheck.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <cld2/public/compact_lang_det.h>

namespace {

// A regular file within the side files' size limit, whole.
std::optional<QByteArray> readWholeFile(const QUrl& url)
{
    try {
        return HV::RegularFileReading::readAll(url.toLocalFile(), SubtitleFileBounds::maximumSize,
                                               QStringLiteral("a subtitle file"));
    } catch (const HV::RegularFileReading::Error&) {
        return std::nullopt;
    }
}

// Missing, empty and non-regular files are refused. A "vtt" file within the size bound must also
// begin with its WEBVTT signature when decoded as UTF-8.
bool isUsable(const QUrl& url)
{
    const QFileInfo information(url.toLocalFile());
    if (!information.exists() || !information.isFile())
        return false;
    if (information.size() <= 0)
        return false;
    // A file past the size bound is not read here: the conversion says that
    // it is left out.
    if (information.suffix().toLower() == QLatin1String("vtt") && information.size() <= SubtitleFileBounds::maximumSize) {
        const auto data = readWholeFile(url);
        const auto text = data ? EncodingManager::decode(*data, StringEncoding::utf8()) : std::nullopt;
        return text && text->startsWith(QLatin1String("WEBVTT"));
    }
    return true;
}

// A file whose encoding is not settled for a cause of its own (this user
// may not read it, it is too large, it holds NUL bytes) is still the video's
// subtitles: the conversion asks whether to leave it out, rather than
// passing it over unsaid.
bool isHeldBack(const QUrl& url)
{
    // This reads the whole file again, so callers ask only after an encoding or a side file could
    // not be had. An overlong line counts as a cause too.
    return SubtitleFileCheck::read(url).problem.has_value();
}

// The code is looked up as it is written, without changing its case; detectSubtitles() lower-cases
// a tag first.
std::optional<Language> languageForCode(const QString& code)
{
    const auto& map = Language::allLanguagesCodeMap();
    const auto found = map.constFind(code);
    if (found == map.constEnd())
        return std::nullopt;
    return *found;
}

// The recognition switch and the reading of the text, steps 3 and 4 of the
// language guess.
std::optional<Language> languageFromText(const QUrl& url, StringEncoding encoding)
{
    // With recognition switched off the file is not read: the default language stands in, and an
    // unspecified default means no language. The settings belong to the main thread, so this
    // function does too.
    if (!SideFileSettings::automaticallyDetectSubtitlesLanguage()) {
        const Language standard = TalvoKitSettings::kit().defaultSubtitlesLanguage();
        if (standard == Language::unspecified())
            return std::nullopt;
        return standard;
    }
    const auto data = readWholeFile(url);
    const auto text = data ? EncodingManager::decodeForReading(*data, encoding) : std::nullopt;
    if (!text || text->isEmpty())
        return std::nullopt;
    const auto tag = SubtitleFileDetector::recognizedLanguageTag(SubtitleFileDetector::preparedText(*text, url));
    if (!tag)
        return std::nullopt;
    // The language map is asked for the primary part only: "zh-Hant" is looked up as "zh".
    return languageForCode(tag->section(QLatin1Char('-'), 0, 0));
}

// The side file in its encoding. A language that its name gives (the tag
// after the video's base name) is the file's; only without one is the
// language guessed from a bracketed tag or the text.
QCoro::Task<std::shared_ptr<SubtitleSideFile>> makeSideFile(QUrl url, StringEncoding encoding,
                                                            std::optional<Language> nameLanguage = std::nullopt)
{
    // An encoding without a converter name gives a null pointer, which each caller tests before
    // using the file.
    const auto name = EncodingManager::converterName(encoding);
    if (!name)
        co_return std::shared_ptr<SubtitleSideFile>();
    auto file = std::make_shared<SubtitleSideFile>(url, QString::fromLatin1(*name));
    if (nameLanguage) {
        file->setLanguage(std::move(nameLanguage));
        co_return file;
    }
    auto detecting = SubtitleFileDetector::detectLanguage(url, encoding);
    if (auto language = co_await detecting)
        file->setLanguage(std::move(language));
    co_return file;
}

} // namespace

// Expects the file name with the video's base name cut off. For "Clip.mkv", "Clip [en].srt" leaves
// " [en].srt" and gives "en", and "Clip-de.srt" gives "de". "Clip.srt" and "Clip.en.srt" leave a
// remainder that starts with a dot, so they have no tag. The brackets are optional and need not
// pair, and the tag need not be a known code: "Clip12.srt" gives "12".
std::optional<QString> SubtitleFileDetector::taggedNameLanguage(const QString& remainder)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^[\s-]*[\[\(]?(?P<language>\w{2,3})[\]\)]?\.\w+$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const auto match = pattern.match(remainder);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(QStringLiteral("language"));
}

QCoro::Task<QList<std::shared_ptr<SubtitleSideFile>>> SubtitleFileDetector::detectSubtitles() const
{
    // The member is read only here, before the first co_await; after that the coroutine works on
    // its local copies.
    const QString base = SideFileNames::baseName(m_videoURL);
    const auto& extensions = MediaFile::ExtensionFilters::subtitles();
    const QUrl videoURL = m_videoURL;

    // Tagged side files, every one.
    QList<std::shared_ptr<SubtitleSideFile>> result;
    if (const auto entries = SideFileNames::folderEntries(videoURL)) {
        QList<QUrl> candidates;
        for (const auto& entry : *entries) {
            const QFileInfo information(entry.toLocalFile());
            if (!extensions.contains(information.suffix().toLower()))
                continue;
            if (!SideFileNames::beginsWithBaseName(information.fileName(), base) || !isUsable(entry))
                continue;
            if (taggedNameLanguage(HV::String::deletingPrefix(information.fileName(), base)))
                candidates.append(entry);
        }
        for (const auto& candidate : candidates) {
            auto settling = EncodingManager::shared().encodingForFile(candidate, std::nullopt);
            const auto encoding = co_await settling;
            // An unsettled encoding drops the candidate, unless a problem of the file itself
            // explains it. Such a file is kept, with the default encoding standing in below.
            if (!encoding && !isHeldBack(candidate))
                continue;
            const auto tag = taggedNameLanguage(HV::String::deletingPrefix(QFileInfo(candidate.toLocalFile()).fileName(), base));
            // A tag that is no known code gives no language here, so makeSideFile() goes on to
            // guess one.
            auto making = makeSideFile(candidate, encoding.value_or(SideFileSettings::defaultSubtitlesEncoding()),
                                       tag ? languageForCode(tag->toLower()) : std::nullopt);
            if (auto file = co_await making)
                result.append(std::move(file));
        }
    }
    // One tagged file is enough to end the search: with "Clip [en].srt" present, "Clip.srt" is not
    // looked at.
    if (!result.isEmpty())
        co_return result;

    // The exact names, the first that works.
    QSet<QUrl> passedOver;
    // A set has no fixed order, and the first usable file wins, so the extensions are sorted to
    // give the same choice on every run. This stage builds the names itself and so works even when
    // the folder cannot be listed.
    for (const QString& extension : SideFileNames::ordered(extensions)) {
        const QUrl candidate = SideFileNames::replacingExtension(videoURL, extension);
        if (!isUsable(candidate))
            continue;
        auto settling = EncodingManager::shared().encodingForFile(candidate, std::nullopt);
        const auto encoding = co_await settling;
        if (!encoding && isHeldBack(candidate)) {
            auto making = makeSideFile(candidate, SideFileSettings::defaultSubtitlesEncoding());
            if (auto file = co_await making)
                co_return QList<std::shared_ptr<SubtitleSideFile>>{std::move(file)};
            co_return QList<std::shared_ptr<SubtitleSideFile>>{};
        }
        if (!encoding) {
            // Such a file also begins with the base name, so the last stage would meet it again.
            // Both stages build their URLs from the video's folder with QDir::filePath(), so the
            // URLs compare equal.
            passedOver.insert(candidate);
            continue;
        }
        auto making = makeSideFile(candidate, *encoding);
        if (auto file = co_await making)
            co_return QList<std::shared_ptr<SubtitleSideFile>>{std::move(file)};
        co_return QList<std::shared_ptr<SubtitleSideFile>>{};
    }

    // The first other name that begins with the base name decides.
    const auto entries = SideFileNames::folderEntries(videoURL);
    if (!entries)
        co_return QList<std::shared_ptr<SubtitleSideFile>>{};
    // Entries come sorted by name. If "Clip.en.srt" and "Clip.fr.srt" are the only candidates, the
    // first is taken; if it yields no side file, the result is empty and the second is not tried.
    for (const auto& entry : *entries) {
        const QFileInfo information(entry.toLocalFile());
        if (!extensions.contains(information.suffix()) || passedOver.contains(entry))
            continue;
        if (!SideFileNames::beginsWithBaseName(information.fileName(), base) || !isUsable(entry))
            continue;
        auto making = SubtitleSideFile::file(entry);
        if (auto file = co_await making)
            co_return QList<std::shared_ptr<SubtitleSideFile>>{std::move(file)};
        if (isHeldBack(entry)) {
            auto keeping = makeSideFile(entry, SideFileSettings::defaultSubtitlesEncoding());
            if (auto file = co_await keeping)
                co_return QList<std::shared_ptr<SubtitleSideFile>>{std::move(file)};
        }
        co_return QList<std::shared_ptr<SubtitleSideFile>>{};
    }
    co_return QList<std::shared_ptr<SubtitleSideFile>>{};
}

// A known code in brackets at the end of the name wins over the text; an unknown one falls through
// to it. Nothing is awaited here, so the file is read and its language recognized on the calling
// thread.
QCoro::Task<std::optional<Language>> SubtitleFileDetector::detectLanguage(QUrl url, StringEncoding encoding)
{
    const QString base = QFileInfo(url.toLocalFile()).completeBaseName();
    if (base.endsWith(QLatin1Char(']'))) {
        const qsizetype open = base.lastIndexOf(QLatin1Char('['));
        if (open >= 0) {
            // The two characters taken off are the brackets: "Clip [en]" has 9 characters with "["
            // at 5, so 9 - 5 - 2 = 2 characters from position 6 give "en".
            if (auto language = languageForCode(base.mid(open + 1, base.size() - open - 2)))
                co_return language;
        }
    }
    co_return languageFromText(url, encoding);
}

// For callers that know the video's base name: the tag is sought right after it, with or without
// brackets. Without a known code the text is read as UTF-8.
QCoro::Task<std::optional<Language>> SubtitleFileDetector::detectLanguage(QUrl url, QString baseName)
{
    const QString name = QFileInfo(url.toLocalFile()).fileName();
    if (const auto tag = taggedNameLanguage(HV::String::deletingPrefix(name, baseName))) {
        if (auto language = languageForCode(*tag))
            co_return language;
    }
    co_return languageFromText(url, StringEncoding::utf8());
}

// Strips what is not speech, so that numbers and format fields do not weigh on the language guess.
QString SubtitleFileDetector::preparedText(const QString& text, const QUrl& url)
{
    const QStringList lines = HV::String::lines(text);
    QStringList kept;
    if (QFileInfo(url.toLocalFile()).suffix().toLower() == QLatin1String("ass")) {
        for (const QString& line : lines) {
            // The text is the last field of a Dialogue line, so what follows the last comma is
            // kept. Text with commas of its own gives only its last part: "Hello, you" leaves "
            // you".
            if (line.startsWith(QLatin1String("Dialogue:")))
                kept.append(line.mid(line.lastIndexOf(QLatin1Char(',')) + 1));
        }
    } else {
        for (const QString& line : lines) {
            if (line.isEmpty())
                continue;
            // Cue numbers and timing lines such as "00:00:01,000 --> 00:00:02,000" start with a
            // digit and are dropped, and so is spoken text like "3 days later". Taking the first
            // code point rather than the first QChar also recognizes digits outside the basic
            // plane, which are stored as surrogate pairs.
            const uint first = line.toUcs4().value(0);
            if (QChar::isDigit(first) || QChar::category(first) == QChar::Number_Letter
                || QChar::category(first) == QChar::Number_Other)
                continue;
            kept.append(line);
        }
    }
    return kept.join(QLatin1Char(' '));
}

std::optional<QString> SubtitleFileDetector::recognizedLanguageTag(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    bool reliable = false;
    // "true" tells CLD2 that this is plain text, not HTML. The call requires the reliability
    // output, but only the returned language decides the result.
    const CLD2::Language language = CLD2::DetectLanguage(utf8.constData(), int(utf8.size()), true, &reliable);
    if (language == CLD2::UNKNOWN_LANGUAGE)
        return std::nullopt;
    const char* code = CLD2::LanguageCode(language);
    if (!code || !*code)
        return std::nullopt;
    return QString::fromLatin1(code);
}
