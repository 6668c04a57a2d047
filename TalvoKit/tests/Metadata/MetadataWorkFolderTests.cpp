#include "MetadataTestSupport.h"

#include "TalvoKit/Metadata/MetadataManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace MetadataTesting;

namespace {

// Every entry of the folder, hidden ones included.
QStringList folderEntries(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

void writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

bool isLink(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

class MetadataWorkFolderTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir().mkpath(folder()));
        MetadataManager::setCustomExifToolPath(std::nullopt);
    }
    void TearDown() override
    {
        wait(MetadataManager::shared().shutDown());
        MetadataManager::setCustomExifToolPath(std::nullopt);
    }

    // The shared folder the files are written in; the victims lie beside it.
    QString folder() const { return m_root.filePath(QStringLiteral("shared")); }
    QString path(const QString& name) const { return QDir(folder()).filePath(name); }

    QString makeJPEG(const QString& name) const
    {
        ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=1", "-frames:v", "1", path(name)});
        return path(name);
    }

    static Metadata titled(const QString& filePath, const QString& title)
    {
        Metadata metadata(QUrl::fromLocalFile(filePath), {});
        metadata.insert(*MetadataValue::make(MetadataTagKey::title(), title));
        return metadata;
    }

    QTemporaryDir m_root;
};

} // namespace

// Someone who may write into the folder plants a link at the name ExifTool
// writes its work file under: the write goes on in a folder of the
// process's own, nothing is written where the link points, the file stays
// a file of its own with its new metadata, and the planted link is left as
// it was, whether it points at nothing or at a file.
TEST_F(MetadataWorkFolderTests, ALinkPlantedAtAWorkNameIsNeverFollowed)
{
    struct Case
    {
        const char* what;
        bool victimExists;
        bool copiesFromSource;
    };
    const Case cases[] = {
        {"write, link to nothing", false, false},
        {"write, link to a file", true, false},
        {"copy after a conversion, link to nothing", false, true},
    };
    const QString source = makeJPEG(QStringLiteral("source.jpg"));
    ASSERT_FALSE(wait(MetadataManager::shared().writeMetadata(titled(source, QStringLiteral("From the source")), {},
                                                              QUrl::fromLocalFile(source)))
                     .failure);
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const QString file = makeJPEG(QStringLiteral("a.jpg"));
        const QString victim = m_root.filePath(QStringLiteral("victim"));
        if (testCase.victimExists)
            writeFileBytes(victim, "the victim's own");
        const QString planted = file + QStringLiteral("_exiftool_tmp");
        ASSERT_TRUE(QFile::link(QStringLiteral("../victim"), planted));

        Outcome<void> outcome;
        if (testCase.copiesFromSource) {
            MetadataCopySource copySource;
            copySource.url = QUrl::fromLocalFile(source);
            outcome = wait(MetadataManager::shared().copyMetadata(copySource, QUrl::fromLocalFile(file),
                                                                  MetadataCopyPreset{}));
        } else {
            outcome = wait(MetadataManager::shared().writeMetadata(titled(file, QStringLiteral("Mine")), {},
                                                                   QUrl::fromLocalFile(file)));
        }
        EXPECT_FALSE(outcome.failure);
        EXPECT_FALSE(isLink(file));
        EXPECT_EQ(exifToolTags(file).value("Title"),
                  QVariant(testCase.copiesFromSource ? QStringLiteral("From the source") : QStringLiteral("Mine")));
        if (testCase.victimExists)
            EXPECT_EQ(fileBytes(victim).toStdString(), "the victim's own");
        else
            EXPECT_FALSE(QFileInfo::exists(victim));
        EXPECT_TRUE(isLink(planted));
        EXPECT_EQ(folderEntries(folder()).join(u' ').toStdString(), "a.jpg a.jpg_exiftool_tmp source.jpg");
        QFile::remove(file);
        QFile::remove(planted);
        QFile::remove(victim);
    }
}

// An ExifTool killed while it writes leaves its work file half-written: it
// goes with the work folder, a fresh ExifTool writes the file once more, and
// nothing is left beside the file. Killed again, the write fails and the
// file is as it was.
TEST_F(MetadataWorkFolderTests, AWriteWhoseExifToolIsKilledLeavesNoWorkFileAndRunsOnceMore)
{
    // A stand-in that writes its work file beside the file it rewrites, as
    // ExifTool does, and is killed half-way as long as the kill file holds
    // a number above 0 (each kill takes one off).
    const QString kills = m_root.filePath(QStringLiteral("kills"));
    const QString program = m_root.filePath(QStringLiteral("stand-in-exiftool"));
    writeFileBytes(program, "#!/bin/sh\n"
                            "[ \"$1\" = -stay_open ] || exit 64\n"
                            "prev=; target=\n"
                            "while IFS= read -r line; do\n"
                            "  case \"$line\" in\n"
                            "    -execute*)\n"
                            "      number=${line#-execute}\n"
                            "      if [ -n \"$target\" ]; then\n"
                            "        printf 'half' > \"${target}_exiftool_tmp\"\n"
                            "        left=$(cat '" + QFile::encodeName(kills) + "')\n"
                            "        if [ \"$left\" -gt 0 ]; then echo $((left-1)) > '" + QFile::encodeName(kills)
                                + "'; kill -KILL $$; fi\n"
                            "        cat \"$target\" > \"${target}_exiftool_tmp\"; printf 'written' >> \"${target}_exiftool_tmp\"\n"
                            "        mv \"${target}_exiftool_tmp\" \"$target\"\n"
                            "      fi\n"
                            "      echo \"{status$number 0}\"; echo \"{ready$number}\"; echo \"{ready$number}\" >&2\n"
                            "      target= ;;\n"
                            "    *) [ \"$prev\" = -overwrite_original ] && target=$line ;;\n"
                            "  esac\n"
                            "  prev=$line\n"
                            "done\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    MetadataManager::setCustomExifToolPath(program);

    struct Case
    {
        const char* what;
        QByteArray killsBefore;
        bool written;
    };
    const Case cases[] = {
        {"killed once", "1", true},
        {"killed twice", "2", false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        writeFileBytes(kills, testCase.killsBefore);
        const QString file = path(QStringLiteral("p006.jpg"));
        writeFileBytes(file, "picture ");
        const Outcome<void> outcome = wait(MetadataManager::shared().writeMetadata(
            titled(file, QStringLiteral("Title")), {}, QUrl::fromLocalFile(file)));
        EXPECT_EQ(!outcome.failure, testCase.written);
        EXPECT_EQ(fileBytes(file).toStdString(), testCase.written ? "picture written" : "picture ");
        EXPECT_EQ(fileBytes(kills).trimmed().toStdString(), "0");
        EXPECT_EQ(folderEntries(folder()).join(u' ').toStdString(), "p006.jpg");
        QFile::remove(file);
    }
}
