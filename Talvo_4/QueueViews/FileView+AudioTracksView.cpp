/*
 * Shows the audio inputs of one video file as rows and writes each edit straight back. Reordering,
 * removing and importing change a copy of the source list and hand it to setAudioSources; the
 * observer set up in the constructor then calls rebuild, which returns early if the list already
 * shows that order. Edits inside a row take another path, through TrackAccess, to the source track
 * or side file behind it. Switching a track on or off also passes through trackToggled, which
 * corrects the other tracks when the preset is not a video preset.
 */
#include "Talvo_4/QueueViews/FileView+AudioTracksView.h"

#include "Talvo_4/FileIntake/OpenFilesButton.h"
#include "Talvo_4/QueueViews/TrackList.h"
#include "Talvo_4/QueueViews/TrackPropertyRow.h"

#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Presets/VideoPreset.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"

#include "HVCoreUI/Bindings/ControlBindings.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Text/FileNameDisplay.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

QString text(const QString& key)
{
    return Localized(key, HVBundle::main());
}

// What the rows edit of an input's stream: a copy goes back into the source
// track (which signals), or into the external file's plain member (which
// does not: `edited` then redraws the row).
struct TrackAccess final
{
    std::function<AudioTrack()> get;
    std::function<void(const AudioTrack&)> set;
};

TrackPropertyRow::Bindings bindingsOf(const TrackAccess& access)
{
    // Reads the current track, applies one change and writes the whole track back, so a new title
    // does not undo a language set earlier in the same row. It holds `access` by value because the
    // bindings outlive this call.
    auto edit = [access](auto change) {
        AudioTrack track = access.get();
        change(track);
        access.set(track);
    };
    TrackPropertyRow::Bindings bindings{
        HV::Binding<std::optional<QString>>([access] { return access.get().trackName(); },
                                            [edit](const std::optional<QString>& name) {
                                                edit([&](AudioTrack& track) { track.setTrackName(name); });
                                            }),
        HV::Binding<std::optional<Language>>([access] { return access.get().language(); },
                                             [edit](const std::optional<Language>& language) {
                                                 edit([&](AudioTrack& track) { track.setLanguage(language); });
                                             }),
        {}};
    bindings.dispositions = [access, edit] {
        QList<DispositionsEditor::Toggle> toggles;
        for (const AudioTrack::Disposition disposition : AudioTrack::allDispositions()) {
            const HV::Binding<QSet<AudioTrack::Disposition>> set(
                [access] { return access.get().dispositions(); },
                [edit](const QSet<AudioTrack::Disposition>& dispositions) {
                    edit([&](AudioTrack& track) { track.setDispositions(dispositions); });
                });
            // The binding under each toggle carries the full set, so switching one disposition
            // still ends in a single setDispositions call with the others included.
            toggles.append({AudioTrack::label(disposition), HV::Bindings::boolean(set, disposition)});
        }
        return toggles;
    };
    return bindings;
}

// The title line (symbol, bold title, the stream's description) over the
// property row.
QWidget* commonView(const QString& title, const QString& icon, const AudioTrack& track, TrackPropertyRow* properties)
{
    const TrackSheet::RowContent content = TrackSheet::rowContent();
    QWidget* view = content.widget;
    QHBoxLayout* first = content.firstLine;
    TrackSheet::addTitle(first, icon, title);
    auto* subtitleLabel = new QLabel(FileViewAudioTracksView::subtitle(track), view);
    subtitleLabel->setObjectName(QStringLiteral("subtitle"));
    subtitleLabel->setTextFormat(Qt::PlainText);
    subtitleLabel->setForegroundRole(QPalette::PlaceholderText);
    // An explicit minimum overrides the label's own size hint, so a long description can be
    // squeezed instead of forcing the sheet wider.
    subtitleLabel->setMinimumWidth(1);
    first->addWidget(subtitleLabel);
    first->addStretch(1);
    properties->setParent(view);
    content.lines->addWidget(properties);
    return view;
}

} // namespace

FileViewAudioTracksView::FileViewAudioTracksView(VideoFile& file, QWidget* parent)
    : TrackSheet(file, {text(QStringLiteral("Audio Tracks")), QStringLiteral("speaker.wave.2")}, QSize(640, 320), parent),
      m_file(&file)
{
    m_list = new TrackList([this](int from, int to) {
        if (!m_file || from == to)
            return;
        QList<AudioFile::AudioSource> sources = m_file->audioSources();
        if (from < 0 || from >= sources.size() || to < 0 || to >= sources.size())
            return;
        // Moving index 0 to 2 in A, B, C gives B, C, A: `to` is the position after the move.
        sources.move(from, to);
        // Has to be stored before setAudioSources, whose signal runs rebuild. With m_shown already
        // equal to the new order, rebuild leaves the dragged rows in place instead of making them
        // again.
        m_shown = sources; // the list shows this order already
        m_file->setAudioSources(sources);
    });
    setBody(m_list);
    // Decided once, when the sheet is made; trackToggled asks for the preset again at each switch.
    if (isUnderVideoPreset(file)) {
        m_addButton = new QPushButton(HV::symbolIcon(QStringLiteral("plus")),
                                      text(QStringLiteral("Add Audio From External File...")));
        connect(m_addButton, &QPushButton::clicked, this, &FileViewAudioTracksView::showImporter);
        addToolbarItem(m_addButton);
    }
    m_observations << HV::Observable::observe(m_file.data(), &AudioFile::audioSourcesChanged, &AudioFile::audioSources,
                                              [this](AudioFile*, const QList<AudioFile::AudioSource>&) { rebuild(); });
    rebuild();
    // Comes after rebuild so that the size hint can take the rows into account; 640 by 320 is the
    // lower bound.
    resize(std::max(640, sizeHint().width()), std::max(320, sizeHint().height()));
}

FileViewAudioTracksView::~FileViewAudioTracksView() = default;

QString FileViewAudioTracksView::subtitle(const AudioTrack& track)
{
    // The count takes its plural form; a bit rate the probe did not give is
    // left out rather than shown as 0.
    QString text = track.humanReadableFormat() + QStringLiteral(" - ")
                   + Localized(QStringLiteral("%i channels"), QVariantList{track.numberOfChannels()}, HVBundle::main())
                   + QStringLiteral(", ") + QString::number(track.frequency()) + QStringLiteral(" Hz");
    if (track.bitrate() > 0)
        text += QStringLiteral(", ") + QString::number(track.bitrate()) + QStringLiteral(" kbit/s");
    return text;
}

// False as well for a file without a group, in another kind of group, or in a group without a
// preset.
bool FileViewAudioTracksView::isUnderVideoPreset(const MediaFile& file)
{
    auto* group = qobject_cast<ConversionGroup*>(file.group());
    return group && dynamic_cast<VideoPreset*>(group->preset()) != nullptr;
}

bool FileViewAudioTracksView::attachExternalAudio(VideoFile& file, const AudioFile& audio, const QUrl& url)
{
    // Only the first enabled source is used, even if the audio file has several. On false the
    // video file is unchanged. On success the new source goes to the end of the list, and no check
    // is made for an earlier entry with the same URL.
    const QList<AudioFile::AudioSource> enabled = audio.enabledAudioSources();
    if (enabled.isEmpty() || !enabled.first().isTrack())
        return false;
    QList<AudioFile::AudioSource> sources = file.audioSources();
    sources.append(AudioFile::AudioSource::file(
        std::make_shared<AudioSideFile>(enabled.first().sourceTrack()->track(), audio.duration(), url)));
    file.setAudioSources(sources);
    return true;
}

void FileViewAudioTracksView::rebuild()
{
    if (!m_file)
        return;
    const QList<AudioFile::AudioSource>& sources = m_file->audioSources();
    // A move made in the list is shown already.
    if (sources == m_shown && m_list->count() == sources.size())
        return;
    // Past this point all rows are made anew, in source order; none is reused.
    m_shown = sources;
    QList<QWidget*> rows;
    for (const AudioFile::AudioSource& source : sources)
        rows.append(makeRow(source));
    m_list->setRows(rows);
}

QWidget* FileViewAudioTracksView::makeRow(const AudioFile::AudioSource& source)
{
    if (source.isTrack()) {
        const std::shared_ptr<AudioFile::AudioSource::Track> track = source.sourceTrack();
        // The closures live as long as the row's widgets, so they hold the track weakly and do not
        // keep a removed one alive. Once it is gone, reads give an empty AudioTrack and writes do
        // nothing.
        std::weak_ptr<AudioFile::AudioSource::Track> weak = track;
        const TrackAccess access{[weak] {
                                     const auto held = weak.lock();
                                     return held ? held->track() : AudioTrack(AudioTrack::Values{});
                                 },
                                 [weak](const AudioTrack& edited) {
                                     if (const auto held = weak.lock())
                                         held->setTrack(edited);
                                 }};
        auto* properties = new TrackPropertyRow(bindingsOf(access));
        QWidget* content = commonView(
            TrackSheet::trackTitle(m_file ? m_file->audioTracks() : QList<AudioTrack>(), track->track().trackNumber()),
            QStringLiteral("list.bullet"), track->track(), properties);
        auto* toggle = new QCheckBox;
        toggle->setObjectName(QStringLiteral("trackToggle"));
        toggle->setAccessibleName(text(QStringLiteral("Enabled")));
        QPointer<FileViewAudioTracksView> sheet(this);
        // The box also refreshes on isEnabledChanged, because trackToggled can switch tracks whose
        // own box was not clicked.
        HV::bind(toggle, HV::Binding<bool>([weak] {
                             const auto held = weak.lock();
                             return held && held->isEnabled();
                         },
                                           [weak, sheet](const bool& on) {
                                               const auto held = weak.lock();
                                               if (!held || !sheet)
                                                   return;
                                               // The new state must be in place before
                                               // trackToggled, which counts the enabled sources and
                                               // expects this change among them.
                                               held->setEnabled(on);
                                               sheet->trackToggled(*held, on);
                                           }))
            ->refreshOn(track.get(), &SourceTrackBase::isEnabledChanged);
        connect(track.get(), &SourceTrackBase::trackChanged, properties, &TrackPropertyRow::refresh);
        return row(content, toggle);
    }

    const std::shared_ptr<AudioSideFile> sideFile = source.sourceFile();
    QPointer<AudioSideFile> guarded(sideFile.get());
    // The setter needs the row, but the row takes its bindings in its constructor. This shared
    // slot is captured empty and filled once the row exists; the QPointer in it turns null when
    // the row is deleted.
    auto shownRow = std::make_shared<QPointer<TrackPropertyRow>>();
    const TrackAccess access{[guarded] { return guarded ? guarded->audioTrack : AudioTrack(AudioTrack::Values{}); },
                             [guarded, shownRow](const AudioTrack& edited) {
                                 if (!guarded)
                                     return;
                                 guarded->audioTrack = edited;
                                 // The side file does not signal: the row
                                 // shows the edit itself.
                                 if (*shownRow)
                                     (*shownRow)->refresh();
                             }};
    auto* properties = new TrackPropertyRow(bindingsOf(access));
    *shownRow = properties;
    QWidget* content = commonView(
        Localized(QStringLiteral("File '%@'"), QVariantList{HV::isolatedFileName(sideFile->url().fileName())}, HVBundle::main()),
        QStringLiteral("document"), sideFile->audioTrack, properties);
    QPointer<VideoFile> file = m_file;
    QWidget* remove = deleteButton([file, source] {
        if (!file)
            return;
        QList<AudioFile::AudioSource> sources = file->audioSources();
        // Looked up at the click, since a drag reorders the sources without making the rows again:
        // a row made at index 2 may stand at 0 by now. A source that has already left the list is
        // ignored.
        const qsizetype index = sources.indexOf(source);
        if (index < 0)
            return;
        sources.removeAt(index);
        file->setAudioSources(sources);
    });
    return row(content, remove);
}

// Expects the switch to have been made already. Under a video preset it returns at once, so
// several embedded tracks can be on together.
void FileViewAudioTracksView::trackToggled(AudioFile::AudioSource::Track& toggled, bool isOn)
{
    if (!m_file || isUnderVideoPreset(*m_file))
        return;
    auto* group = qobject_cast<ConversionGroup*>(m_file->group());
    if (!group || !group->preset())
        return;
    const QList<AudioFile::AudioSource> enabled = m_file->enabledAudioSources();
    // With track 1 on, switching track 2 on makes two enabled sources, and the loop switches track
    // 1 off. Tracks are compared by address, so another track with equal properties is still
    // switched off.
    if (isOn && enabled.size() >= 2) {
        // One embedded track stays on; external files are left as they are.
        for (const AudioFile::AudioSource& source : enabled) {
            if (source.isTrack() && source.sourceTrack().get() != &toggled)
                source.sourceTrack()->setEnabled(false);
        }
    } else if (!isOn && enabled.isEmpty()) {
        // Nothing is enabled any more, so the first source comes back on if it is an embedded
        // track. Switching off track 2 as the last one enables track 1; switching off track 1
        // itself turns it straight on again.
        const QList<AudioFile::AudioSource>& sources = m_file->audioSources();
        if (!sources.isEmpty() && sources.first().isTrack())
            sources.first().sourceTrack()->setEnabled(true);
    }
}

void FileViewAudioTracksView::showImporter()
{
    // One dialog at a time. Closing deletes it, which empties m_importer and allows the next one.
    if (m_importer)
        return;
    auto* importer = new QFileDialog(this);
    importer->setAttribute(Qt::WA_DeleteOnClose);
    importer->setFileMode(QFileDialog::ExistingFile);
    importer->setAcceptMode(QFileDialog::AcceptOpen);
    importer->setDirectory(OpenFilesButton::startFolder());
    connect(importer, &QFileDialog::fileSelected, this,
            [this](const QString& path) { importAudio(this, m_file, QUrl::fromLocalFile(path)); });
    m_importer = importer;
    importer->open();
}

// Static, with its arguments by value, because the sheet or the file may be gone when the
// coroutine resumes; the copies live in its frame. If just the sheet has gone, the audio is still
// attached to the file.
QCoro::Task<> FileViewAudioTracksView::importAudio(QPointer<FileViewAudioTracksView> sheet, QPointer<VideoFile> file,
                                                   QUrl url)
{
    try {
        // Only a plain audio file qualifies: a video file is refused.
        auto recognising = MediaFileFactory::mediaFile<AudioFile>(false, url);
        const std::unique_ptr<AudioFile> audio = co_await recognising;
        // A refusal by attachExternalAudio beeps, while an exception goes to the sheet's error
        // manager. Both end, like a success, in importFinished as long as the sheet exists.
        if (file && !attachExternalAudio(*file, *audio, url))
            QApplication::beep();
    } catch (...) {
        if (sheet)
            sheet->errorManager().registerError(std::current_exception());
    }
    if (sheet)
        Q_EMIT sheet->importFinished();
}
