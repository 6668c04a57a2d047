#pragma once

#include "QueueViewTestSupport.h"

#include "Talvo_4/QueueViews/TrackList.h"
#include "Talvo_4/QueueViews/TrackPropertyRow.h"
#include "Talvo_4/Shared/HeaderView.h"

#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Presets/VideoPreset.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTextStream>

// Fixtures of the track sheets' tests: clips with several audio, video or
// subtitle streams, subtitle and audio files, made at test time.
namespace TrackSheetTesting {

using namespace QueueViewTesting;

inline QStringList lavfi(const QString& source)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source};
}

// A subtitle file of two cues, in UTF-8 or, with `latin1`, with bytes only
// windows-1252 reads ("Café" with é as 0xE9).
inline QString makeSubtitles(const QString& path, bool latin1 = false)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray cafe = latin1 ? QByteArray("Caf\xE9") : QByteArray("Caf\xC3\xA9");
    file.write("1\n00:00:00,000 --> 00:00:01,000\nHello\n\n2\n00:00:01,000 --> 00:00:02,000\n" + cafe + "\n\n");
    return path;
}

class TrackSheetTest : public QueueViewTest
{
protected:
    QString path(const QString& name) const { return m_folder.filePath(name); }

    std::shared_ptr<VideoFile> video(const QString& fileName, const QStringList& arguments)
    {
        const QString made = path(fileName);
        EXPECT_TRUE(TalvoTestSupport::runFFmpeg(arguments + QStringList{made}));
        return std::dynamic_pointer_cast<VideoFile>(recognise(made));
    }

    // A stereo and a mono AAC stream beside the picture.
    std::shared_ptr<VideoFile> twoAudioTracks()
    {
        return video(QStringLiteral("two-audio.mp4"),
                     lavfi(QStringLiteral("testsrc=d=2")) + lavfi(QStringLiteral("sine=f=440:d=2:sample_rate=48000"))
                         + lavfi(QStringLiteral("sine=f=880:d=2:sample_rate=48000"))
                         + QStringList{QStringLiteral("-map"), QStringLiteral("0"), QStringLiteral("-map"),
                                       QStringLiteral("1"), QStringLiteral("-map"), QStringLiteral("2"),
                                       QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                                       QStringLiteral("ultrafast"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                                       QStringLiteral("-b:a"), QStringLiteral("128k"), QStringLiteral("-ac:a:0"),
                                       QStringLiteral("2")});
    }

    // An embedded subtitle stream of the subtitle fixture.
    std::shared_ptr<VideoFile> embeddedSubtitles()
    {
        const QString subtitles = makeSubtitles(path(QStringLiteral("embedded.srt")));
        return video(QStringLiteral("subtitled.mkv"),
                     lavfi(QStringLiteral("testsrc=d=2"))
                         + QStringList{QStringLiteral("-i"), subtitles, QStringLiteral("-map"), QStringLiteral("0"),
                                       QStringLiteral("-map"), QStringLiteral("1"), QStringLiteral("-c:v"),
                                       QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                                       QStringLiteral("-c:s"), QStringLiteral("srt")});
    }

    // 1920 × 1080 and 640 × 480 streams, 25 frames a second for 2 seconds.
    std::shared_ptr<VideoFile> twoVideoTracks()
    {
        return video(QStringLiteral("two-video.mkv"),
                     lavfi(QStringLiteral("testsrc=d=2:s=1920x1080:r=25"))
                         + lavfi(QStringLiteral("testsrc=d=2:s=640x480:r=25"))
                         + QStringList{QStringLiteral("-map"), QStringLiteral("0"), QStringLiteral("-map"),
                                       QStringLiteral("1"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                                       QStringLiteral("-preset"), QStringLiteral("ultrafast")});
    }

    // An AAC audio file.
    QString audioFile(const QString& name)
    {
        const QString made = path(name);
        EXPECT_TRUE(TalvoTestSupport::runFFmpeg(lavfi(QStringLiteral("sine=f=660:d=1:sample_rate=44100"))
                                                + QStringList{QStringLiteral("-c:a"), QStringLiteral("aac"), made}));
        return made;
    }

    // A group of the file under the registry's default preset of a kind.
    std::shared_ptr<ConversionGroup> groupUnder(const QString& name, const std::shared_ptr<MediaFile>& file,
                                                MediaFile::FileType presetKind)
    {
        auto made = group(name, {file});
        made->setPreset(PresetRegistry::shared().defaultPreset(presetKind));
        return made;
    }
};

// The text of a row's labels of that object name.
inline QString labelText(const QWidget* row, const char* name)
{
    const QLabel* label = row ? row->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
    return label ? label->text() : QString();
}

// Clicks a check box on its box (a click beside its title misses it).
inline void toggleBox(QAbstractButton* box)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

// Chooses the file in an open importer.
inline void choose(QFileDialog* importer, const QString& path)
{
    ASSERT_NE(importer, nullptr);
    importer->selectFile(path);
    // A shown chooser whose name field has the focus keeps the field as it
    // is through selectFile(): the path is typed there too.
    if (auto* field = importer->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        field->setText(path);
    static_cast<QDialog*>(importer)->accept();
}

} // namespace TrackSheetTesting
