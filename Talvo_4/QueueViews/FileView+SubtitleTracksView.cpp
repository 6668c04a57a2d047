/*
 * Lists a video's subtitle sources, one row each, and writes edits back to the video or to the
 * source itself. Reordering, adding and deleting take a copy of the video's list, change it and
 * set it whole; the video's change signal then leads to rebuild(), which makes new rows unless
 * m_shown says the list already looks that way. Edits inside a row go through bindings straight to
 * the embedded track or external file and leave the list alone. Importing is a coroutine that may
 * outlast the sheet, so it holds the sheet and the video by separate guarded pointers.
 */
#include "Talvo_4/QueueViews/FileView+SubtitleTracksView.h"

#include "Talvo_4/FileIntake/OpenFilesButton.h"
#include "Talvo_4/QueueViews/FileView+SubtitleOptionsView.h"
#include "Talvo_4/QueueViews/TrackList.h"
#include "Talvo_4/QueueViews/TrackPropertyRow.h"
#include "Talvo_4/Shared/ContentTypes.h"

#include "TalvoKit/Media/VideoFile.h"

#include "HVCoreUI/Bindings/ControlBindings.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Text/FileNameDisplay.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

QString text(const QString& key)
{
    return Localized(key, HVBundle::main());
}

using Disposition = SubtitleTrack::Disposition;

// Each toggle is a yes-or-no view of one member of the same set, so the boxes share a single
// stored value.
QList<DispositionsEditor::Toggle> dispositionToggles(const HV::Binding<QSet<Disposition>>& dispositions)
{
    QList<DispositionsEditor::Toggle> toggles;
    // The three the output can carry, in their order.
    for (const Disposition disposition :
         {Disposition::defaultTrack, Disposition::hearingImpaired, Disposition::closedCaptions})
        toggles.append({SubtitleTrack::label(disposition), HV::Bindings::boolean(dispositions, disposition)});
    return toggles;
}

// An embedded track's properties: every edit stores an edited copy.
TrackPropertyRow::Bindings trackBindings(const std::shared_ptr<SubtitleSource::Track>& source)
{
    // The closures below hold the track weakly, so a row does not keep alive a track that has been
    // dropped; reads then give no value and edits do nothing.
    std::weak_ptr<SubtitleSource::Track> weak = source;
    auto get = [weak] {
        const auto held = weak.lock();
        return held ? std::optional<SubtitleTrack>(held->track()) : std::nullopt;
    };
    // Reads the current track, applies one change and stores the result, so the other properties
    // keep their latest values. The change is called before this returns, which is why the setters
    // below may capture their arguments by reference.
    auto edit = [weak](const std::function<void(SubtitleTrack&)>& change) {
        if (const auto held = weak.lock()) {
            SubtitleTrack track = held->track();
            change(track);
            held->setTrack(track);
        }
    };
    return {HV::Binding<std::optional<QString>>(
                [get] {
                    const auto track = get();
                    return track ? track->trackName() : std::nullopt;
                },
                [edit](const std::optional<QString>& name) { edit([&](SubtitleTrack& track) { track.setTrackName(name); }); }),
            HV::Binding<std::optional<Language>>(
                [get] {
                    const auto track = get();
                    return track ? track->language() : std::nullopt;
                },
                [edit](const std::optional<Language>& language) {
                    edit([&](SubtitleTrack& track) { track.setLanguage(language); });
                }),
            [get, edit] {
                return dispositionToggles(HV::Binding<QSet<Disposition>>(
                    [get] {
                        const auto track = get();
                        return track ? track->dispositions() : QSet<Disposition>();
                    },
                    [edit](const QSet<Disposition>& dispositions) {
                        edit([&](SubtitleTrack& track) { track.setDispositions(dispositions); });
                    }));
            }};
}

// An external file's properties, through its own setters.
TrackPropertyRow::Bindings fileBindings(SubtitleSideFile& file)
{
    SubtitleSideFile* object = &file;
    return {HV::Binding<std::optional<QString>>::property(object, &SubtitleSideFile::trackName,
                                                          &SubtitleSideFile::setTrackName),
            HV::Binding<std::optional<Language>>::property(object, &SourceFile::language, &SourceFile::setLanguage),
            [object] {
                return dispositionToggles(HV::Binding<QSet<Disposition>>::property(
                    object, &SubtitleSideFile::dispositions, &SubtitleSideFile::setDispositions));
            }};
}

} // namespace

FileViewSubtitleTracksView::FileViewSubtitleTracksView(VideoFile& file, QWidget* parent)
    : TrackSheet(file, {text(QStringLiteral("Subtitles")), QStringLiteral("captions.bubble.fill")}, QSize(640, 320),
                 parent),
      m_file(&file)
{
    // Called with the old and new position of a moved row. Indices are checked against the video's
    // present list, as it may differ from the rows on screen. Moving 0 to 2 turns A, B, C into B,
    // C, A.
    m_list = new TrackList([this](int from, int to) {
        if (!m_file || from == to)
            return;
        QList<SubtitleSource> sources = m_file->subtitles();
        if (from < 0 || from >= sources.size() || to < 0 || to >= sources.size())
            return;
        sources.move(from, to);
        // Must precede setSubtitles(), whose change signal runs rebuild(): with m_shown already
        // equal, that returns early and the moved row's widgets are kept rather than replaced.
        m_shown = sources; // the list shows this order already
        m_file->setSubtitles(sources);
    });
    setBody(m_list);

    m_optionsMenu = new QToolButton;
    m_optionsMenu->setIcon(HV::symbolIcon(QStringLiteral("gear")));
    m_optionsMenu->setAccessibleName(text(QStringLiteral("Options")));
    m_optionsMenu->setToolTip(text(QStringLiteral("Options")));
    m_optionsMenu->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(m_optionsMenu);
    menu->addAction(text(QStringLiteral("Enable All")), this, [this] { enableAll(true); });
    menu->addAction(text(QStringLiteral("Disable All")), this, [this] { enableAll(false); });
    m_optionsMenu->setMenu(menu);
    addToolbarItem(m_optionsMenu);
    m_addButton = new QPushButton(HV::symbolIcon(QStringLiteral("plus")), text(QStringLiteral("Add Subtitle File...")));
    connect(m_addButton, &QPushButton::clicked, this, &FileViewSubtitleTracksView::showImporter);
    addToolbarItem(m_addButton);

    m_observations << HV::Observable::observe(m_file.data(), &VideoFile::subtitlesChanged, &VideoFile::subtitles,
                                              [this](VideoFile*, const QList<SubtitleSource>&) { rebuild(); });
    rebuild();
    // Done after the first rebuild(), so the size hint takes in the rows; 640 by 320 is the least.
    resize(std::max(640, sizeHint().width()), std::max(320, sizeHint().height()));
}

FileViewSubtitleTracksView::~FileViewSubtitleTracksView() = default;

QFileDialog* FileViewSubtitleTracksView::makeImporter(QWidget* presenter)
{
    QStringList patterns;
    for (const ContentType& type : ContentTypes::subtitles())
        patterns.append(type.globPatterns());
    // Several content types may name the same pattern, and the filter should list it once.
    patterns.removeDuplicates();
    // Made in its start folder, so that it never lists the working folder.
    auto* importer = new QFileDialog(presenter, QString(), OpenFilesButton::startFolder());
    importer->setAttribute(Qt::WA_DeleteOnClose);
    importer->setFileMode(QFileDialog::ExistingFile);
    importer->setAcceptMode(QFileDialog::AcceptOpen);
    // Qt reads the patterns from the parentheses, separated by spaces, as in "Subtitles (*.srt
    // *.vtt)".
    importer->setNameFilter(text(QStringLiteral("Subtitles")) + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
                            + QLatin1Char(')'));
    return importer;
}

// Gives true only when a subtitle was added. Errors from reading are not caught here but pass to
// the awaiting caller.
QCoro::Task<bool> FileViewSubtitleTracksView::importSubtitleFile(QPointer<VideoFile> file, QUrl url)
{
    auto reading = SubtitleSideFile::file(url);
    const std::shared_ptr<SubtitleSideFile> subtitle = co_await reading;
    // No encoding settled (the question was declined): nothing to add.
    if (!subtitle || !file)
        co_return false;
    // The list is fetched after the wait, so changes made to it while the file was being read are
    // kept.
    QList<SubtitleSource> subtitles = file->subtitles();
    subtitles.append(SubtitleSource::file(subtitle));
    file->setSubtitles(subtitles);
    co_return true;
}

// Only embedded tracks have an enabled state here; external files are passed over, since their
// rows offer deletion instead. The checkboxes follow through isEnabledChanged, with no rebuild.
void FileViewSubtitleTracksView::enableAll(bool enabled)
{
    if (!m_file)
        return;
    for (const SubtitleSource& source : m_file->subtitles()) {
        if (source.isTrack())
            source.sourceTrack()->setEnabled(enabled);
    }
}

void FileViewSubtitleTracksView::rebuild()
{
    if (!m_file)
        return;
    const QList<SubtitleSource>& sources = m_file->subtitles();
    // Replacing rows would discard the widgets in use, so an unchanged list is left alone. The
    // count is compared too, in case the widget does not hold a row for each source that m_shown
    // names.
    if (sources == m_shown && m_list->count() == sources.size())
        return;
    m_shown = sources;
    QList<QWidget*> rows;
    for (const SubtitleSource& source : sources)
        rows.append(makeRow(source));
    m_list->setRows(rows);
}

// Builds one of two kinds of row: an embedded track ends in a checkbox, an external file has an
// options button and ends in a delete button. Both carry the same property editor, fed by
// different bindings.
QWidget* FileViewSubtitleTracksView::makeRow(const SubtitleSource& source)
{
    const RowContent parts = rowContent();
    QWidget* content = parts.widget;
    QVBoxLayout* lines = parts.lines;
    QHBoxLayout* first = parts.firstLine;

    if (source.isTrack()) {
        const std::shared_ptr<SubtitleSource::Track> track = source.sourceTrack();
        addTitle(first, QStringLiteral("list.bullet"),
                 TrackSheet::trackTitle(m_file ? m_file->subtitleTracks() : QList<SubtitleTrack>(),
                                        track->track().trackNumber()));
        first->addStretch(1);
        auto* properties = new TrackPropertyRow(trackBindings(track), content);
        // The editor is the receiver, so the connection ends with either object and a replaced row
        // gets no more refreshes.
        connect(track.get(), &SourceTrackBase::trackChanged, properties, &TrackPropertyRow::refresh);
        lines->addWidget(properties);
        auto* toggle = new QCheckBox;
        toggle->setObjectName(QStringLiteral("trackToggle"));
        toggle->setAccessibleName(text(QStringLiteral("Enabled")));
        // Works both ways: a click sets the track, and a change from elsewhere, such as
        // enableAll(), updates the box.
        HV::bind(toggle, HV::Binding<bool>::property(static_cast<SourceTrackBase*>(track.get()),
                                                     &SourceTrackBase::isEnabled, &SourceTrackBase::setEnabled))
            ->refreshOn(track.get(), &SourceTrackBase::isEnabledChanged);
        return row(content, toggle);
    }

    const std::shared_ptr<SubtitleSideFile> sideFile = source.sourceFile();
    addTitle(first, QStringLiteral("document"),
             Localized(QStringLiteral("File '%@'"), QVariantList{HV::isolatedFileName(sideFile->url().fileName())}, HVBundle::main()));
    first->addStretch(1);
    auto* options = new QToolButton(content);
    options->setObjectName(QStringLiteral("optionsButton"));
    options->setAutoRaise(true);
    options->setIcon(HV::symbolIcon(QStringLiteral("gear")));
    options->setAccessibleName(text(QStringLiteral("Options")));
    options->setToolTip(text(QStringLiteral("Options")));
    // The click may come after the file is gone, so the handler tests the pointer before opening
    // anything.
    QPointer<SubtitleSideFile> guarded(sideFile.get());
    connect(options, &QToolButton::clicked, this, [this, options, guarded] {
        if (guarded)
            showOptions(options, *guarded);
    });
    first->addWidget(options);
    auto* properties = new TrackPropertyRow(fileBindings(*sideFile), content);
    // These two signals have the same pointer type and fit in one loop. The language signal is
    // declared in SourceFile, which makes its type different, so it is connected on its own below.
    for (auto signal : {&SubtitleSideFile::trackNameChanged, &SubtitleSideFile::dispositionsChanged})
        connect(sideFile.get(), signal, properties, &TrackPropertyRow::refresh);
    connect(sideFile.get(), &SourceFile::languageChanged, properties, &TrackPropertyRow::refresh);
    lines->addWidget(properties);
    QPointer<VideoFile> file = m_file;
    // Looks the source up by value at the time of the click instead of remembering its index,
    // which reordering or another deletion would make wrong. A source that is no longer listed is
    // ignored.
    return row(content, deleteButton([file, source] {
                   if (!file)
                       return;
                   QList<SubtitleSource> subtitles = file->subtitles();
                   const qsizetype index = subtitles.indexOf(source);
                   if (index < 0)
                       return;
                   subtitles.removeAt(index);
                   file->setSubtitles(subtitles);
               }));
}

void FileViewSubtitleTracksView::showImporter()
{
    if (m_importer)
        return;
    QFileDialog* importer = makeImporter(this);
    // Emitted only when a file is chosen; cancelling the dialog imports nothing and emits no
    // importFinished().
    connect(importer, &QFileDialog::fileSelected, this, [this](const QString& path) {
        // Captures nothing and takes parameters instead, because the frame keeps copies of those
        // after the lambda itself is gone. With the video guarded apart from the sheet, closing
        // the sheet does not stop the import; it only leaves its error and end unreported.
        [](QPointer<FileViewSubtitleTracksView> sheet, QPointer<VideoFile> file, QUrl url) -> QCoro::Task<> {
            try {
                auto importing = importSubtitleFile(file, url);
                co_await importing;
            } catch (...) {
                if (sheet)
                    sheet->errorManager().registerError(std::current_exception());
            }
            // Sent after an import, a declined one and a failed one alike.
            if (sheet)
                Q_EMIT sheet->importFinished();
        }(this, m_file, QUrl::fromLocalFile(path));
    });
    m_importer = importer;
    // Returns at once, with the dialog modal to this sheet; the choice arrives through the signal
    // above.
    importer->open();
}

void FileViewSubtitleTracksView::showOptions(QWidget* anchor, SubtitleSideFile& file)
{
    if (m_popover)
        return;
    auto* popover = new QFrame(this, Qt::Popup);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setFrameShape(QFrame::StyledPanel);
    popover->setObjectName(QStringLiteral("SubtitleOptionsPopover"));
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(new FileViewSubtitleOptionsView(file, popover));
    // The width has to be settled before the move, which centres by it: under a button 22 wide, a
    // popover 300 wide starts at 11 - 150, so 139 to the left of the button's edge.
    popover->adjustSize();
    // Under the button, centred on it.
    popover->move(anchor->mapToGlobal(QPoint(anchor->width() / 2 - popover->width() / 2, anchor->height() + 4)));
    m_popover = popover;
    popover->show();
}
