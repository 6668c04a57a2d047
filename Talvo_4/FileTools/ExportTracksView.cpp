/*
 * Builds the sheet that lists a file's tracks in sections by kind and exports them one by one or
 * all together. A row's button starts a coroutine that counts itself in the sheet while it runs,
 * and "Export All" walks over the tracks in a single coroutine with the form disabled. Both report
 * back to the sheet's set of exported tracks and to the rows, which redraw themselves from that
 * set and from the track's own state. The coroutines are static and hold guarded pointers, because
 * the sheet, its rows and its tracks can be destroyed while an export is awaited.
 */
#include "Talvo_4/FileTools/ExportTracksView.h"

#include "TalvoKit/Media/AudioFile.h"

#include "HVCoreUI/Controls/CircularProgressView.h"
#include "HVCoreUI/Controls/ToolbarItems.h"
#include "HVCoreUI/Platform/FileManager.h"
#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/Tooltips/View+Tooltips.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

constexpr int symbolSize = 16;

// The key is read as Latin-1, so it must hold no characters outside that range.
QString text(const char* key)
{
    return Localized(QString::fromLatin1(key), HVBundle::main());
}

QPixmap pixmap(const QImage& image)
{
    return QPixmap::fromImage(image);
}

// A small spinner drawn centred over the button while shown.
CircularProgressView* overlaySpinner(QAbstractButton* button)
{
    // The layout belongs to the button itself and so keeps the spinner centred when the button
    // changes size. A widget takes only one layout, so the button must not have another.
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* spinner = HV::circularProgressView(CircularProgressView::ControlSize::small, button);
    layout->addWidget(spinner, 0, Qt::AlignCenter);
    spinner->hide();
    return spinner;
}

QToolButton* plainButton(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIconSize(QSize(symbolSize, symbolSize));
    return button;
}

} // namespace

ExportTracksTrackCell::ExportTracksTrackCell(ExportableTrack& track, ExportTracksView& sheet, QWidget* parent)
    : QWidget(parent), m_track(&track), m_sheet(&sheet)
{
    auto* lines = new QWidget;
    auto* column = new QVBoxLayout(lines);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* title = new QLabel(track.title(), lines);
    title->setObjectName(QStringLiteral("title"));
    // The title can contain a track name taken from the media file. As plain text, a name like
    // "<b>Signs</b>" is shown literally instead of being rendered as markup.
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    auto* subtitle = new QLabel(track.subtitle(), lines);
    subtitle->setObjectName(QStringLiteral("subtitle"));
    subtitle->setTextFormat(Qt::PlainText);
    subtitle->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(subtitle);

    auto* trailing = new QWidget;
    auto* items = new QHBoxLayout(trailing);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(4);
    // A track that cannot be exported gets only the warning mark. Its export button stays null,
    // and refresh() takes that as the sign that there is nothing to update.
    if (!track.isExportable()) {
        m_unexportableMark = new QLabel(trailing);
        m_unexportableMark->setObjectName(QStringLiteral("unexportable"));
        m_unexportableMark->setPixmap(pixmap(HV::symbolImage(QStringLiteral("exclamationmark.triangle.fill"),
                                                             palette().color(QPalette::WindowText), symbolSize,
                                                             devicePixelRatioF())));
        HV::tooltip(m_unexportableMark, text("Track with this format cannot be exported."));
        items->addWidget(m_unexportableMark);
    } else {
        m_exportButton = plainButton(trailing);
        m_exportButton->setObjectName(QStringLiteral("export"));
        m_exportButton->setAccessibleName(text("Export"));
        m_spinner = HV::circularProgressView(CircularProgressView::ControlSize::small, trailing);
        m_spinner->hide();
        items->addWidget(m_spinner);
        items->addWidget(m_exportButton);
        m_revealButton = plainButton(trailing);
        m_revealButton->setObjectName(QStringLiteral("reveal"));
        m_revealButton->setIcon(HV::symbolIcon(QStringLiteral("magnifyingglass"), palette().color(QPalette::WindowText)));
        m_revealButton->setAccessibleName(text("Show in File Manager"));
        items->addWidget(m_revealButton);
        m_failureMark = new QLabel(trailing);
        m_failureMark->setObjectName(QStringLiteral("failure"));
        m_failureMark->setPixmap(pixmap(HV::symbolImage(QStringLiteral("exclamationmark.triangle.fill"),
                                                        QColor(0xff, 0x3b, 0x30), symbolSize, devicePixelRatioF())));
        HV::tooltip(m_failureMark, text("Export failed."));
        items->addWidget(m_failureMark);

        // Dropping the returned task does not stop the export: a QCoro coroutine starts at once
        // and carries on after its task object has gone.
        connect(m_exportButton, &QToolButton::clicked, this, [this] {
            auto task = exportTrack(QPointer<ExportTracksTrackCell>(this), m_sheet, m_track);
            Q_UNUSED(task);
        });
        connect(m_revealButton, &QToolButton::clicked, this, [this] {
            if (m_track && m_track->exportedFileURL())
                HV::FileManager::showItem(m_track->exportedFileURL()->toLocalFile());
        });
        connect(&track, &ExportableTrack::isExportingChanged, this, &ExportTracksTrackCell::refresh);
        connect(&track, &ExportableTrack::exportedFileURLChanged, this, &ExportTracksTrackCell::refresh);
    }

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TrackSheet::row(lines, trailing));
    // Needs all the widgets above; it sets the export icon and hides whatever does not apply yet.
    refresh();
}

ExportTracksTrackCell::~ExportTracksTrackCell() = default;

void ExportTracksTrackCell::setShowExportError(bool show)
{
    if (show == m_showExportError)
        return;
    m_showExportError = show;
    refresh();
}

void ExportTracksTrackCell::refresh()
{
    // Once the track has been destroyed, the row keeps the look it had last.
    if (!m_exportButton || !m_track)
        return;
    const bool exporting = m_track->isExporting();
    // The tick comes from the sheet's set, the reveal button from the track's URL. The track's
    // signals arrive before the sheet records the export, so the tick appears only with the
    // further refresh from markExported().
    const bool didExport = m_sheet && m_sheet->exportedIDs().contains(m_track->id());
    m_exportButton->setEnabled(!exporting);
    m_exportButton->setVisible(!exporting);
    m_spinner->setVisible(exporting);
    if (didExport)
        m_exportButton->setIcon(HV::symbolIcon(QStringLiteral("square.and.arrow.up.badge.checkmark"), QColor(0x34, 0xc7, 0x59)));
    else
        m_exportButton->setIcon(HV::symbolIcon(QStringLiteral("square.and.arrow.up"), palette().color(QPalette::WindowText)));
    const bool written = m_track->exportedFileURL().has_value();
    m_revealButton->setVisible(written);
    // A written file outranks a failure: since the URL is never cleared, a failed second export
    // after a successful one leaves the reveal button and shows no mark.
    m_failureMark->setVisible(!written && m_showExportError);
}

QCoro::Task<> ExportTracksTrackCell::exportTrack(QPointer<ExportTracksTrackCell> cell, QPointer<ExportTracksView> sheet,
                                                 QPointer<ExportableTrack> track)
{
    if (!sheet || !track)
        co_return;
    // Paired with a decrement on both the normal and the throwing path, or Done would stay
    // disabled. The decrement is skipped only when the sheet itself has gone.
    sheet->changeExportCounter(1);
    // Copied before the wait, after which the track may no longer exist.
    const QUuid id = track->id();
    try {
        auto exporting = track->startExport();
        const bool written = co_await exporting;
        if (sheet) {
            if (written)
                sheet->markExported(id);
            sheet->changeExportCounter(-1);
        }
        // A successful export also clears the mark left by an earlier failed one.
        if (cell)
            cell->setShowExportError(!written);
    } catch (...) {
        // The counter goes down before the error is registered, so Done is usable again by then.
        // Without a sheet there is nowhere to show the error, and only a log line remains.
        if (sheet) {
            sheet->changeExportCounter(-1);
            sheet->errorManager().registerError(std::current_exception());
        } else {
            HVLog([] { return QStringLiteral("A track export failed after its sheet closed."); });
        }
    }
}

// The tracks are made children of the sheet and are destroyed with it. They must exist before
// makeBody(), which creates the rows from them.
ExportTracksView::ExportTracksView(AudioFile& file, QWidget* parent)
    : TrackSheet(file, {text("Export Tracks"), QStringLiteral("square.and.arrow.up")}, QSize(600, 400), parent),
      m_file(&file), m_tracks(ExportableTrack::tracks(file, this))
{
    m_exportAllButton = new QPushButton(text("Export All"), this);
    m_exportAllButton->setObjectName(QStringLiteral("exportAll"));
    m_exportAllSpinner = overlaySpinner(m_exportAllButton);
    connect(m_exportAllButton, &QPushButton::clicked, this, &ExportTracksView::exportAll);
    addToolbarItem(m_exportAllButton);
    m_doneSpinner = overlaySpinner(doneItem()->button());
    setBody(makeBody());
    // 600 × 400 is the least size: a hint of 720 × 300 gives 720 × 400.
    resize(std::max(600, sizeHint().width()), std::max(400, sizeHint().height()));
}

ExportTracksView::~ExportTracksView() = default;

void ExportTracksView::present(QWidget* presenter, AudioFile& file)
{
    // Over the window: a row that goes while the sheet is open takes no
    // sheet with it.
    auto* sheet = new ExportTracksView(file, presenter ? presenter->window() : nullptr);
    // open() shows the sheet window-modally and returns at once, so the caller does not wait for
    // the exports.
    sheet->open();
}

QWidget* ExportTracksView::makeBody()
{
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_form = new QWidget;
    auto* column = new QVBoxLayout(m_form);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(6);
    for (ExportTrackType type : ExportTrackTypes::allCases()) {
        // value() gives an empty list for a missing key, so a file without a subtitle entry and
        // one with an empty audio list both simply lack that section.
        const QList<ExportableTrack*> list = m_tracks.value(type);
        if (list.isEmpty())
            continue;
        auto* header = new QWidget(m_form);
        header->setObjectName(QStringLiteral("section"));
        auto* headerLine = new QHBoxLayout(header);
        headerLine->setContentsMargins(4, 8, 4, 0);
        headerLine->setSpacing(6);
        auto* icon = new QLabel(header);
        icon->setPixmap(pixmap(HV::symbolImage(ExportTrackTypes::systemImage(type), palette().color(QPalette::WindowText),
                                               symbolSize, devicePixelRatioF())));
        headerLine->addWidget(icon);
        auto* label = new QLabel(ExportTrackTypes::label(type), header);
        label->setObjectName(QStringLiteral("sectionTitle"));
        headerLine->addWidget(label);
        headerLine->addStretch(1);
        column->addWidget(header);

        auto* section = new QFrame(m_form);
        section->setFrameShape(QFrame::StyledPanel);
        auto* rows = new QVBoxLayout(section);
        rows->setContentsMargins(0, 4, 0, 4);
        rows->setSpacing(0);
        for (ExportableTrack* track : list) {
            auto* cell = new ExportTracksTrackCell(*track, *this, section);
            // This table is how a finished export finds its row again from the track's id alone.
            m_cells.insert(track->id(), cell);
            rows->addWidget(cell);
        }
        column->addWidget(section);
    }
    // Takes up the spare height, so that a few sections stay at the top instead of spreading out.
    column->addStretch(1);
    scroll->setWidget(m_form);
    return scroll;
}

void ExportTracksView::changeExportCounter(int change)
{
    // Counts the exports started from rows, which can overlap: two of them take it to 1, 2, 1 and
    // 0, and Done is enabled again only at 0. The lower bound keeps a surplus decrement from
    // making it negative.
    m_exportCounter = std::max(0, m_exportCounter + change);
    const bool running = m_exportCounter > 0;
    doneItem()->button()->setEnabled(!running);
    m_doneSpinner->setVisible(running);
}

void ExportTracksView::markExported(const QUuid& trackID)
{
    // Inserted before the refresh, which reads the set to choose the icon.
    m_exportedIDs.insert(trackID);
    if (ExportTracksTrackCell* row = cell(trackID))
        row->refresh();
}

void ExportTracksView::setExportingAll(bool exporting)
{
    m_isExportingAll = exporting;
    // Disabling the form disables every row in it, so no single export can be started during the
    // run. Rows enabled again keep a disabled state set on their own buttons.
    m_form->setEnabled(!exporting);
    m_exportAllButton->setEnabled(!exporting);
    m_exportAllSpinner->setVisible(exporting);
}

void ExportTracksView::exportAll()
{
    if (m_isExportingAll)
        return;
    // Must come before the coroutine starts. That runs at once up to its first wait, and with
    // nothing left to export it finishes within this call and resets the state; setting it
    // afterwards would leave the sheet locked.
    setExportingAll(true);
    auto task = runExportAll(QPointer<ExportTracksView>(this));
    Q_UNUSED(task);
}

QCoro::Task<> ExportTracksView::runExportAll(QPointer<ExportTracksView> sheet)
{
    // The list is taken before the first wait, while the sheet certainly exists, and its guarded
    // pointers turn null when their tracks are destroyed.
    QList<QPointer<ExportableTrack>> pending;
    for (ExportTrackType type : ExportTrackTypes::allCases()) {
        for (ExportableTrack* track : sheet->m_tracks.value(type))
            pending.append(track);
    }
    QList<std::exception_ptr> errors;
    for (const QPointer<ExportableTrack>& track : std::as_const(pending)) {
        // Written, running or not exportable: nothing to do now.
        if (!track || track->exportedFileURL() || track->isExporting() || !track->isExportable())
            continue;
        const QUuid id = track->id();
        bool written = false;
        try {
            // Awaited inside the loop, so the next track is not started until this one has ended.
            auto exporting = track->startExport();
            written = co_await exporting;
        } catch (...) {
            // Kept for the end, so that one failing track does not stop the others.
            errors.append(std::current_exception());
        }
        // The sheet owns the tracks, so without it there is nothing left to export; errors
        // collected so far go unshown.
        if (!sheet)
            co_return;
        if (written)
            sheet->markExported(id);
        // After a thrown error `written` is still false, so the row is marked just as after a
        // failure status.
        if (ExportTracksTrackCell* row = sheet->cell(id))
            row->setShowExportError(!written);
    }
    if (!sheet)
        co_return;
    // The controls are released first, then all errors are handed over in one call rather than one
    // at a time during the run.
    sheet->setExportingAll(false);
    if (!errors.isEmpty())
        sheet->errorManager().registerErrors(errors);
}
