/*
 * Runs the sheet that cuts an audio file into segments. The sheet edits its own copy of the
 * chapters, m_chapterFile, either in a list of rows or in a trim editor for one segment;
 * m_contentMode says which page shows. Changes to the segments are followed by refreshValidity(),
 * which sets the message and the Done button. apply() starts the coroutine applySegments(), which
 * makes the parts, takes the original out of its conversion group, passes the parts on as a new
 * group and closes the sheet. File and sheet may vanish during that wait, so both are held weakly
 * there.
 */
#include "Talvo_4/FileTools/SplitFileView.h"

#include "Talvo_4/FileIntake/FileProcessor.h"
#include "Talvo_4/FileTools/SplitFileView+ChapterView.h"
#include "Talvo_4/FileTools/TrimView.h"
#include "Talvo_4/Shared/HeaderView.h"
#include "Talvo_4/Shared/NoSettingsView.h"
#include "Talvo_4/Shared/WindowHeaderView.h"

#include "TalvoKit/Queue/Intake.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"

#include "HVCoreUI/Controls/ToolbarItems.h"
#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Application/HVAnalytics.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

namespace {

constexpr int stripHeight = 38;

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

} // namespace

SplitFileView::SplitFileView(AudioFile& file, ChapterFile chapterFile, QWidget* presenter)
    : QDialog(presenter), m_file(&file), m_chapterFile(std::move(chapterFile))
{
    // Chapters that end past the file (a chapter file's rounding) end with
    // it.
    const double duration = file.duration();
    // Done before rebuildList(), because the rows take copies of the chapters. With a length of
    // 100, an end of 100.4 becomes 100; a length of 0 means unknown and changes nothing.
    for (Chapter& chapter : m_chapterFile.chapters) {
        if (duration > 0 && chapter.end && *chapter.end > duration)
            chapter.end = duration;
    }
    setWindowModality(Qt::WindowModal);
    // The sheet deletes itself once closed, so present() keeps no pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(text("Split File"));
    setMinimumSize(800, 300);
    resize(1200, 600);
    // The trim editor inside leaves through this sheet's own state.
    HV::Environment::set(this, mainWindowPresentationStateKey,
                         HV::Binding<PresentationState>([this] { return m_contentMode; },
                                                        [this](const PresentationState& mode) { setContentMode(mode); }));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages);

    m_listPage = new QWidget(m_pages);
    auto* page = new QVBoxLayout(m_listPage);
    // The top margin leaves room for m_strip, which is in no layout and is placed by
    // resizeEvent().
    page->setContentsMargins(0, stripHeight, 0, 0);
    page->setSpacing(0);
    auto* scroll = new QScrollArea(m_listPage);
    m_list = scroll;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_rowsHolder = new QWidget(scroll);
    m_rows = new QVBoxLayout(m_rowsHolder);
    m_rows->setContentsMargins(20, 16, 20, 16);
    m_rows->setSpacing(14);
    // This stretch stays the last item and keeps the rows together at the top; rebuildList()
    // inserts in front of it.
    m_rows->addStretch(1);
    scroll->setWidget(m_rowsHolder);
    page->addWidget(scroll, 1);
    m_noSegments = new NoSettingsView(text("No Segments"), QString(), nullptr, m_listPage);
    // Shares the place with the scroll area; rebuildList() shows exactly one of the two.
    page->addWidget(m_noSegments, 1);

    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(12, 8, 12, 10);
    toolbar->setSpacing(8);
    m_addCut = new QPushButton(HV::symbolIcon(QStringLiteral("scissors")), text("Add Cut..."), m_listPage);
    connect(m_addCut, &QPushButton::clicked, this, &SplitFileView::addCut);
    toolbar->addWidget(m_addCut);
    m_problem = new QLabel(m_listPage);
    m_problem->setWordWrap(true);
    QPalette warning = m_problem->palette();
    warning.setColor(QPalette::WindowText, QColor(200, 40, 30));
    m_problem->setPalette(warning);
    toolbar->addWidget(m_problem, 1);
    m_cancel = new CancelToolbarItem({}, m_listPage);
    toolbar->addWidget(m_cancel);
    // The second function decides whether Done is available. It is asked again through
    // revalidate(), so whatever changes m_applying or the segments has to call refreshValidity().
    m_done = new DoneToolbarItem([this] { apply(); },
                                 [this] {
                                     return !m_applying && !m_chapterFile.chapters.isEmpty()
                                            && !invalidSegment(m_chapterFile.chapters, m_file ? m_file->duration() : 0);
                                 },
                                 m_listPage);
    toolbar->addWidget(m_done);
    page->addLayout(toolbar);

    m_strip = new WindowHeaderView(stripHeight, m_listPage);
    m_header = new HeaderView({&file, text("Split File"), QStringLiteral("arrow.trianglehead.branch"), 24, 0, nullptr},
                              m_strip);
    m_pages->addWidget(m_listPage);

    // Comes last because it uses the list, the message label and the Done button made above.
    rebuildList();
}

SplitFileView::~SplitFileView() = default;

void SplitFileView::present(QWidget* presenter, AudioFile& file, ChapterFile chapters)
{
    auto* sheet = new SplitFileView(file, std::move(chapters), presenter);
    sheet->open();
}

// A segment without an end of its own runs to the file's end here: a start of 240 in a file of 300
// gives a length of 60.
TimeRange SplitFileView::segmentRange(const Chapter& chapter, double duration)
{
    return TimeRange(chapter.start, chapter.end.value_or(duration) - chapter.start);
}

// The reverse of segmentRange(). In a file of 300, 240 plus 60 reaches the end exactly and clears
// the segment's end, while 240 plus 30 stores 270.
void SplitFileView::setSegmentRange(Chapter& chapter, const TimeRange& range, double duration)
{
    chapter.start = range.start();
    if (range.start() + range.duration() == duration)
        chapter.end.reset();
    else
        chapter.end = range.start() + range.duration();
}

// Returns the number of the first bad segment counted from 1, as the message shows it, or nothing
// when all are good. Whether segments with ends of their own overlap is not examined.
std::optional<int> SplitFileView::invalidSegment(const QList<Chapter>& chapters, double duration)
{
    for (qsizetype index = 0; index < chapters.size(); ++index) {
        const Chapter& chapter = chapters[index];
        // A missing end is taken from the next segment's start, or from the file's length for the
        // last one. Starts of 0 and 60 in a file of 300 give ends of 60 and 300. While the length
        // is unknown (0), the last segment therefore needs an end of its own.
        const double end =
            chapter.end ? *chapter.end : (index + 1 == chapters.size() ? duration : chapters[index + 1].start);
        // Only an end of the segment's own is compared with the length; a borrowed one is the next
        // segment's start, which is checked on its own turn.
        const bool outsideFile = duration > 0 && (chapter.start >= duration || (chapter.end && end > duration));
        // Written as a negated "less than" so that an empty segment fails, and so does a time that
        // is not a number.
        if (!(chapter.start < end) || chapter.start < 0 || outsideFile)
            return int(index + 1);
    }
    return std::nullopt;
}

// Takes the new list at once but rebuilds the rows later. Several changes in the same turn share
// one rebuild, which shows the list as it is by then.
void SplitFileView::setChapterFile(const ChapterFile& chapterFile)
{
    m_chapterFile = chapterFile;
    refreshValidity();
    // On the next turn: the row whose button changed the list may be the
    // one that goes.
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    // With the sheet as the timer's context, the call is dropped if the sheet is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_rebuildPending = false;
        rebuildList();
    });
}

QList<SplitFileChapterView*> SplitFileView::rows() const
{
    QList<SplitFileChapterView*> rows;
    for (int index = 0; index < m_rows->count(); ++index) {
        // The stretch at the end has no widget, so the cast gives null and it is passed over.
        if (auto* row = qobject_cast<SplitFileChapterView*>(m_rows->itemAt(index)->widget()))
            rows.append(row);
    }
    return rows;
}

void SplitFileView::rebuildList()
{
    // rows() returns a separate list, so taking rows out of the layout does not disturb the loop.
    // The rows are hidden at once because deleteLater() leaves them alive until the event loop
    // runs again.
    for (SplitFileChapterView* row : rows()) {
        m_rows->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    if (m_file) {
        // A row's own edits reach the list without a rebuild (it shows them
        // already); a deletion rebuilds it.
        const HV::Binding<ChapterFile> rowBinding(
            [this] { return m_chapterFile; },
            [this](const ChapterFile& chapterFile) {
                // A row can only change its entry or remove it, so a different number of segments
                // means a deletion.
                const bool removed = chapterFile.chapters.size() != m_chapterFile.chapters.size();
                if (removed) {
                    setChapterFile(chapterFile);
                } else {
                    m_chapterFile = chapterFile;
                    refreshValidity();
                }
            });
        const HV::Binding<std::optional<Chapter>> edited([this] { return m_editedChapter; },
                                                         [this](const std::optional<Chapter>& chapter) {
                                                             setEditedChapter(chapter);
                                                         });
        // Each row goes in just before the stretch: with only the stretch present the position is
        // 0, then 1, and so on, which keeps the order of the chapters. The index given to the row
        // is where it writes its edits.
        for (qsizetype index = 0; index < m_chapterFile.chapters.size(); ++index)
            m_rows->insertWidget(m_rows->count() - 1,
                                 new SplitFileChapterView(rowBinding, *m_file, m_chapterFile.chapters[index], int(index),
                                                          edited, m_rowsHolder));
    }
    const bool empty = m_chapterFile.chapters.isEmpty();
    m_list->setVisible(!empty);
    m_noSegments->setVisible(empty);
    refreshValidity();
}

// Sets the message from the first bad segment and has Done ask its condition again. An empty list
// gives no message, yet Done stays unavailable through its own check.
void SplitFileView::refreshValidity()
{
    const std::optional<int> invalid = invalidSegment(m_chapterFile.chapters, m_file ? m_file->duration() : 0);
    m_problem->setText(invalid ? Localized(QStringLiteral("Segment %i must start before it ends, within the file."),
                                           QVariantList{*invalid}, HVBundle::main())
                               : QString());
    m_done->revalidate();
}

void SplitFileView::setEditedChapter(std::optional<Chapter> chapter)
{
    // Stored before the mode changes, because setContentMode() uses it to find the segment to
    // trim.
    m_editedChapter = std::move(chapter);
    if (m_editedChapter && m_file)
        setContentMode(PresentationState::trim(m_file.data()));
}

// Switches between the list and the trim editor. Rows get here through setEditedChapter(), and the
// trim editor through the presentation state that the constructor put into the environment.
void SplitFileView::setContentMode(const PresentationState& mode)
{
    if (mode == m_contentMode)
        return;
    m_contentMode = mode;
    if (m_trimView) {
        m_pages->removeWidget(m_trimView);
        m_trimView->hide();
        // It may be the very view whose button brought the list back.
        m_trimView->deleteLater();
        m_trimView = nullptr;
    }
    // Any mode but trim means the list. The rows are made anew because the trim editor changes
    // m_chapterFile directly, and rows do not follow that.
    if (mode.kind() != PresentationState::Kind::trim) {
        m_editedChapter.reset();
        m_pages->setCurrentWidget(m_listPage);
        rebuildList();
        return;
    }
    const qsizetype index = m_editedChapter ? m_chapterFile.chapters.indexOf(*m_editedChapter) : -1;
    // Without a matching segment or a file there is nothing to trim, so an empty page is shown
    // instead.
    if (index < 0 || !m_file) {
        m_trimView = nullptr;
        auto* empty = new QWidget(m_pages);
        m_pages->addWidget(empty);
        m_pages->setCurrentWidget(empty);
        return;
    }
    // The editor is deleted with a delay and its functions could be called late, so they check the
    // sheet, the file and the index on each call instead of relying on them.
    const QPointer<SplitFileView> self(this);
    const TrimView::TimeRangeBinding segment(
        [self, index]() -> std::optional<TimeRange> {
            if (!self || !self->m_file || index >= self->m_chapterFile.chapters.size())
                return std::nullopt;
            return segmentRange(self->m_chapterFile.chapters[index], self->m_file->duration());
        },
        [self, index](const std::optional<TimeRange>& range) {
            if (!range || !self || !self->m_file || index >= self->m_chapterFile.chapters.size())
                return;
            // Writes into the list by position, so the segment is still found after its times have
            // changed and no longer equal m_editedChapter.
            setSegmentRange(self->m_chapterFile.chapters[index], *range, self->m_file->duration());
            self->refreshValidity();
        });
    m_trimView = new TrimView(*m_file, TrimView::FileKind::audio, segment, true, m_pages);
    m_pages->addWidget(m_trimView);
    m_pages->setCurrentWidget(m_trimView);
}

// The new segment starts where the last one ends, or at the last one's start if that has no end.
// After a segment from 0 to 90 it starts at 90 and has no end of its own.
void SplitFileView::addCut()
{
    const QList<Chapter>& chapters = m_chapterFile.chapters;
    const double start = chapters.isEmpty() ? 0 : chapters.last().end.value_or(chapters.last().start);
    ChapterFile changed = m_chapterFile;
    changed.chapters.append(Chapter(std::nullopt, start, text("New Segment"), {}));
    setChapterFile(changed);
}

void SplitFileView::apply()
{
    // Repeats the conditions of the Done button, so a call that comes another way cannot start a
    // second or an invalid split.
    if (m_applying || !m_file || m_chapterFile.chapters.isEmpty()
        || invalidSegment(m_chapterFile.chapters, m_file->duration()))
        return;
    m_applying = true;
    // Makes Done unavailable while the split runs, since its condition reads m_applying.
    refreshValidity();
    HVAnalytics::shared().reportEvent(HVAnalytics::appName() + QStringLiteral(".usage.split.file"));
    // The file as its group holds it; outside a group a copy stands in (the
    // split reads the file and changes nothing of it).
    std::shared_ptr<AudioFile> shared;
    // The group's own shared pointer is looked up because a new one made from the raw pointer
    // would be a second owner and delete the file twice.
    if (const MediaFileGroup* group = m_file->group()) {
        for (const std::shared_ptr<MediaFile>& member : group->groupFiles()) {
            if (member.get() == m_file.data())
                shared = std::dynamic_pointer_cast<AudioFile>(member);
        }
    }
    if (!shared) {
        std::unique_ptr<MediaFile> copy = m_file->createCopy();
        if (auto* audio = qobject_cast<AudioFile*>(copy.get())) {
            // Ownership moves only after the cast has succeeded; a copy that is no AudioFile stays
            // with the unique_ptr and is freed.
            copy.release();
            shared.reset(audio);
        }
    }
    // With nothing to split, the flag is taken back so that Done can be used again.
    if (!shared) {
        m_applying = false;
        refreshValidity();
        return;
    }
    // A QCoro task starts at once and runs on after its handle is gone, so nothing needs to keep
    // it. The chapters go in as a copy, untouched by later edits.
    auto task = applySegments(QPointer<SplitFileView>(this), m_file, std::move(shared), m_chapterFile);
    Q_UNUSED(task);
}

// All parameters are taken by value because they must live in the coroutine across the wait. The
// shared pointer keeps the audio file alive; the two QPointers tell afterwards whether the sheet
// and the original still exist.
QCoro::Task<> SplitFileView::applySegments(QPointer<SplitFileView> view, QPointer<AudioFile> file,
                                           std::shared_ptr<AudioFile> shared, ChapterFile chapters)
{
    // Only the last suffix is dropped: "talk.v2.mp3" names the new group "talk.v2".
    const QString name = QFileInfo(shared->url().toLocalFile()).completeBaseName();
    // The parts keep the preset of the file's group.
    QPointer<Preset> preset;
    // Read before the wait, while the file is still in its group. The QPointer lets the function
    // below skip a preset that has been deleted by the time the group is made.
    if (const auto* old = file ? qobject_cast<const ConversionGroup*>(file->group()) : nullptr)
        preset = old->preset();
    auto creating = chapters.createChapterFiles(shared);
    const QList<std::shared_ptr<AudioFile>> parts = co_await creating;
    IntakeRequest request;
    for (const std::shared_ptr<AudioFile>& part : parts)
        request.files.append(part);
    request.target = IntakeTarget::toNewGroup(name, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                                              [preset](ConversionGroup& group) {
                                                  if (preset)
                                                      group.setPreset(preset.data());
                                              });
    HVLog([&] { return QStringLiteral("Split %1 into %2 files.").arg(name).arg(parts.size()); });
    // The row that presents the sheet goes with the file, and the sheet with
    // it.
    if (file) {
        // The group is asked for again after the wait, as the file may have left it or moved
        // meanwhile.
        if (auto* current = qobject_cast<ConversionGroup*>(file->group()))
            current->removeFile(*file);
    }
    FileProcessor::take(std::move(request));
    if (view) {
        // The flag is cleared before the signal, so whoever receives it finds the sheet no longer
        // busy; closing comes last because it also deletes the sheet.
        view->m_applying = false;
        Q_EMIT view->applied();
        view->close();
    }
}

// Qt holds back the resize events of a hidden widget until it is shown, so the resize() in the
// constructor does not get here before m_strip and m_header exist.
void SplitFileView::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The strip is taller than the page's top margin by its shadow, which falls over the list;
    // raise() keeps it above.
    m_strip->setGeometry(0, 0, width(), stripHeight + WindowHeaderView::shadow);
    // Centred in the strip without its shadow: a header 24 high stands at 7.
    m_header->setGeometry(0, (stripHeight - m_header->height()) / 2, width(), m_header->height());
    m_strip->raise();
}
