/*
 * Feeds a table of leading bytes to the picture check and the signature text. The check takes a
 * URL, so each row is first written to a file of its own; the text is built from the row's first
 * four bytes in memory.
 */
#include "TalvoKit/Recognition/ContentSniffer.h"

#include "RecognitionTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace RecognitionTesting;

TEST(ContentSniffer, SignaturesOfStillPictures)
{
    struct Case
    {
        QByteArray bytes;
        bool picture;
        // Null where a row tests the picture answer alone.
        const char* signature;
    };
    // QByteArrayLiteral takes its length from the array, so rows keep the bytes after a NUL. The
    // third byte counts for JPEG: FF D8 FF DB passes, FF D8 FE E1 does not.
    const Case cases[] = {
        {QByteArrayLiteral("GIF87a..."), true, "47 49 46 38 (GIF8)"},
        {QByteArrayLiteral("GIF89a"), true, "47 49 46 38 (GIF8)"},
        {QByteArrayLiteral("MM\x00\x2a\x00\x00"), true, "4D 4D 00 2A"},
        {QByteArrayLiteral("II\x2a\x00\x00\x00"), false, "49 49 2A 00"},
        {QByteArrayLiteral("\x89PNG\r\n"), true, "89 50 4E 47 (\xc2\x89PNG)"},
        {QByteArrayLiteral("\xff\xd8\xff\xe0"), true, "FF D8 FF E0 (\xc3\xbf\xc3\x98\xc3\xbf\xc3\xa0)"},
        {QByteArrayLiteral("\xff\xd8\xff\xdb"), true, nullptr},
        {QByteArrayLiteral("\xff\xd8\xfe\xe1"), false, nullptr},
        {QByteArrayLiteral("\x00\x00\x00\x18""ftyp"), false, "00 00 00 18"},
        {QByteArrayLiteral("\x89PNG"), true, nullptr},
        {QByteArrayLiteral("\x89PN"), false, nullptr},
        {QByteArrayLiteral(""), false, nullptr},
    };
    QTemporaryDir folder;
    int index = 0;
    for (const auto& item : cases) {
        SCOPED_TRACE(index);
        const QString path = folder.filePath(QStringLiteral("file%1").arg(index++));
        ASSERT_TRUE(writeFile(path, item.bytes));
        EXPECT_EQ(ContentSniffer::isStillPicture(QUrl::fromLocalFile(path)), item.picture);
        if (item.signature) {
            EXPECT_EQ(ContentSniffer::signatureText(item.bytes.left(4)), QString::fromUtf8(item.signature));
        }
    }
    // Neither path yields bytes to read, and the answer is a plain no.
    EXPECT_FALSE(ContentSniffer::isStillPicture(QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing")))));
    EXPECT_FALSE(ContentSniffer::isStillPicture(QUrl::fromLocalFile(folder.path())));
}
