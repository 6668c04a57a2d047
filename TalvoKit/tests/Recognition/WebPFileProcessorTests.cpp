#include "TalvoKit/Recognition/WebPFileProcessor.h"

#include "HVCore/System/TemporaryDirectoryManager.h"

#include "RecognitionTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace RecognitionTesting;

namespace {

// An animated WebP of `frames` frames of 32x24 pixels made with img2webp.
QString animatedWebP(const QTemporaryDir& folder, int frames)
{
    QStringList arguments{QStringLiteral("-loop"), QStringLiteral("0")};
    for (int index = 0; index < frames; ++index) {
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(index * 30 % 360, 255, 255));
        const QString path = folder.filePath(QStringLiteral("frame%1.png").arg(index));
        image.save(path);
        arguments << QStringLiteral("-d") << QStringLiteral("100") << QStringLiteral("-lossless") << path;
    }
    const QString output = folder.filePath(QStringLiteral("animated.webp"));
    arguments << QStringLiteral("-o") << output;
    return run(QStringLiteral("img2webp"), arguments) ? output : QString();
}

} // namespace

TEST(WebPFileProcessor, CommandLineAndNamePattern)
{
    EXPECT_EQ(WebPFileProcessor::demuxerArguments(QStringLiteral("/tmp/F"), QStringLiteral("/tmp/a.webp")),
              (QStringList{QStringLiteral("-folder"), QStringLiteral("/tmp/F"), QStringLiteral("/tmp/a.webp")}));
    EXPECT_EQ(WebPFileProcessor::nameFormat(0), QStringLiteral("dump_%04d.png"));
    EXPECT_EQ(WebPFileProcessor::nameFormat(9999), QStringLiteral("dump_%04d.png"));
    EXPECT_EQ(WebPFileProcessor::nameFormat(10000), QStringLiteral("dump_%05d.png"));
}

TEST(WebPFileProcessor, ExtractsEveryFrameUnderTheDumperNames)
{
    QTemporaryDir folder;
    const QString webp = animatedWebP(folder, 12);
    ASSERT_FALSE(webp.isEmpty());
    auto frames = await(WebPFileProcessor(QUrl::fromLocalFile(webp)).extractFrames());
    ASSERT_TRUE(frames.has_value());
    ASSERT_EQ(frames->imageURLs.size(), 12);
    EXPECT_EQ(frames->nameFormat, QStringLiteral("dump_%04d.png"));
    QStringList names;
    for (const auto& url : frames->imageURLs)
        names.append(QFileInfo(url.toLocalFile()).fileName());
    names.sort();
    EXPECT_EQ(names.first(), QStringLiteral("dump_0000.png"));
    EXPECT_EQ(names.last(), QStringLiteral("dump_0011.png"));
    const QImage first(frames->imageURLs.first().toLocalFile());
    EXPECT_EQ(first.size(), QSize(32, 24));

    const QString path = frames->folder->path();
    EXPECT_TRUE(QFileInfo(path).isDir());
    auto copy = frames->folder;
    frames.reset();
    EXPECT_TRUE(QFileInfo(path).isDir()) << "a remaining owner keeps the frames";
    copy.reset();
    EXPECT_FALSE(QFileInfo(path).exists()) << "the last owner removes the frames";
}

TEST(WebPFileProcessor, FailedExtractionRemovesItsFolder)
{
    QTemporaryDir folder;
    const QString junk = folder.filePath(QStringLiteral("junk.webp"));
    ASSERT_TRUE(writeFile(junk, QByteArrayLiteral("RIFF\x10\x00\x00\x00WEBPANIM junk")));
    const QDir temporary(TemporaryDirectoryManager::temporaryDirectoryPath());
    const auto before = temporary.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_FALSE(await(WebPFileProcessor(QUrl::fromLocalFile(junk)).extractFrames()).has_value());
    EXPECT_EQ(temporary.entryList(QDir::Dirs | QDir::NoDotAndDotDot), before);
}
