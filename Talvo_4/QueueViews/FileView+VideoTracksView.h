#pragma once

#include "Talvo_4/QueueViews/ViewObservations.h"
#include "Talvo_4/Shared/TrackSheet.h"

#include "TalvoKit/Media/VideoTrack.h"

#include <QList>
#include <QPointer>

class QButtonGroup;
class QRadioButton;
class VideoFile;

// The sheet of a video file's video streams, one radio item each in probe
// order, where the stream to convert is chosen: the choice goes into the
// file's selected video track at once.
class FileViewVideoTracksView final : public TrackSheet
{
    Q_OBJECT

public:
    FileViewVideoTracksView(VideoFile& file, QWidget* parent);
    ~FileViewVideoTracksView() override;

    // "Track #1 – H.264": the track's name among the file's video tracks and
    // the codec's name, joined by an en dash.
    static QString title(const VideoTrack& track, const QList<VideoTrack>& tracks);
    // "1920x1080, 25.0 fps (50 frames)": the frame rate as the shortest text
    // that reads back to it, always with a fractional part.
    static QString subtitle(const VideoTrack& track);

    QList<QRadioButton*> items() const;

private:
    void refreshSelection();

    QPointer<VideoFile> m_file;
    QList<VideoTrack> m_tracks;
    QButtonGroup* m_buttons = nullptr;
    ViewObservations m_observations;
};
