/*
 * Builds a scrolling list of radio items from the file's video tracks and keeps it in step with
 * the file's selected track, both ways. The tracks are copied once at construction, and a track's
 * index in that copy is its button's id, so clicks and refreshes translate through the same list.
 * A click writes to the file; a change in the file comes back through refreshSelection().
 */
#include "Talvo_4/QueueViews/FileView+VideoTracksView.h"

#include "TalvoKit/Media/VideoFile.h"

#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

FileViewVideoTracksView::FileViewVideoTracksView(VideoFile& file, QWidget* parent)
    : TrackSheet(file,
                 {Localized(QStringLiteral("Selected Video Track"), HVBundle::main()), QStringLiteral("film")},
                 QSize(600, 250), parent),
      m_file(&file), m_tracks(file.videoTracks())
{
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so the column fills the sheet and scrolls
    // vertically when there are many tracks.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(32, 16, 32, 16);
    column->setSpacing(12);
    m_buttons = new QButtonGroup(this);
    m_buttons->setExclusive(true);
    QFont bold = font();
    bold.setBold(true);
    QFont subheadline = font();
    subheadline.setPointSizeF(subheadline.pointSizeF() * 0.9);
    for (int index = 0; index < m_tracks.size(); ++index) {
        const VideoTrack& track = m_tracks.at(index);
        auto* item = new QWidget(content);
        auto* line = new QHBoxLayout(item);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* radio = new QRadioButton(item);
        radio->setAccessibleName(title(track, m_tracks));
        // The id is the index into m_tracks, which the click handler and refreshSelection() rely
        // on.
        m_buttons->addButton(radio, index);
        line->addWidget(radio, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(8);
        auto* first = new QHBoxLayout;
        first->setSpacing(6);
        auto* symbol = new QLabel(item);
        symbol->setPixmap(QPixmap::fromImage(HV::symbolImage(QStringLiteral("list.bullet"),
                                                             palette().color(QPalette::WindowText), 16,
                                                             devicePixelRatioF())));
        first->addWidget(symbol);
        auto* titleLabel = new QLabel(title(track, m_tracks), item);
        titleLabel->setObjectName(QStringLiteral("title"));
        // Plain text, because a label would otherwise guess the format and could read a name with
        // angle brackets as markup.
        titleLabel->setTextFormat(Qt::PlainText);
        titleLabel->setFont(bold);
        titleLabel->setBuddy(radio);
        first->addWidget(titleLabel);
        first->addStretch(1);
        texts->addLayout(first);
        auto* subtitleLabel = new QLabel(subtitle(track), item);
        subtitleLabel->setObjectName(QStringLiteral("subtitle"));
        subtitleLabel->setTextFormat(Qt::PlainText);
        subtitleLabel->setFont(subheadline);
        subtitleLabel->setForegroundRole(QPalette::PlaceholderText);
        texts->addWidget(subtitleLabel);
        line->addLayout(texts, 1);
        column->addWidget(item);
    }
    column->addStretch(1);
    scroll->setWidget(content);
    setBody(scroll);

    // idClicked comes from clicks and not from setChecked(), so refreshSelection() never writes
    // back to the file. The file may be gone while the sheet is still open, hence the check.
    connect(m_buttons, &QButtonGroup::idClicked, this, [this](int index) {
        if (m_file && index >= 0 && index < m_tracks.size())
            m_file->setSelectedVideoTrack(m_tracks.at(index));
    });
    m_observations << HV::Observable::observe(m_file.data(), &VideoFile::selectedVideoTrackChanged,
                                              &VideoFile::selectedVideoTrack,
                                              [this](VideoFile*, const VideoTrack&) { refreshSelection(); });
    refreshSelection();
    // Comes after setBody(), so that the size hint counts the list: a hint of 720 gives 720 x 280,
    // one of 450 gives 600 x 280.
    resize(std::max(600, sizeHint().width()), 280);
}

FileViewVideoTracksView::~FileViewVideoTracksView() = default;

QString FileViewVideoTracksView::title(const VideoTrack& track, const QList<VideoTrack>& tracks)
{
    const QStringList parts{TrackSheet::trackTitle(tracks, track.trackNumber()), track.humanReadableFormat()};
    return parts.join(QStringLiteral(" \u2013 "));
}

QString FileViewVideoTracksView::subtitle(const VideoTrack& track)
{
    // 25 gives "25", which becomes "25.0" below, while 23.976 stays as it is. Text with an
    // exponent ("1e+06") or "inf" and "nan" gets no ".0", which would garble it.
    QString rate = QString::number(track.framesPerSecond(), 'g', QLocale::FloatingPointShortest);
    if (!rate.contains(QLatin1Char('.')) && !rate.contains(QLatin1Char('e')) && !rate.contains(QLatin1Char('n')))
        rate += QStringLiteral(".0");
    return QStringLiteral("%1x%2, %3 fps (%4 frames)")
        .arg(track.resolution().width())
        .arg(track.resolution().height())
        .arg(rate)
        .arg(track.numberOfFrames());
}

QList<QRadioButton*> FileViewVideoTracksView::items() const
{
    QList<QRadioButton*> radios;
    // The constructor adds radio buttons and nothing else to the group, which makes the cast
    // valid.
    for (QAbstractButton* button : m_buttons->buttons())
        radios.append(static_cast<QRadioButton*>(button));
    return radios;
}

void FileViewVideoTracksView::refreshSelection()
{
    if (!m_file)
        return;
    // A selected track that is not in the copied list gives -1. No button has that id, so the
    // checked item then stays as it was.
    const qsizetype index = m_tracks.indexOf(m_file->selectedVideoTrack());
    if (QAbstractButton* button = m_buttons->button(int(index)))
        button->setChecked(true);
}
