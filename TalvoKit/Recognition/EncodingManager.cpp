/*
 * Maps numeric encoding codes to ICU converters and uses them to find out in which encoding a
 * file's bytes can be read. Lookups go through catalogue(), the part of the table whose converters
 * this ICU can open, and mostly through entry(), which finds a code in it. encodingForFile() ties
 * the pieces together: it reads and tests on worker threads, stops at the first step that settles
 * the matter, and puts a question to the user last. The shared state is a few function-local
 * statics, built on first use and constant from then on.
 */
#include "TalvoKit/Recognition/EncodingManager.h"

#include "TalvoKit/Bundle+TalvoKit.h"

#include "HVCore/Foundation/DataExtensions.h"
#include "HVCore/Foundation/RegularFileReading.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Text/TextEncodingConversion.h"
#include "TalvoKit/Recognition/SideFileSettings.h"
#include "TalvoKit/Recognition/SubtitlesEncodingResponseProcessor.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <unicode/ucnv.h>
#include <uchardet.h>

#include <algorithm>
#include <memory>

namespace {

// One row of the catalogue. Lookups by code, display name or converter return the first row that
// fits, so the order of the table counts wherever two rows share a name or an ICU converter.
struct CatalogueEntry
{
    StringEncoding encoding;
    const char* name;          // English display name, the key of its localized text
    const char* converterName; // ICU converter
};

// Sets bit 31 on top of the given code: 0x0007 becomes 0x80000007.
constexpr StringEncoding coreFoundation(quint32 code)
{
    return {0x80000000ULL | code};
}

// The fixed catalogue. The codes are those the settings have always stored;
// never change one.
constexpr CatalogueEntry catalogueTable[] = {
    {StringEncoding::ascii(), "Western (ASCII)", "US-ASCII"},
    {StringEncoding::japaneseEUC(), "Japanese (EUC)", "EUC-JP"},
    {StringEncoding::utf8(), "Unicode (UTF-8)", "UTF-8"},
    {StringEncoding::isoLatin1(), "Western (ISO Latin 1)", "ISO-8859-1"},
    {StringEncoding::shiftJIS(), "Japanese (Shift JIS)", "Shift_JIS"},
    {StringEncoding::isoLatin2(), "Central European (ISO Latin 2)", "ISO-8859-2"},
    {StringEncoding::utf16(), "Unicode (UTF-16)", "UTF-16"},
    {StringEncoding::windowsCP1251(), "Cyrillic (Windows)", "windows-1251"},
    {StringEncoding::windowsCP1252(), "Western (Windows Latin 1)", "windows-1252"},
    {StringEncoding::windowsCP1253(), "Greek (Windows)", "windows-1253"},
    {StringEncoding::windowsCP1254(), "Turkish (Windows Latin 5)", "windows-1254"},
    {StringEncoding::windowsCP1250(), "Central European (Windows Latin 2)", "windows-1250"},
    {StringEncoding::iso2022JP(), "Japanese (ISO 2022-JP)", "ISO-2022-JP"},
    {StringEncoding::macOSRoman(), "Western (Mac OS Roman)", "macintosh"},
    {StringEncoding::utf16BigEndian(), "Unicode (UTF-16BE)", "UTF-16BE"},
    {StringEncoding::utf16LittleEndian(), "Unicode (UTF-16LE)", "UTF-16LE"},
    {StringEncoding::utf32(), "Unicode (UTF-32)", "UTF-32"},
    {StringEncoding::utf32BigEndian(), "Unicode (UTF-32BE)", "UTF-32BE"},
    {StringEncoding::utf32LittleEndian(), "Unicode (UTF-32LE)", "UTF-32LE"},
    {coreFoundation(0x0007), "Cyrillic (Mac OS)", "x-mac-cyrillic"},
    {coreFoundation(0x0006), "Greek (Mac OS)", "x-mac-greek"},
    {coreFoundation(0x0023), "Turkish (Mac OS)", "x-mac-turkish"},
    {coreFoundation(0x001D), "Central European (Mac OS)", "x-mac-centraleurroman"},
    {coreFoundation(0x0203), "Western (ISO Latin 3)", "ISO-8859-3"},
    {coreFoundation(0x0204), "Central European (ISO Latin 4)", "ISO-8859-4"},
    {coreFoundation(0x0205), "Cyrillic (ISO 8859-5)", "ISO-8859-5"},
    {coreFoundation(0x0206), "Arabic (ISO 8859-6)", "ISO-8859-6"},
    {coreFoundation(0x0207), "Greek (ISO 8859-7)", "ISO-8859-7"},
    {coreFoundation(0x0208), "Hebrew (ISO 8859-8)", "ISO-8859-8"},
    {coreFoundation(0x0209), "Turkish (ISO Latin 5)", "ISO-8859-9"},
    {coreFoundation(0x020A), "Nordic (ISO Latin 6)", "ISO-8859-10"},
    {coreFoundation(0x020B), "Thai (ISO 8859-11)", "ISO-8859-11"},
    {coreFoundation(0x020D), "Baltic (ISO Latin 7)", "ISO-8859-13"},
    {coreFoundation(0x020E), "Celtic (ISO Latin 8)", "ISO-8859-14"},
    {coreFoundation(0x020F), "Western (ISO Latin 9)", "ISO-8859-15"},
    {coreFoundation(0x0210), "Romanian (ISO Latin 10)", "ISO-8859-16"},
    {coreFoundation(0x0400), "Latin-US (DOS)", "ibm-437"},
    {coreFoundation(0x0410), "Western (DOS Latin 1)", "ibm-850"},
    {coreFoundation(0x0413), "Cyrillic (DOS)", "ibm-866"},
    {coreFoundation(0x041D), "Thai (Windows, DOS)", "windows-874"},
    {coreFoundation(0x0420), "Japanese (Windows, DOS)", "windows-31j"},
    {coreFoundation(0x0421), "Simplified Chinese (Windows, DOS)", "windows-936"},
    {coreFoundation(0x0422), "Korean (Windows, DOS)", "windows-949"},
    {coreFoundation(0x0423), "Traditional Chinese (Windows, DOS)", "windows-950"},
    {coreFoundation(0x0505), "Hebrew (Windows)", "windows-1255"},
    {coreFoundation(0x0506), "Arabic (Windows)", "windows-1256"},
    {coreFoundation(0x0507), "Baltic (Windows)", "windows-1257"},
    {coreFoundation(0x0508), "Vietnamese (Windows)", "windows-1258"},
    {coreFoundation(0x0632), "Chinese (GB 18030)", "GB18030"},
    {coreFoundation(0x0930), "Simplified Chinese (GB 2312)", "GB2312"},
    {coreFoundation(0x0940), "Korean (EUC)", "EUC-KR"},
    {coreFoundation(0x0A02), "Cyrillic (KOI8-R)", "KOI8-R"},
    {coreFoundation(0x0A03), "Traditional Chinese (Big 5)", "Big5"},
    {coreFoundation(0x0A06), "Traditional Chinese (Big 5 HKSCS)", "Big5-HKSCS"},
    {coreFoundation(0x0A08), "Ukrainian (KOI8-U)", "KOI8-U"},
};

// Opens the converter only to ask for its own name. ICU accepts many aliases for one converter, so
// comparing results of this function, not spellings, tells whether two names mean the same one. An
// empty result means that the converter could not be opened.
QString canonicalConverterName(const char* name)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name, &status);
    if (U_FAILURE(status) || !converter)
        return {};
    // Copied into a QString before the converter is closed, because the string from ucnv_getName()
    // lives only as long as the converter.
    const QString canonical = QString::fromLatin1(ucnv_getName(converter, &status));
    ucnv_close(converter);
    return U_FAILURE(status) ? QString() : canonical;
}

// The entries whose converters ICU has, made once.
const QList<CatalogueEntry>& catalogue()
{
    // C++ initialises a local static once even when threads race for it, so the first call may
    // come from a worker thread. The list does not change afterwards, which lets entry() hand out
    // pointers into it.
    static const QList<CatalogueEntry> entries = [] {
        QList<CatalogueEntry> result;
        for (const auto& entry : catalogueTable) {
            if (!canonicalConverterName(entry.converterName).isEmpty())
                result.append(entry);
        }
        return result;
    }();
    return entries;
}

// Finds the row by a linear search. The pointer stays valid as long as the static list does. Null
// means that the code is not in the table or that ICU lacks its converter, and callers have to
// handle it.
const CatalogueEntry* entry(StringEncoding encoding)
{
    for (const auto& candidate : catalogue()) {
        if (candidate.encoding == encoding)
            return &candidate;
    }
    return nullptr;
}

// A regular file of at most the text limit, whole.
std::optional<QByteArray> readWholeFile(const QUrl& url)
{
    // Turns the reader's exception into an empty result, so callers cannot tell why a file gave no
    // content, and this error never travels through a worker's future.
    try {
        return HV::RegularFileReading::readAll(url.toLocalFile(), EncodingManager::maximumTextSize,
                                               QStringLiteral("a text to convert"));
    } catch (const HV::RegularFileReading::Error&) {
        return std::nullopt;
    }
}

bool decodes(const QByteArray& data, StringEncoding encoding)
{
    return EncodingManager::decode(data, encoding).has_value();
}

QSet<StringEncoding> decodingEncodings(const QByteArray& data)
{
    // A mark ends the search at once: the set then holds that single encoding, and the rest of the
    // content is not decoded here.
    if (const auto marked = EncodingManager::byteOrderMarkEncoding(data))
        return {*marked};
    QSet<StringEncoding> result;
    // Decodes the whole content once per catalogue row, so the time grows with both.
    for (const auto& candidate : catalogue()) {
        if (decodes(data, candidate.encoding))
            result.insert(candidate.encoding);
    }
    return result;
}

} // namespace

const EncodingManager& EncodingManager::shared()
{
    static const EncodingManager manager;
    return manager;
}

QSet<StringEncoding> EncodingManager::allEncodings() const
{
    static const QSet<StringEncoding> encodings = [] {
        QSet<StringEncoding> result;
        result.reserve(catalogue().size());
        for (const auto& candidate : catalogue())
            result.insert(candidate.encoding);
        return result;
    }();
    return encodings;
}

QList<StringEncoding> EncodingManager::sortedEncodings() const
{
    // Sorted once, with the names as they are at the first call; a name that changes later does
    // not move its encoding. The lambda runs immediately, so its captured pointer is not kept.
    static const QList<StringEncoding> sorted = [this] {
        struct Named
        {
            StringEncoding encoding;
            // Code points instead of QString's UTF-16 units, in which a surrogate pair (from
            // 0xD800) would sort before the characters U+E000 to U+FFFF.
            QList<uint> scalars;
        };
        QList<Named> named;
        for (const auto encoding : allEncodings())
            named.append({encoding, localizedName(encoding).normalized(QString::NormalizationForm_C).toUcs4()});
        std::sort(named.begin(), named.end(), [](const Named& a, const Named& b) { return a.scalars < b.scalars; });
        QList<StringEncoding> result;
        for (const auto& item : named)
            result.append(item.encoding);
        return result;
    }();
    return sorted;
}

// Reads and decodes on the calling thread, unlike encodingForFile(). An empty set can mean an
// unreadable file or content that no catalogue encoding decodes.
QSet<StringEncoding> EncodingManager::availableEncodingsForFile(const QUrl& url) const
{
    const auto data = readWholeFile(url);
    if (!data)
        return {};
    return decodingEncodings(*data);
}

std::optional<StringEncoding> EncodingManager::encoding(const QString& displayName) const
{
    // Both sides are composed first, so an accent given as a separate combining mark still
    // matches. Upper and lower case do count.
    const QString composed = displayName.normalized(QString::NormalizationForm_C);
    for (const auto& candidate : catalogue()) {
        if (localizedName(candidate.encoding).normalized(QString::NormalizationForm_C) == composed)
            return candidate.encoding;
    }
    return std::nullopt;
}

// The parameters are taken by value because they have to live in the coroutine's frame across its
// suspensions; a reference could outlive the caller's object.
QCoro::Task<std::optional<StringEncoding>> EncodingManager::encodingForFile(
    QUrl url, std::optional<StringEncoding> defaultEncoding) const
{
    // Every awaited task and future is named: g++ 12 destroys the temporary
    // of a co_await expression twice.
    auto reading = QtConcurrent::run([url] { return readWholeFile(url); });
    const auto content = co_await reading;
    if (!content)
        co_return std::nullopt;
    if (const auto marked = byteOrderMarkEncoding(*content))
        co_return marked;

    // Worked out before the second worker starts, so that worker gets a plain value and does not
    // read the settings. value_or() evaluates its argument even when a default was given.
    const StringEncoding standard = defaultEncoding.value_or(SideFileSettings::defaultSubtitlesEncoding());
    // What the worker found. It stops at its first finding and leaves the later fields at their
    // initial values, so the checks after the await have to follow the same order: an empty
    // available set means failure only once the other fields are ruled out.
    struct Test
    {
        // What the bytes alone settle: an encoding, or that they are no text.
        std::optional<StringEncoding> settled;
        bool notText = false;
        bool defaultDecodes = false;
        QSet<StringEncoding> available;
        std::optional<QByteArray> reread;
    };
    // Everything is captured by value, so the worker holds no reference into the coroutine's
    // frame. Copying the QByteArray shares its bytes instead of duplicating them.
    auto testing = QtConcurrent::run([url, standard, data = *content] {
        Test result;
        // Has to come before the default, because an 8-bit encoding may accept NUL bytes and would
        // then claim UTF-16 content. Past these two tests the content holds no NUL byte: a mark
        // was ruled out earlier, a known pattern is settled, and anything else with a NUL is no
        // text.
        result.settled = nulPatternEncoding(data);
        result.notText = !result.settled && isNotText(data);
        if (result.settled || result.notText)
            return result;
        result.defaultDecodes = decodes(data, standard);
        // A default that fits wins even over content that is valid UTF-8, so a permissive 8-bit
        // default ends the search here for almost any content.
        if (result.defaultDecodes)
            return result;
        // A UTF-8 text with a stray byte is UTF-8, whatever a detector
        // would make of its stray byte.
        if (isMostlyUTF8(data)) {
            result.settled = StringEncoding::utf8();
            return result;
        }
        // The choice is offered for the file as it is now.
        result.reread = readWholeFile(url);
        // If the file can no longer be read, available stays empty and the caller gets no encoding
        // instead of a question.
        if (result.reread)
            result.available = decodingEncodings(*result.reread);
        return result;
    });
    const Test test = co_await testing;
    if (test.settled)
        co_return test.settled;
    if (test.notText)
        co_return std::nullopt;
    if (test.defaultDecodes)
        co_return standard;
    if (test.available.isEmpty())
        co_return std::nullopt;

    SelectionRequest request;
    request.url = url;
    request.data = *content;
    request.availableEncodings = questionList(test.available);
    // Needs availableEncodings filled in first: the choice is made from that list, and its first
    // item is the last resort.
    request.defaultEncoding = preselection(*content, request.availableEncodings);
    auto asking = SubtitlesEncodingResponseProcessor::shared().requestUserInput(std::move(request));
    // Suspends until the question is answered, without blocking the thread. An empty answer is
    // passed on as it is.
    const auto answer = co_await asking;
    co_return answer;
}

QString EncodingManager::localizedName(StringEncoding encoding)
{
    // A code without a catalogue row is shown as its decimal number: 0x80000999 gives
    // "2147486105".
    const CatalogueEntry* found = entry(encoding);
    if (!found)
        return QString::number(encoding.rawValue);
    return Localized(QString::fromLatin1(found->name), HV::Bundle::talvoKit());
}

std::optional<QByteArray> EncodingManager::converterName(StringEncoding encoding)
{
    const CatalogueEntry* found = entry(encoding);
    if (!found)
        return std::nullopt;
    return QByteArray(found->converterName);
}

// Takes off one leading U+FEFF, whatever the encoding: the UTF-16LE bytes FF FE 41 00 give "A". A
// U+FEFF further on stays in the text.
std::optional<QString> EncodingManager::decode(const QByteArray& data, StringEncoding encoding)
{
    const CatalogueEntry* found = entry(encoding);
    if (!found)
        return std::nullopt;
    auto text = HV::Internal::decodeStrictly(data, found->converterName);
    // ICU keeps a UTF-8 signature as U+FEFF; it marks the encoding, it is
    // not text.
    if (text && text->startsWith(QChar(0xFEFF)))
        text->remove(0, 1);
    return text;
}

std::optional<StringEncoding> EncodingManager::byteOrderMarkEncoding(const QByteArray& data)
{
    using HV::Data::hasPrefix;
    if (hasPrefix(data, {0xEF, 0xBB, 0xBF}))
        return StringEncoding::utf8();
    if (hasPrefix(data, {0xFE, 0xFF}))
        return StringEncoding::utf16BigEndian();
    // Has to be tested before FF FE, which is its first half: FF FE 00 00 is taken as UTF-32LE,
    // while FF FE 41 00 falls through to UTF-16LE.
    if (hasPrefix(data, {0xFF, 0xFE, 0x00, 0x00}))
        return StringEncoding::utf32LittleEndian();
    if (hasPrefix(data, {0xFF, 0xFE}))
        return StringEncoding::utf16LittleEndian();
    if (hasPrefix(data, {0x00, 0x00, 0xFE, 0xFF}))
        return StringEncoding::utf32BigEndian();
    return std::nullopt;
}

std::optional<StringEncoding> EncodingManager::encodingNamed(const QString& converterName)
{
    // Both sides are reduced to ICU's own names, so the alias "latin1" finds the row spelt
    // "ISO-8859-1". Each call opens converters along the catalogue until one matches, which makes
    // it costly in a loop.
    const QString wanted = canonicalConverterName(converterName.toLatin1().constData());
    if (wanted.isEmpty())
        return std::nullopt;
    for (const auto& candidate : catalogue()) {
        if (canonicalConverterName(candidate.converterName) == wanted)
            return candidate.encoding;
    }
    return std::nullopt;
}

std::optional<StringEncoding> EncodingManager::detectedEncoding(const QByteArray& data)
{
    // uchardet_t is itself a pointer type, hence remove_pointer_t. The deleter frees the detector
    // on every return below.
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, decltype(&uchardet_delete)> detector(uchardet_new(),
                                                                                                  &uchardet_delete);
    if (!detector || uchardet_handle_data(detector.get(), data.constData(), size_t(data.size())) != 0)
        return std::nullopt;
    // The detector has to be told that the data has ended before it is asked for its result. An
    // empty charset name means that it recognised nothing.
    uchardet_data_end(detector.get());
    const char* charset = uchardet_get_charset(detector.get());
    if (!charset || !*charset)
        return std::nullopt;
    return encodingNamed(QString::fromLatin1(charset));
}

std::optional<StringEncoding> EncodingManager::nulPatternEncoding(const QByteArray& data)
{
    if (!data.contains('\0'))
        return std::nullopt;
    // NUL bytes at each position of the code unit.
    const auto nulsAt = [&](qsizetype unit) {
        // With a unit of 2, the bytes 48 00 69 00 ("Hi") give the counts {0, 2}: the first entry
        // is for the first byte of each unit, the second for the second.
        QList<qsizetype> counts(unit, 0);
        for (qsizetype index = 0; index < data.size(); ++index) {
            if (data.at(index) == '\0')
                ++counts[index % unit];
        }
        return counts;
    };
    // The text's NUL bytes stand on one side of its code units: the high
    // bytes of Latin characters. A low byte of 0 is rare (U+0100, U+4E00…).
    // Strict decoding confirms.
    if (data.size() % 4 == 0) {
        // In UTF-32 text up to U+FFFF the two high bytes of every unit are zero: "AB" in
        // little-endian order gives {0, 2, 2, 2} with 8 / 4 = 2 units. No low byte may be zero,
        // which is stricter than the UTF-16 test below. A single character above U+FFFF fails the
        // pattern, since its third byte is not zero.
        const QList<qsizetype> counts = nulsAt(4);
        if (counts[2] == data.size() / 4 && counts[3] == data.size() / 4 && counts[0] == 0
            && decodes(data, StringEncoding::utf32LittleEndian()))
            return StringEncoding::utf32LittleEndian();
        if (counts[0] == data.size() / 4 && counts[1] == data.size() / 4 && counts[3] == 0
            && decodes(data, StringEncoding::utf32BigEndian()))
            return StringEncoding::utf32BigEndian();
    }
    if (data.size() % 2 != 0)
        return std::nullopt;
    const QList<qsizetype> counts = nulsAt(2);
    // The high byte of a UTF-16 unit stands at an even index in big-endian order and at an odd one
    // in little-endian order.
    const qsizetype even = counts[0];
    const qsizetype odd = counts[1];
    // The pattern has to run through the text: its ASCII characters (line
    // breaks, spaces, digits) leave a NUL in a good share of its code units.
    // A NUL or two in an 8-bit text stand on one side too, by chance.
    const qsizetype units = data.size() / 2;
    const auto runsThrough = [&](qsizetype nuls) {
        // Multiplied instead of divided, so nothing is rounded away: 320 units need 20 NUL bytes,
        // as 20 * 16 = 320, while 19 * 16 = 304 is too few. The minimum turns away short content
        // with a single NUL, such as one Latin character.
        return nuls >= minimumUTF16NULs && nuls * utf16NULShareDivisor >= units;
    };
    // Allows one NUL on the wrong side for ten on the right one: with 40 at odd indexes, 4 at even
    // ones pass and 5 do not. Both byte orders cannot qualify together, as both counts would have
    // to be zero. The decoding comes last because it costs the most.
    if (runsThrough(odd) && even * 10 <= odd && decodes(data, StringEncoding::utf16LittleEndian()))
        return StringEncoding::utf16LittleEndian();
    if (runsThrough(even) && odd * 10 <= even && decodes(data, StringEncoding::utf16BigEndian()))
        return StringEncoding::utf16BigEndian();
    return std::nullopt;
}

bool EncodingManager::isNotText(const QByteArray& data)
{
    // Content without a NUL byte is never reported here, however garbled, and neither is empty
    // content. A mark excuses the NUL bytes, which are ordinary in UTF-16 and UTF-32.
    return data.contains('\0') && !byteOrderMarkEncoding(data) && !nulPatternEncoding(data);
}

bool EncodingManager::fileIsNotText(const QUrl& url)
{
    const auto data = readWholeFile(url);
    // Also false for a file that cannot be read, so false does not prove that the file is text.
    return data && isNotText(*data);
}

bool EncodingManager::isMostlyUTF8(const QByteArray& data)
{
    // Qt's decoder gives one U+FFFD for each byte that begins no valid
    // sequence; the file's own U+FFFD characters are not stray bytes.
    const QString text = QString::fromUtf8(data);
    // EF BF BD is U+FFFD written in UTF-8. These are counted in the raw bytes because, once
    // decoded, they look the same as the decoder's own replacements.
    const qsizetype ownReplacements = data.count("\xEF\xBF\xBD");
    qsizetype sequences = 0;
    qsizetype replacements = 0;
    for (const QChar character : text) {
        // A character above U+FFFF takes two QChars; leaving out its low surrogate counts it once.
        if (character == QChar::ReplacementCharacter)
            ++replacements;
        else if (character.unicode() >= 0x80 && !character.isLowSurrogate())
            ++sequences;
    }
    const qsizetype stray = replacements - ownReplacements;
    // Two "é" and one stray byte give 2 > 1, true. The Latin-1 bytes of "café" give 0 > 1, false.
    // Plain ASCII gives 0 > 0, also false, which does no harm in decodeForReading(), where strict
    // decoding comes first.
    return sequences + ownReplacements > stray;
}

std::optional<QString> EncodingManager::decodeForReading(const QByteArray& data, StringEncoding encoding)
{
    if (std::optional<QString> text = decode(data, encoding))
        return text;
    // Only UTF-8 gets this second chance; any other encoding that fails strictly yields no text.
    // The bytes C3 A9 C3 A9 E9 20 become "éé", U+FFFD and a blank.
    if (encoding != StringEncoding::utf8() || !isMostlyUTF8(data))
        return std::nullopt;
    QString text = QString::fromUtf8(data);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QList<EncodingManager::SelectionRequest::AvailableEncoding> EncodingManager::questionList(
    const QSet<StringEncoding>& encodings)
{
    QList<SelectionRequest::AvailableEncoding> list;
    // A QSet iterates in no fixed order, so the sort below is what gives the question its order.
    // It ignores case, unlike sortedEncodings().
    for (const auto encoding : encodings)
        list.append({encoding, localizedName(encoding)});
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.localizedName, b.localizedName, Qt::CaseInsensitive) < 0;
    });
    return list;
}

StringEncoding EncodingManager::preselection(const QByteArray& data,
                                             const QList<SelectionRequest::AvailableEncoding>& list,
                                             const QLocale& locale)
{
    // Guards list.first() at the end. This is the one case in which the result is not taken from
    // the list.
    if (list.isEmpty())
        return StringEncoding::utf8();
    const auto offered = [&](StringEncoding encoding) {
        return std::any_of(list.cbegin(), list.cend(), [&](const auto& item) { return item.encoding == encoding; });
    };
    const QList<StringEncoding> preferred = preferredEncodings(locale);
    const std::optional<StringEncoding> detected = detectedEncoding(data);
    // The detector is trusted where it can be: with the encodings of
    // several bytes a character, whose patterns it knows well, and where it
    // agrees with what the user's language suggests. For 8-bit encodings it
    // guesses (a Latin-1 text is often "Latin 3" or "Central European").
    if (detected && offered(*detected) && (isMultiByte(*detected) || preferred.contains(*detected)))
        return *detected;
    // Under a German locale a detected ISO-8859-3 is 8-bit and not among the preferred encodings,
    // so windows-1252 is taken here if it is offered.
    for (const StringEncoding encoding : preferred) {
        if (offered(encoding))
            return encoding;
    }
    // Reached only when the list offers none of the preferred encodings; an 8-bit guess then beats
    // the mere order of names.
    if (detected && offered(*detected))
        return *detected;
    return list.first().encoding;
}

QList<StringEncoding> EncodingManager::preferredEncodings(const QLocale& locale)
{
    QStringList names;
    // Only the language decides, not the script or the country: every Chinese locale gets GB18030
    // before Big5.
    switch (locale.language()) {
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Belarusian:
    case QLocale::Bulgarian:
    case QLocale::Serbian:
    case QLocale::Macedonian:
        names = {QStringLiteral("windows-1251"), QStringLiteral("KOI8-R"), QStringLiteral("KOI8-U"),
                 QStringLiteral("ISO-8859-5"), QStringLiteral("ibm-866")};
        break;
    case QLocale::Polish:
    case QLocale::Czech:
    case QLocale::Slovak:
    case QLocale::Hungarian:
    case QLocale::Slovenian:
    case QLocale::Croatian:
    case QLocale::Romanian:
        names = {QStringLiteral("windows-1250"), QStringLiteral("ISO-8859-2"), QStringLiteral("ISO-8859-16")};
        break;
    case QLocale::Greek:
        names = {QStringLiteral("windows-1253"), QStringLiteral("ISO-8859-7")};
        break;
    case QLocale::Turkish:
        names = {QStringLiteral("windows-1254"), QStringLiteral("ISO-8859-9")};
        break;
    case QLocale::Hebrew:
        names = {QStringLiteral("windows-1255"), QStringLiteral("ISO-8859-8")};
        break;
    case QLocale::Arabic:
    case QLocale::Persian:
        names = {QStringLiteral("windows-1256"), QStringLiteral("ISO-8859-6")};
        break;
    case QLocale::Lithuanian:
    case QLocale::Latvian:
    case QLocale::Estonian:
        names = {QStringLiteral("windows-1257"), QStringLiteral("ISO-8859-13")};
        break;
    case QLocale::Vietnamese:
        names = {QStringLiteral("windows-1258")};
        break;
    case QLocale::Thai:
        names = {QStringLiteral("windows-874"), QStringLiteral("ISO-8859-11")};
        break;
    case QLocale::Japanese:
        names = {QStringLiteral("Shift_JIS"), QStringLiteral("EUC-JP"), QStringLiteral("ISO-2022-JP")};
        break;
    case QLocale::Chinese:
        names = {QStringLiteral("GB18030"), QStringLiteral("Big5"), QStringLiteral("Big5-HKSCS")};
        break;
    case QLocale::Korean:
        names = {QStringLiteral("EUC-KR"), QStringLiteral("windows-949")};
        break;
    // A language without a case, such as German, gets just the Western names added below.
    default:
        break;
    }
    // The Western ones after the language's own.
    names += {QStringLiteral("windows-1252"), QStringLiteral("ISO-8859-15"), QStringLiteral("ISO-8859-1")};
    QList<StringEncoding> encodings;
    for (const QString& name : std::as_const(names)) {
        // The outer loop runs over the names, so their order, not that of the table, is kept. This
        // compares plain text, not ICU names: a name has to be spelt as in catalogueTable, case
        // included, and one without a row is dropped silently.
        for (const auto& candidate : catalogue()) {
            if (QLatin1String(candidate.converterName) == name && !encodings.contains(candidate.encoding))
                encodings.append(candidate.encoding);
        }
    }
    return encodings;
}

bool EncodingManager::isMultiByte(StringEncoding encoding)
{
    const CatalogueEntry* found = entry(encoding);
    if (!found)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(found->converterName, &status);
    // When ucnv_open() fails it returns null, so there is nothing to close on this path.
    if (U_FAILURE(status) || !converter)
        return false;
    // The most bytes ICU needs for a character: 1 for windows-1251, more for Shift_JIS or UTF-8.
    // preselection() uses the answer to decide whether the detector may overrule the user's
    // language.
    const bool multiByte = ucnv_getMaxCharSize(converter) > 1;
    ucnv_close(converter);
    return multiByte;
}
