/*
 * Makes external subtitle files ready for use and gives files and streams one common shape as
 * conversion inputs. A side file is created only after its encoding is settled, then receives its
 * detected language, which later steers the burn-in font. The setters ignore equal values and
 * otherwise store first and signal second, so a slot reads the new value. The common wrapper
 * forwards its texts to whichever object it holds and takes its hash from that object's identity.
 */
#include "TalvoKit/Media/SubtitleSource.h"

#include "TalvoKit/Media/MediaText.h"
#include "TalvoKit/Media/SideFileServices.h"

#include <QFileInfo>

namespace {

// Fonts for burned-in text by the subtitle language; every family here
// comes with Debian's Noto and DejaVu font packages.
struct BurnInFont final
{
    // Compared with the whole of Language::code(), letter case included.
    const char* languageCode;
    const char* family;
};
constexpr BurnInFont burnInFonts[] = {
    {"zh", "Noto Sans CJK SC"},
    {"ja", "Noto Sans CJK JP"},
    {"ko", "Noto Sans CJK KR"},
};
// Used for a file without a language as well as for a language the table does not list.
constexpr const char* defaultBurnInFont = "DejaVu Sans";

} // namespace

SubtitleSideFile::SubtitleSideFile(QUrl url, QString encoding, QObject* parent)
    : SourceFile(std::move(url), parent), m_encoding(std::move(encoding))
{
}

QCoro::Task<std::shared_ptr<SubtitleSideFile>> SubtitleSideFile::file(QUrl url)
{
    auto making = makeFile(std::move(url));
    co_return co_await making;
}

QCoro::Task<std::shared_ptr<SubtitleSideFile>> SubtitleSideFile::makeFile(QUrl url)
{
    // The encoding comes first because language detection is given it to read the text with.
    auto settling = SideFileServices::encodingForFile(url, std::nullopt);
    const std::optional<QString> encoding = co_await settling;
    // Without an encoding no object is made, so a caller has to expect a null pointer.
    if (!encoding)
        co_return std::shared_ptr<SubtitleSideFile>();
    auto file = std::make_shared<SubtitleSideFile>(url, *encoding);
    auto detecting = SideFileServices::detectLanguage(url, *encoding);
    // When nothing is detected, the file keeps the default language that the SourceFile
    // constructor gave it.
    if (std::optional<Language> language = co_await detecting)
        file->setLanguage(std::move(language));
    co_return file;
}

void SubtitleSideFile::setDelay(double delay)
{
    if (delay == m_delay)
        return;
    m_delay = delay;
    Q_EMIT delayChanged();
}

void SubtitleSideFile::setDispositions(QSet<SubtitleTrack::Disposition> dispositions)
{
    if (dispositions == m_dispositions)
        return;
    m_dispositions = std::move(dispositions);
    Q_EMIT dispositionsChanged();
}

void SubtitleSideFile::setEncoding(QString encoding)
{
    if (encoding == m_encoding)
        return;
    m_encoding = std::move(encoding);
    Q_EMIT encodingChanged();
}

void SubtitleSideFile::setTrackName(std::optional<QString> trackName)
{
    if (trackName == m_trackName)
        return;
    m_trackName = std::move(trackName);
    Q_EMIT trackNameChanged();
}

// The checks run from strongest to weakest: preset font, self-styled format, language, default.
// With no preset, a "ja" file ending in .srt gets "Noto Sans CJK JP", but one ending in .ass gets
// none.
std::optional<QString> SubtitleSideFile::burnInFontName(const std::optional<QString>& presetFontName) const
{
    if (presetFontName)
        return presetFontName;
    // Decided by the URL's extension alone; the content is not read. An unknown extension gives no
    // format, matches neither case and goes on to the language.
    const std::optional<SubtitleTrack::Format> format = SubtitleTrack::Format::fromURL(url());
    if (format == SubtitleTrack::Format::ass() || format == SubtitleTrack::Format::ttml())
        return std::nullopt;
    if (language()) {
        for (const BurnInFont& font : burnInFonts) {
            if (language()->code() == QLatin1String(font.languageCode))
                return QString::fromLatin1(font.family);
        }
    }
    return QString::fromLatin1(defaultBurnInFont);
}

QString SubtitleSideFile::debugDescription() const
{
    return QStringLiteral("{url: ") + url().toString(QUrl::FullyEncoded) + QStringLiteral(", trackName: ")
           + m_trackName.value_or(QStringLiteral("nil")) + QStringLiteral(", encodige: ") + m_encoding
           + QStringLiteral(", delay: ") + MediaText::decimal(m_delay) + QStringLiteral(", language: ")
           + (language() ? language()->description() : QStringLiteral("nil")) + u'}';
}

SubtitleSourceTrack::SubtitleSourceTrack(SubtitleTrack track, QObject* parent)
    : SourceTrack<SubtitleTrack>(std::move(track), parent)
{
}

void SubtitleSourceTrack::setDelay(double delay)
{
    if (delay == m_delay)
        return;
    m_delay = delay;
    Q_EMIT delayChanged();
}

QString SubtitleSourceTrack::debugDescription() const
{
    return QStringLiteral("{track: ") + track().description() + QStringLiteral(", isEnabled: ")
           + (isEnabled() ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", delay: ")
           + MediaText::decimal(m_delay) + QStringLiteral(", language: ")
           + (track().language() ? track().language()->description() : QStringLiteral("nil")) + u'}';
}

QString SubtitleSource::id() const
{
    return isFile() ? sourceFile()->id() : sourceTrack()->id();
}

const QObject* SubtitleSource::object() const
{
    // The two pointer types have no common type of their own, so one side is cast to the shared
    // QObject base. The result is not owning and is valid only while a source holds the object.
    return isFile() ? static_cast<const QObject*>(sourceFile().get()) : sourceTrack().get();
}

QString SubtitleSource::debugDescription() const
{
    return isFile() ? QStringLiteral("file(") + sourceFile()->debugDescription() + u')'
                    : QStringLiteral("track(") + sourceTrack()->debugDescription() + u')';
}

// Hashes the case and the object's address, the same things operator== compares, so equal sources
// hash alike. Editing the delay or language of the object does not disturb a set that holds the
// source.
size_t qHash(const SubtitleSource& source, size_t seed)
{
    return qHashMulti(seed, source.isFile() ? 0 : 1, source.object());
}
