/*
 * Checks how the encoding of a text file is settled: a byte order mark or a telling pattern of
 * bytes first, then the default if it decodes the text, and last a question to the user. Questions
 * go through the shared response processor, where a QuestionAnswerer stands in for the user and
 * replies from the event loop while the test waits for the result. Strict decoding is the base for
 * the rest, since it decides whether a default holds and which encodings a question offers. The
 * default lives in shared settings, so the fixture resets them around each of its tests.
 */
#include "TalvoKit/Recognition/EncodingManager.h"
#include "HVCore/Text/TextEncodingConversion.h"
#include "TalvoKit/Recognition/SideFileSettings.h"
#include "TalvoKit/Recognition/SubtitlesEncodingResponseProcessor.h"

#include "RecognitionTestSupport.h"

#include <QFile>
#include <QMetaObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace RecognitionTesting;

namespace {

class EncodingManagerTest : public ::testing::Test
{
protected:
    // Reset before as well as after, so that neither an earlier test's default nor one set here
    // can decide another test's result.
    void SetUp() override { SideFileSettings::reset(); }
    void TearDown() override { SideFileSettings::reset(); }

    // Checks with EXPECT because the ASSERT macros return without a value and cannot stand in a
    // function that returns one.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_folder.filePath(name);
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }

    QTemporaryDir m_folder;
    const EncodingManager& m_manager = EncodingManager::shared();
};

// Answers every question of the subtitle-encoding queue with `answer` and
// records the requests it saw.
class QuestionAnswerer final
{
public:
    // Listens from construction on, so it must exist before the call that may ask. With an empty
    // `answer` each question is declined.
    explicit QuestionAnswerer(std::optional<StringEncoding> answer)
    {
        auto& processor = SubtitlesEncodingResponseProcessor::shared();
        m_connection = QObject::connect(&processor, &UIResponseProcessor::requestsChanged, [this, answer] {
            auto& processor = SubtitlesEncodingResponseProcessor::shared();
            // The signal tells of a change, not of a new question; there may be none to answer.
            if (!processor.currentRequest())
                return;
            const auto request = *processor.currentRequest();
            // The same request can still be current when the signal comes again. Comparing ids
            // keeps one entry and one answer for each request, which the tests' counts rely on.
            if (!requests.isEmpty() && requests.last().id() == request.id())
                return;
            requests.append(request);
            // Queued, so the reply runs from the event loop after the signal has returned and not
            // in the middle of its emission. The lambda holds copies and not `this`, so it may run
            // after the answerer is gone.
            QMetaObject::invokeMethod(
                &processor, [id = request.id(), answer] { SubtitlesEncodingResponseProcessor::shared().continueWith(id, answer); },
                Qt::QueuedConnection);
        });
    }
    // The connected lambda writes to `requests` through `this`, and the processor outlives this
    // object, so the connection has to be cut here.
    ~QuestionAnswerer() { QObject::disconnect(m_connection); }

    QList<SubtitlesEncodingResponseProcessor::Request> requests;

private:
    QMetaObject::Connection m_connection;
};

// Each accented letter is one byte followed by an ASCII character, which is never valid UTF-8. The
// last e is written \x65 because a plain e would be read as one more hex digit of \xe9.
const QByteArray latin1Text = QByteArrayLiteral("1\n00:00:01,000 --> 00:00:02,000\nCaf\xe9 cr\xe8me br\xfbl\xe9\x65\n");

} // namespace

TEST_F(EncodingManagerTest, ByteOrderMarksDecideBeforeTheDefault)
{
    struct Case
    {
        QByteArray bytes;
        // Empty where the bytes carry no mark.
        std::optional<StringEncoding> encoding;
    };
    // FF FE 00 00 also begins with the UTF-16 mark FF FE, so the longer mark has to be looked for
    // first. The first row has broken UTF-8 after its mark: the mark alone decides, not whether
    // the rest decodes.
    const Case cases[] = {
        {QByteArrayLiteral("\xEF\xBB\xBF\xFF\xFE not utf8 \xC3"), StringEncoding::utf8()},
        {QByteArrayLiteral("\xFE\xFF\x00h"), StringEncoding::utf16BigEndian()},
        {QByteArrayLiteral("\xFF\xFE\x00\x00h\x00\x00\x00"), StringEncoding::utf32LittleEndian()},
        {QByteArrayLiteral("\xFF\xFEh\x00"), StringEncoding::utf16LittleEndian()},
        {QByteArrayLiteral("\x00\x00\xFE\xFF\x00\x00\x00h"), StringEncoding::utf32BigEndian()},
        {QByteArrayLiteral("\xFF"), std::nullopt},
    };
    int index = 0;
    for (const auto& item : cases) {
        SCOPED_TRACE(index);
        EXPECT_EQ(EncodingManager::byteOrderMarkEncoding(item.bytes), item.encoding);
        if (item.encoding) {
            const QUrl url = QUrl::fromLocalFile(file(QStringLiteral("bom%1.srt").arg(index), item.bytes));
            // A mark leaves one encoding to choose from, and the Latin-1 default passed next
            // cannot displace it although Latin-1 has a character for any byte.
            EXPECT_EQ(m_manager.availableEncodingsForFile(url), QSet<StringEncoding>{*item.encoding});
            EXPECT_EQ(await(m_manager.encodingForFile(url, StringEncoding::isoLatin1())), item.encoding);
        }
        ++index;
    }
}

TEST_F(EncodingManagerTest, DefaultWinsWhenItDecodes)
{
    // Would answer with Windows-1252, an encoding that no check here expects, so a question could
    // not pass unnoticed.
    QuestionAnswerer answerer(StringEncoding::windowsCP1252());
    const QUrl empty = QUrl::fromLocalFile(file(QStringLiteral("empty.srt"), {}));
    // An empty file with no default passed still gets an encoding, without a question.
    EXPECT_EQ(await(m_manager.encodingForFile(empty, std::nullopt)), StringEncoding::utf8());

    const QUrl ascii = QUrl::fromLocalFile(file(QStringLiteral("ascii.srt"), "1\nHello\n"));
    EXPECT_EQ(await(m_manager.encodingForFile(ascii, StringEncoding::isoLatin1())), StringEncoding::isoLatin1());
    // The setting takes the place of a default that is not passed. ASCII text decodes in
    // Windows-1250, so it stands.
    SideFileSettings::setDefaultSubtitlesEncoding(StringEncoding::windowsCP1250());
    EXPECT_EQ(await(m_manager.encodingForFile(ascii, std::nullopt)), StringEncoding::windowsCP1250());

    const QUrl latin1 = QUrl::fromLocalFile(file(QStringLiteral("latin1.srt"), latin1Text));
    EXPECT_EQ(await(m_manager.encodingForFile(latin1, StringEncoding::isoLatin1())), StringEncoding::isoLatin1());
    // Covers the four calls above at once: a default that decodes is never put up for
    // confirmation, not even for the accented text.
    EXPECT_TRUE(answerer.requests.isEmpty());
}

TEST_F(EncodingManagerTest, UndecodableDefaultAsksOnceWithTheDecodingEncodings)
{
    const QUrl latin1 = QUrl::fromLocalFile(file(QStringLiteral("latin1.srt"), latin1Text));
    QuestionAnswerer answerer(StringEncoding::windowsCP1252());
    // No default is passed and the settings were reset; what remains does not decode the text, so
    // the answer to the question becomes the result.
    EXPECT_EQ(await(m_manager.encodingForFile(latin1, std::nullopt)), StringEncoding::windowsCP1252());
    // ASSERT, since the lines below read the first request.
    ASSERT_EQ(answerer.requests.size(), 1);

    const auto& request = answerer.requests.first().payload();
    EXPECT_EQ(request.url, latin1);
    EXPECT_EQ(request.data, latin1Text);
    QSet<StringEncoding> listed;
    for (qsizetype index = 0; index < request.availableEncodings.size(); ++index) {
        const auto& entry = request.availableEncodings.at(index);
        listed.insert(entry.encoding);
        // The names shown in the question are the catalogue's own, so a chosen name leads back to
        // its encoding.
        EXPECT_EQ(entry.localizedName, EncodingManager::localizedName(entry.encoding));
        if (index > 0) {
            // Neighbours are compared without regard to case, and equal names may stand side by
            // side. The catalogue's sorted list further down follows code points instead.
            EXPECT_LE(QString::compare(request.availableEncodings.at(index - 1).localizedName, entry.localizedName,
                                       Qt::CaseInsensitive),
                      0);
        }
    }
    // The question offers the same set that can be asked for directly, with none left out.
    EXPECT_EQ(listed, m_manager.availableEncodingsForFile(latin1));
    EXPECT_TRUE(listed.contains(StringEncoding::isoLatin1()));
    EXPECT_TRUE(listed.contains(StringEncoding::windowsCP1252()));
    // E9 before a space breaks UTF-8, and ASCII ends at 7F, so neither can be offered for this
    // text.
    EXPECT_FALSE(listed.contains(StringEncoding::utf8()));
    EXPECT_FALSE(listed.contains(StringEncoding::ascii()));
    // The preselected encoding has to be one of the entries, or the question would open with a
    // choice that is not in its list.
    EXPECT_TRUE(listed.contains(request.defaultEncoding));
}

TEST_F(EncodingManagerTest, DeclinedQuestionAndUnreadableFileGiveNone)
{
    QuestionAnswerer answerer(std::nullopt);
    const QUrl latin1 = QUrl::fromLocalFile(file(QStringLiteral("latin1.srt"), latin1Text));
    // A declined question comes back as no encoding; no fallback is put in its place.
    EXPECT_EQ(await(m_manager.encodingForFile(latin1, std::nullopt)), std::nullopt);
    EXPECT_EQ(answerer.requests.size(), 1);

    const QUrl missing = QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("missing.srt")));
    EXPECT_EQ(await(m_manager.encodingForFile(missing, std::nullopt)), std::nullopt);
    EXPECT_TRUE(m_manager.availableEncodingsForFile(missing).isEmpty());
    // Still one: a file that cannot be read ends without a question.
    EXPECT_EQ(answerer.requests.size(), 1);
}

TEST_F(EncodingManagerTest, DecodingIsStrict)
{
    EXPECT_EQ(EncodingManager::decode("Caf\xc3\xa9", StringEncoding::utf8()), QStringLiteral("Café"));
    EXPECT_EQ(EncodingManager::decode("Caf\xe9", StringEncoding::utf8()), std::nullopt);
    // C3 opens a two-byte sequence that the text ends in the middle of. Strict decoding gives
    // nothing here, not the part before it.
    EXPECT_EQ(EncodingManager::decode("Caf\xc3", StringEncoding::utf8()), std::nullopt);
    EXPECT_EQ(EncodingManager::decode("Caf\xe9", StringEncoding::ascii()), std::nullopt);
    EXPECT_EQ(EncodingManager::decode("Caf\xe9", StringEncoding::isoLatin1()), QStringLiteral("Café"));
    // 81 is the first byte of a Shift JIS pair, but 20 cannot be its second.
    EXPECT_EQ(EncodingManager::decode("\x81\x20", StringEncoding::shiftJIS()), std::nullopt);
    EXPECT_EQ(EncodingManager::decode("abc", StringEncoding{0x12345}), std::nullopt);
}

TEST_F(EncodingManagerTest, CatalogueNamesAndOrder)
{
    const auto all = m_manager.allEncodings();
    EXPECT_TRUE(all.contains(StringEncoding::utf8()));
    EXPECT_TRUE(all.contains(StringEncoding::windowsCP1252()));
    // A lower bound, so the catalogue may grow without a change here.
    EXPECT_GT(all.size(), 40);
    const auto sorted = m_manager.sortedEncodings();
    // Compared as sets, because the order is the loop's concern.
    EXPECT_EQ(QSet<StringEncoding>(sorted.begin(), sorted.end()), all);
    for (qsizetype index = 1; index < sorted.size(); ++index) {
        // toUcs4 makes this a comparison by code point, element by element, that depends on
        // neither locale nor case folding.
        EXPECT_LE(EncodingManager::localizedName(sorted.at(index - 1)).toUcs4(),
                  EncodingManager::localizedName(sorted.at(index)).toUcs4());
    }
    EXPECT_EQ(EncodingManager::localizedName(StringEncoding::utf8()), QStringLiteral("Unicode (UTF-8)"));
    EXPECT_EQ(m_manager.encoding(QStringLiteral("Unicode (UTF-8)")), StringEncoding::utf8());
    // The lookup by name is exact, case included.
    EXPECT_EQ(m_manager.encoding(QStringLiteral("unicode (utf-8)")), std::nullopt);
}

TEST_F(EncodingManagerTest, DetectorProposesCatalogueEncodings)
{
    // Each letter is a single byte from C0 up. Other 8-bit encodings have letters there too, so
    // strict decoding could not tell them apart; the detector has to.
    const QByteArray russian = QByteArrayLiteral(
        "\xcf\xf0\xe8\xe2\xe5\xf2, \xea\xe0\xea \xe4\xe5\xeb\xe0? \xdd\xf2\xee \xf2\xe5\xea\xf1\xf2 \xed\xe0 "
        "\xf0\xf3\xf1\xf1\xea\xee\xec \xff\xe7\xfb\xea\xe5, \xe7\xe0\xef\xe8\xf1\xe0\xed\xed\xfb\xe9 \xe2 "
        "\xea\xee\xe4\xe8\xf0\xee\xe2\xea\xe5 Windows.");
    EXPECT_EQ(EncodingManager::detectedEncoding(russian), StringEncoding::windowsCP1251());
    EXPECT_EQ(EncodingManager::detectedEncoding("Caf\xc3\xa9 cr\xc3\xa8me"), StringEncoding::utf8());
}

// A text of one 50 MB line is decoded and its encoding detected whole.
TEST(EncodingManagerHugeText, OneLineOfFiftyMegabytes)
{
    // One unit is 8 bytes and 6 characters, since ü and ß take two bytes each. 6,250,000 repeats
    // make 50,000,000 bytes and 37,500,000 characters. The literal is split so that the e is not
    // read as part of \x9f.
    const QByteArray line = QByteArray("Gr\xc3\xbc\xc3\x9f" "e ").repeated(50 * 1000 * 1000 / 8);
    const std::optional<QString> text = EncodingManager::decode(line, StringEncoding::utf8());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), 50 * 1000 * 1000 / 8 * 6);
    EXPECT_FALSE(EncodingManager::byteOrderMarkEncoding(line));
    EXPECT_EQ(EncodingManager::detectedEncoding(line), StringEncoding::utf8());
    QByteArray latin1 = line;
    // FC and DF are ü and ß in Latin-1. FC occurs in no valid UTF-8, so the strict decoder has to
    // refuse the text.
    latin1.replace("\xc3\xbc\xc3\x9f", "\xfc\xdf");
    EXPECT_FALSE(EncodingManager::decode(latin1, StringEncoding::utf8()));
}

// What the bytes alone tell is settled before the default and before any
// detector: UTF-16 and UTF-32 by where their NUL bytes stand, a text that
// is mostly UTF-8 despite a stray byte as UTF-8; NUL bytes of no such
// pattern are no text at all. Nothing of these is asked; a Latin-1 text
// still is.
TEST_F(EncodingManagerTest, WhatTheBytesTellIsSettledBeforeAnyGuess)
{
    // No row expects Windows-1252, so a question asked by mistake would show in the result too.
    QuestionAnswerer answerer(StringEncoding::windowsCP1252());
    const QString text = QStringLiteral("Grüße aus Köln, überall Schnee.\nZweite Zeile.\n");
    // Writes no byte order mark, so only the place of the NUL bytes can tell. G, U+0047, becomes
    // 47 00 in little-endian order and 00 47 in big-endian.
    const auto utf16 = [&](bool bigEndian) {
        QByteArray bytes;
        for (const QChar character : text) {
            const char high = char(character.unicode() >> 8);
            const char low = char(character.unicode() & 0xFF);
            bytes += bigEndian ? QByteArray{&high, 1} + QByteArray{&low, 1} : QByteArray{&low, 1} + QByteArray{&high, 1};
        }
        return bytes;
    };
    QByteArray utf32;
    for (const uint scalar : text.toUcs4()) {
        // Lowest byte first. The fourth byte is always 0 because code points end at 10FFFF.
        const char unit[4] = {char(scalar & 0xFF), char((scalar >> 8) & 0xFF), char((scalar >> 16) & 0xFF), 0};
        utf32 += QByteArray(unit, 4);
    }
    // The lone E9 lands before the K of Köln, which cannot continue a UTF-8 sequence. The rest
    // stays valid, so one byte in the whole text is wrong.
    const QByteArray stray = text.left(10).toUtf8() + '\xE9' + text.mid(10).toUtf8();
    // An ASCII text of an even length with NUL bytes at the given places.
    const auto withNULs = [](std::initializer_list<qsizetype> places) {
        // 76 bytes. The places used below, 19, 33 and 71, are all odd, where little-endian UTF-16
        // has its high bytes.
        QByteArray bytes("A plain ASCII note of a few words. It goes on for a line or two, then ends.\n");
        for (const qsizetype place : places)
            bytes[place] = '\0';
        return bytes;
    };
    const QString cjkText = QStringLiteral("你好，世界。今天天气很好。\n我们去公园散步吧。\n");
    // utf16() gives the units in the machine's byte order, so the row expects a little-endian
    // host. Of the 24 units only the two line breaks hold a NUL.
    const QByteArray cjk(reinterpret_cast<const char*>(cjkText.utf16()), cjkText.size() * 2);
    QFile program(QStringLiteral("/bin/true"));
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    const struct
    {
        const char* name;
        QByteArray bytes;
        // Empty for bytes that are no text; the loop derives the expected isNotText answer from
        // it.
        std::optional<StringEncoding> encoding;
        std::optional<QString> read;
    } cases[] = {
        {"utf16le.txt", utf16(false), StringEncoding::utf16LittleEndian(), text},
        {"utf16be.txt", utf16(true), StringEncoding::utf16BigEndian(), text},
        {"utf32le.txt", utf32, StringEncoding::utf32LittleEndian(), text},
        {"stray.txt", stray, StringEncoding::utf8(),
         text.left(10) + QChar(QChar::ReplacementCharacter) + text.mid(10)},
        {"program.txt", program.read(4096), std::nullopt, std::nullopt},
        {"nuls.txt", QByteArray("abc\0\0\0def\0ghi\0\0", 15), std::nullopt, std::nullopt},
        // One NUL (or two) in an ASCII text stand on one side by chance: no
        // UTF-16, so no text.
        {"one-nul.txt", withNULs({33}), std::nullopt, std::nullopt},
        {"two-nuls.txt", withNULs({19, 71}), std::nullopt, std::nullopt},
        // UTF-16 of a script beyond Latin holds fewer NULs: its line breaks'.
        {"cjk.txt", cjk, StringEncoding::utf16LittleEndian(), cjkText},
    };
    for (const auto& item : cases) {
        const QUrl url = QUrl::fromLocalFile(file(QString::fromLatin1(item.name), item.bytes));
        EXPECT_EQ(await(m_manager.encodingForFile(url, std::nullopt)), item.encoding) << item.name;
        // The check on bytes, the check on the file and the missing encoding must agree for each
        // row.
        EXPECT_EQ(EncodingManager::isNotText(item.bytes), !item.encoding) << item.name;
        EXPECT_EQ(EncodingManager::fileIsNotText(url), !item.encoding) << item.name;
        if (item.encoding) {
            // Reading is more lenient than decode(): the stray byte becomes U+FFFD and the text
            // around it survives.
            EXPECT_EQ(EncodingManager::decodeForReading(item.bytes, *item.encoding), item.read) << item.name;
        }
    }
    // For the rows without an encoding this shows that they were rejected outright and not after a
    // declined question.
    EXPECT_TRUE(answerer.requests.isEmpty());

    // Without a pattern, and mostly not UTF-8, the question is asked.
    const QUrl latin1 = QUrl::fromLocalFile(file(QStringLiteral("latin1.srt"), latin1Text));
    EXPECT_EQ(await(m_manager.encodingForFile(latin1, std::nullopt)), StringEncoding::windowsCP1252());
    EXPECT_EQ(answerer.requests.size(), 1);
    EXPECT_FALSE(EncodingManager::isMostlyUTF8(latin1Text));
    // The lenient reading has a limit too: text that is not mostly UTF-8 gives nothing, not a
    // string full of replacement characters.
    EXPECT_EQ(EncodingManager::decodeForReading(latin1Text, StringEncoding::utf8()), std::nullopt);
    // A file that cannot be read is not reported as holding something other than text; the two
    // causes stay apart.
    EXPECT_FALSE(EncodingManager::fileIsNotText(QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("missing.txt")))));
}

// Where the detector is unsure (an 8-bit text it names with an encoding of
// another script or Latin variant), the proposal is the user's language's
// encoding, else a Western one; a detection that the language agrees with,
// or of a multi-byte encoding, stands.
TEST_F(EncodingManagerTest, AnUnsureDetectionProposesTheUsersLanguageAndTheWesternEncodings)
{
    // Split after \xfc because the c of "cher" is a hex digit as well.
    const QByteArray german = QByteArrayLiteral("Die B\xfc" "cher liegen auf dem Tisch.\n");
    // In Windows-1252 the bytes 84, 93 and 80 are quotation marks and the euro sign; in Latin-1
    // they are control characters.
    const QByteArray quoted = QByteArrayLiteral("\x84Guten Tag\x93, sagte er. Das kostet 5 \x80.\n");
    const QByteArray russian = QByteArrayLiteral(
        "\xcf\xf0\xe8\xe2\xe5\xf2, \xea\xe0\xea \xe4\xe5\xeb\xe0? \xdd\xf2\xee \xf2\xe5\xea\xf1\xf2 \xed\xe0 "
        "\xf0\xf3\xf1\xf1\xea\xee\xec \xff\xe7\xfb\xea\xe5.\n");
    const QByteArray shiftJIS =
        HV::Internal::encodeStrictly(QStringLiteral("これは日本語のテキストです。字幕の文章をここに書きます。\n"),
                                     "Shift_JIS")
            .value_or(QByteArray());
    // Builds the list a question would offer: each catalogue encoding that decodes the data
    // strictly. A QSet has no fixed order, so the entries are sorted by name afterwards.
    const auto offered = [&](const QByteArray& data) {
        QSet<StringEncoding> decoding;
        for (const StringEncoding encoding : m_manager.allEncodings()) {
            if (EncodingManager::decode(data, encoding))
                decoding.insert(encoding);
        }
        QList<EncodingManager::SelectionRequest::AvailableEncoding> list;
        for (const StringEncoding encoding : decoding)
            list.append({encoding, EncodingManager::localizedName(encoding)});
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.localizedName < b.localizedName; });
        return list;
    };
    const QLocale germanUser(QLocale::German, QLocale::Germany);
    const QLocale russianUser(QLocale::Russian, QLocale::Russia);
    const struct
    {
        const char* name;
        QByteArray data;
        // Passed to preselection() directly, so the machine's own locale plays no part in these
        // rows.
        QLocale locale;
        StringEncoding proposed;
    } cases[] = {
        {"German Latin-1", german, germanUser, StringEncoding::windowsCP1252()},
        {"German Windows quotes", quoted, germanUser, StringEncoding::windowsCP1252()},
        {"Russian for a Russian user", russian, russianUser, StringEncoding::windowsCP1251()},
        {"Shift JIS for a German user", shiftJIS, germanUser, StringEncoding::shiftJIS()},
    };
    for (const auto& item : cases) {
        const auto list = offered(item.data);
        ASSERT_FALSE(list.isEmpty()) << item.name;
        const StringEncoding proposed = EncodingManager::preselection(item.data, list, item.locale);
        // Compared by name so that a failure prints something readable.
        EXPECT_EQ(EncodingManager::localizedName(proposed), EncodingManager::localizedName(item.proposed)) << item.name;
    }

    // The question about a Latin-1 German subtitle proposes a Western
    // encoding for a German user, and its text reads as written.
    const QLocale saved;
    // encodingForFile() takes no locale, so the default one is changed for this call. `saved` was
    // built before and holds the earlier default.
    QLocale::setDefault(germanUser);
    QuestionAnswerer answerer(std::nullopt);
    const QUrl url = QUrl::fromLocalFile(file(QStringLiteral("german.srt"), german));
    // FC is not valid UTF-8, so the passed default fails and the question is asked. Its declined
    // result is not needed, only the recorded request.
    await(m_manager.encodingForFile(url, StringEncoding::utf8()));
    // Put back before the ASSERT, which would leave the test on failure and carry the German
    // default into later ones.
    QLocale::setDefault(saved);
    ASSERT_EQ(answerer.requests.size(), 1);
    const StringEncoding proposed = answerer.requests.first().payload().defaultEncoding;
    EXPECT_EQ(proposed, StringEncoding::windowsCP1252());
    EXPECT_EQ(EncodingManager::decode(german, proposed), QStringLiteral("Die Bücher liegen auf dem Tisch.\n"));
}
