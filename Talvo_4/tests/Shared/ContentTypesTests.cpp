/*
 * Checks the content types the application offers for files and drags: their extensions, MIME
 * names and glob patterns. The lists are compared with fixed values or with the kit's own
 * extension filters, so the two cannot drift apart unnoticed. The last test reads the MIME
 * package's XML, compares it with the types in code and then has the system's update-mime-database
 * tool process a copy in a temporary folder.
 */
#include "Talvo_4/Shared/ContentTypes.h"

#include "TalvoKit/Media/MediaFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// A type without an extension yields an empty string instead of being skipped, so it shows up as a
// mismatch and the positions still correspond to the list.
QStringList extensions(const QList<ContentType>& types)
{
    QStringList result;
    for (const ContentType& type : types)
        result.append(type.preferredFilenameExtension().value_or(QString()));
    return result;
}

// For comparisons where order does not matter; duplicates collapse, so a repeated extension goes
// unnoticed here.
QSet<QString> extensionSet(const QList<ContentType>& types)
{
    const QStringList list = extensions(types);
    return QSet<QString>(list.cbegin(), list.cend());
}

} // namespace

TEST(ContentTypes, TheListsAndTheirExtensions)
{
    // Compared as lists, so the order counts too.
    EXPECT_EQ(extensions(ContentTypes::chapters()), (QStringList{"edl", "cue", "json"}));
    const QList<ContentType> video = ContentTypes::videoTypes();
    EXPECT_EQ(extensions(video), (QStringList{"mpg", "m2v", "mp4", "mov", "mkv", "wmv", "avi"}));
    EXPECT_EQ(video[0].mimeName(), "video/mpeg");
    EXPECT_EQ(video[2].mimeName(), "video/mp4");
    EXPECT_EQ(video[3].mimeName(), "video/quicktime");
    // An extension added to the kit's filter but not to the application's list, or the other way
    // round, fails here.
    EXPECT_EQ(extensionSet(ContentTypes::audioTypes()), MediaFile::ExtensionFilters::audio());
    EXPECT_EQ(extensionSet(ContentTypes::imageTypes()), MediaFile::ExtensionFilters::images());
    EXPECT_EQ(extensionSet(ContentTypes::subtitles()), MediaFile::ExtensionFilters::subtitles());
    EXPECT_EQ(ContentTypes::audioTypes(), ContentTypes::audioTypes());
}

TEST(ContentTypes, TypesOfExtensionsCarryTheirMimeNamesAndGlobs)
{
    const ContentType json = ContentType::fromFilenameExtension(QStringLiteral("json"));
    EXPECT_EQ(json.identifier(), "application/json");
    EXPECT_EQ(json.mimeName(), "application/json");
    // value(0) gives an empty string for an empty list, where operator[] would be out of range.
    EXPECT_EQ(json.globPatterns().value(0), "*.json");
    // tif and tiff are one MIME type, with each its own preferred extension.
    const ContentType tif = ContentType::fromFilenameExtension(QStringLiteral("tif"));
    const ContentType tiff = ContentType::fromFilenameExtension(QStringLiteral("tiff"));
    EXPECT_EQ(tif.mimeName(), "image/tiff");
    EXPECT_EQ(tif.mimeName(), tiff.mimeName());
    EXPECT_EQ(tif.globPatterns(), (QStringList{"*.tif", "*.tiff"}));
    // Equality looks at more than MIME name and globs, which are the same for both; the two types
    // still have to differ.
    EXPECT_NE(tif, tiff);
    // An extension the MIME database does not know still makes a type.
    const ContentType edl = ContentType::fromFilenameExtension(QStringLiteral("edl"));
    // The identifier is built from the extension, while the MIME name falls back to the generic
    // one for binary data. Only the identifier and the glob therefore still say "edl".
    EXPECT_EQ(edl.identifier(), "application/x-extension-edl");
    EXPECT_EQ(edl.mimeName(), "application/octet-stream");
    EXPECT_EQ(edl.globPatterns(), QStringList{"*.edl"});
}

TEST(ContentTypes, TheApplicationsOwnTypes)
{
    // Compares addresses: each call has to return the same object, not an equal copy.
    EXPECT_EQ(&ContentTypes::talvo4Backup(), &ContentTypes::talvo4Backup());
    EXPECT_EQ(ContentTypes::talvo4Backup().preferredFilenameExtension(), "talvo4backup");
    EXPECT_EQ(ContentTypes::talvo4Backup().mimeName(), ContentTypes::talvo4BackupMimeName);
    EXPECT_EQ(ContentTypes::talvo3Presets().preferredFilenameExtension(), "talvoPresets");
    EXPECT_EQ(ContentTypes::talvo3Presets().globPatterns(), QStringList{"*.talvoPresets"});
    const ContentType& drag = ContentTypes::internalFileDragType();
    EXPECT_EQ(drag.identifier(), "com.halvard.talvo.internal.file");
    EXPECT_EQ(drag.mimeName(), "application/x-com.halvard.talvo.internal.file");
    // The drag type stands for data passed inside the application, not for a file on disk, so it
    // has no extension.
    EXPECT_FALSE(drag.preferredFilenameExtension().has_value());
}

// The installed MIME package declares exactly the two file types the code
// names, and the desktop's MIME database accepts it.
TEST(ContentTypes, TheMimePackageDeclaresTheApplicationsFileTypes)
{
    QFile package(QStringLiteral(TALVO_MIME_PACKAGE));
    ASSERT_TRUE(package.open(QIODevice::ReadOnly));
    const QByteArray contents = package.readAll();
    // Keyed by MIME name, so the order of the types in the XML does not matter; the order of the
    // globs within one type does.
    QMap<QString, QStringList> declared;
    QXmlStreamReader reader(contents);
    QString current;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // A glob element sits inside its mime-type, so the last type opened is the one it belongs
        // to. A glob ahead of any type would land under an empty key and fail the comparison.
        if (reader.name() == QLatin1String("mime-type"))
            current = reader.attributes().value(QLatin1String("type")).toString();
        else if (reader.name() == QLatin1String("glob"))
            declared[current].append(reader.attributes().value(QLatin1String("pattern")).toString());
    }
    // atEnd() is also true after a parse error, so only this check tells a complete document from
    // one that broke off.
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    const QMap<QString, QStringList> expected{
        {ContentTypes::talvo3Presets().mimeName(), ContentTypes::talvo3Presets().globPatterns()},
        {ContentTypes::talvo4Backup().mimeName(), ContentTypes::talvo4Backup().globPatterns()}};
    EXPECT_EQ(declared, expected);

    QTemporaryDir folder;
    // The tool reads its sources from a "packages" folder inside the MIME folder it is given and
    // writes its results beside it.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("mime/packages")));
    ASSERT_TRUE(QFile::copy(package.fileName(), folder.filePath(QStringLiteral("mime/packages/com.halvard.Talvo.xml"))));
    QProcess update;
    // With the folder on the search path, any output is an error in the package.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), folder.path());
    update.setProcessEnvironment(environment);
    update.start(QStringLiteral("update-mime-database"), {folder.filePath(QStringLiteral("mime"))});
    // Also false when the program could not be started, for instance because it is not installed;
    // the limit is one minute.
    ASSERT_TRUE(update.waitForFinished(60000));
    EXPECT_EQ(update.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(update.readAllStandardError()).trimmed(), QString());
    QFile globs(folder.filePath(QStringLiteral("mime/globs2")));
    ASSERT_TRUE(globs.open(QIODevice::ReadOnly));
    const QString lines = QString::fromUtf8(globs.readAll());
    // Lines in globs2 read weight:type:pattern; looking for the last two parts leaves the weight
    // open.
    EXPECT_TRUE(lines.contains(QStringLiteral("application/x-com.halvard.talvo4.backup:*.talvo4backup")));
    // The tool writes patterns not marked case-sensitive in lower case, hence "talvopresets" here
    // and "talvoPresets" in the code.
    EXPECT_TRUE(lines.contains(QStringLiteral("application/x-com.halvard.talvo.presets:*.talvopresets")));
}
