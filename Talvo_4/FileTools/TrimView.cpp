/*
 * Edits one time range of an audio or video file, with a preview picture of the bound moved last.
 * The slider and the skip buttons both go through setTrimRange(), which updates m_range and
 * m_time, refreshes the texts and starts a timer; when it runs out, regenerate() asks the
 * generator for a picture and showImage() hands it to the preview. The edited range stays inside
 * the editor until done() writes it to the binding, to the file or to the fitting files of its
 * group. done(), cancel() and the destruction of the file all finish in leave(), which sets the
 * presentation state back to content.
 */
#include "Talvo_4/FileTools/TrimView.h"

#include "Talvo_4/FileTools/PreviewGenerator.h"
#include "Talvo_4/FileTools/ScrollingPage.h"
#include "Talvo_4/FileTools/TrimView+Preview.h"
#include "Talvo_4/Shared/FixedImageWidthComponents.h"
#include "Talvo_4/Shared/HeaderView.h"
#include "Talvo_4/Shared/PresentationState.h"
#include "Talvo_4/Shared/WindowHeaderView.h"

#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Media/MediaFileGroup.h"
#include "TalvoKit/Media/VideoFile.h"

#include "HVCoreUI/Layout/ViewModifiers.h"
#include "HVCoreUI/Controls/Buttons.h"
#include "HVCoreUI/Environment/Appearance.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Application/HVAnalytics.h"
#include "HVCore/Foundation/TimeUtilities.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QAction>
#include <QCoroTask>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int stripHeight = 38;
constexpr int windowHeaderRoom = 48;

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

// NaN fails the comparison as well and becomes 0, so it cannot spread through the sums and clamps
// that follow.
double nonNegative(double value)
{
    return value > 0 ? value : 0;
}

} // namespace

TrimView::TrimView(AudioFile& file, FileKind kind, std::optional<TimeRangeBinding> timeRange, bool isPresented,
                   QWidget* parent)
    : QWidget(parent), m_file(&file), m_kind(kind), m_timeRangeBinding(std::move(timeRange)),
      m_isPresented(isPresented), m_duration(nonNegative(file.duration()))
{
    setObjectName(QStringLiteral("TrimView"));
    // The binding's range comes first; with no binding, or one that holds nothing, the file's own
    // range is taken, and without that the whole file. TimeRange holds a start and a length,
    // m_range two bounds: start 5 with length 20 becomes 5 to 25.
    std::optional<TimeRange> initial = m_timeRangeBinding ? m_timeRangeBinding->get() : std::nullopt;
    if (!initial)
        initial = file.timeRange();
    const double start = initial ? initial->start() : 0;
    const double length = initial ? nonNegative(initial->duration()) : m_duration;
    m_range = {start, start + length};
    m_time = start;

    const bool isVideo = qobject_cast<VideoFile*>(&file) != nullptr;
    // The generator goes by the file's real type, not by the kind passed in, which isOfKind() uses
    // to match group members.
    m_generator = new PreviewGenerator(file.url(),
                                       isVideo ? PreviewGenerator::GeneratorType::video
                                               : PreviewGenerator::GeneratorType::audio,
                                       std::nullopt, std::nullopt, this);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(debounceMilliseconds);
    connect(m_timer, &QTimer::timeout, this, &TrimView::regenerate);
    // leave() does not touch the file, which is already being torn down when this signal arrives.
    connect(&file, &QObject::destroyed, this, &TrimView::leave);

    // A window smaller than the editor scrolls it; the preview scales.
    QVBoxLayout* layout = scrollingPageLayout(this);
    // Made without a parent, so each branch below has to take it over: as a child of the strip, or
    // through the layout.
    auto* header = new HeaderView({&file, text("Trimming"), QStringLiteral("timeline.selection"), 24,
                                   isPresented ? 0 : 8, nullptr});
    // Not part of the layout: resizeEvent() places the strip across the top, and the spacing added
    // below keeps room for it.
    m_strip = new WindowHeaderView(stripHeight, this);
    if (isPresented) {
        // The header lies on the strip, which stands over the room above
        // the divider.
        layout->addSpacing(stripHeight);
        header->setParent(m_strip);
    } else {
        layout->addSpacing(windowHeaderRoom);
        layout->addWidget(header);
    }
    layout->addWidget(HV::divider(this));

    m_preview = new TrimViewPreviewArea(this);
    layout->addWidget(m_preview, 1);

    auto* controls = new QWidget(this);
    auto* controlsLayout = new QVBoxLayout(controls);
    controlsLayout->setContentsMargins(12, 12, 12, 12);
    // The slider keeps no range of its own to be synchronised by hand: it reads m_range through
    // the binding and writes through setTrimRange(), the same way in as the skip buttons.
    m_slider = new RangeSlider({0, m_duration},
                               HV::Binding<Range>([this] { return m_range; },
                                                  [this](const Range& range) { setTrimRange(range); }),
                               [](double value) { return std::optional<QString>(sliderText(value)); }, controls);
    m_slider->setAccessibleName(text("Trimming"));
    controlsLayout->addWidget(m_slider);
    auto* row = new QHBoxLayout;
    controlsLayout->addLayout(row);
    row->addWidget(makeSkipRow(Bound::lower));
    row->addStretch(1);
    m_rangeLabel = new FixedImageLabel(QString(), QStringLiteral("arrow.left.and.right"), controls);
    QFont digits = m_rangeLabel->titleLabel()->font();
    digits.setFamily(QStringLiteral("monospace"));
    digits.setStyleHint(QFont::Monospace);
    m_rangeLabel->titleLabel()->setFont(digits);
    QPalette secondary = m_rangeLabel->palette();
    QColor dimmed = secondary.color(QPalette::WindowText);
    dimmed.setAlphaF(0.6f);
    secondary.setColor(QPalette::WindowText, dimmed);
    m_rangeLabel->titleLabel()->setPalette(secondary);
    row->addWidget(m_rangeLabel);
    row->addStretch(1);
    row->addWidget(makeSkipRow(Bound::upper));
    layout->addWidget(controls);
    layout->addWidget(HV::divider(this));

    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(12, 12, 12, 12);
    m_options = new QToolButton(bar);
    m_options->setIcon(HV::symbolIcon(QStringLiteral("gear")));
    m_options->setPopupMode(QToolButton::InstantPopup);
    m_options->setAccessibleName(text("Apply to all files in group"));
    auto* menu = new QMenu(m_options);
    m_applyToAll = menu->addAction(text("Apply to all files in group"));
    m_applyToAll->setCheckable(true);
    connect(m_applyToAll, &QAction::toggled, this, [this](bool on) { m_applyToAllFilesInGroup = on; });
    m_options->setMenu(menu);
    barLayout->addWidget(m_options);
    barLayout->addStretch(1);
    m_cancel = new CancelButton([this] { cancel(); }, bar);
    barLayout->addWidget(m_cancel);
    m_done = new DoneButton([this] { done(); }, bar);
    barLayout->addWidget(m_done);
    layout->addWidget(bar);

    // Needs the preview, the range label and the options button, so it runs after all three are
    // made. The strip is then raised over the widgets created since.
    refreshTexts();
    m_strip->raise();
}

TrimView::~TrimView() = default;

// Gives null when the state's file is missing or is no AudioFile. The page gets no binding, so its
// done() writes to the file itself or to its group.
QWidget* TrimView::makePage(const PresentationState& state, QWidget* parent)
{
    auto* file = qobject_cast<AudioFile*>(state.file());
    if (!file)
        return nullptr;
    return new TrimView(*file, kindOf(*file), std::nullopt, false, parent);
}

TrimView::FileKind TrimView::kindOf(const AudioFile& file)
{
    return qobject_cast<const VideoFile*>(&file) ? FileKind::video : FileKind::audio;
}

// The order counts: makeSkipRow() adds the buttons in it, and skipButton() finds them again by the
// enum's number. A new step needs the same position here, in the enum and in the names of
// identifier().
const QList<TrimView::SkipValue>& TrimView::skipValues()
{
    static const QList<SkipValue> values{SkipValue::tenBack,      SkipValue::fiveBack,   SkipValue::oneBack,
                                         SkipValue::tenthBack,    SkipValue::tenthForward, SkipValue::oneForward,
                                         SkipValue::fiveForward, SkipValue::tenForward};
    return values;
}

double TrimView::rawValue(SkipValue value)
{
    switch (value) {
    case SkipValue::tenBack:
        return -10;
    case SkipValue::fiveBack:
        return -5;
    case SkipValue::oneBack:
        return -1;
    case SkipValue::tenthBack:
        return -0.1;
    case SkipValue::tenthForward:
        return 0.1;
    case SkipValue::oneForward:
        return 1;
    case SkipValue::fiveForward:
        return 5;
    case SkipValue::tenForward:
        break;
    }
    return 10;
}

std::optional<TrimView::SkipValue> TrimView::skipValue(double raw)
{
    for (const SkipValue value : skipValues()) {
        if (rawValue(value) == raw)
            return value;
    }
    return std::nullopt;
}

QIcon TrimView::icon(SkipValue value)
{
    switch (value) {
    case SkipValue::tenBack:
        return HV::symbolIcon(QStringLiteral("10.arrow.trianglehead.counterclockwise"));
    case SkipValue::fiveBack:
        return HV::symbolIcon(QStringLiteral("5.arrow.trianglehead.counterclockwise"));
    case SkipValue::oneBack:
        return HV::symbolIcon(QStringLiteral("chevron.left.2"));
    case SkipValue::tenthBack:
        return HV::symbolIcon(QStringLiteral("chevron.left"));
    case SkipValue::tenthForward:
        return HV::symbolIcon(QStringLiteral("chevron.right"));
    case SkipValue::oneForward:
        return HV::symbolIcon(QStringLiteral("chevron.right.2"));
    case SkipValue::fiveForward:
        return HV::symbolIcon(QStringLiteral("5.arrow.trianglehead.clockwise"));
    case SkipValue::tenForward:
        break;
    }
    return HV::symbolIcon(QStringLiteral("10.arrow.trianglehead.clockwise"));
}

QString TrimView::identifier(SkipValue value)
{
    static const char* const names[] = {"tenBack",      "fiveBack",   "oneBack",     "tenthBack",
                                        "tenthForward", "oneForward", "fiveForward", "tenForward"};
    return QString::fromLatin1(names[int(value)]);
}

// Gives the new value of one bound and leaves the range itself alone. In a 60 s file with the
// range 10 to 12, five forward on the start gives 15, which is past the end, so the start becomes
// 11; five back on the end gives 7, so the end becomes 11 too.
double TrimView::skipped(Bound bound, double offset, const Range& range, double duration)
{
    duration = nonNegative(duration);
    const double value = bound == Bound::lower ? range.lowerBound : range.upperBound;
    const double moved = std::clamp(value + offset, 0.0, duration);
    if (bound == Bound::lower) {
        // The start stops a second before the end, and never passes it.
        const double start = range.upperBound <= moved ? range.upperBound - 1 : moved;
        // With an end at 0.5, stepping back a second from it would give -0.5; the clamp makes that
        // 0.
        return std::clamp(start, 0.0, std::max(0.0, range.upperBound));
    }
    // The end stops a second after the start, within the file.
    const double end = moved <= range.lowerBound ? range.lowerBound + 1 : moved;
    // std::clamp() needs a lower limit that is not above the upper one, which min() ensures even
    // for a start past the end of the file. With 59.5 to 60 in a 60 s file, five back on the end
    // gives 55, then 60.5, and the clamp returns it to 60.
    return std::clamp(end, std::min(range.lowerBound, duration), duration);
}

QString TrimView::rangeText(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return PreviewGenerator::timeText(0, 0);
    // Rounds before splitting, so that the carry reaches the seconds: 1.999 becomes 200
    // hundredths, shown as 2 seconds and 0, not as 1 second and 100.
    const auto hundredths = static_cast<long long>(std::llround(seconds * 100));
    return PreviewGenerator::timeText(int(hundredths / 100), int(hundredths % 100));
}

QString TrimView::sliderText(double seconds)
{
    return TimeUtilities::timeString(seconds, true, false, 100);
}

std::optional<TimeRange> TrimView::result(const Range& range, double duration)
{
    // None stands for the whole file. The comparison is exact, and skipped() meets it by clamping
    // to the limits themselves. In a 60 s file 0 to 60 gives none, and 5 to 60 gives start 5 with
    // length 55.
    if (range.lowerBound == 0 && range.upperBound == duration)
        return std::nullopt;
    return TimeRange(range.lowerBound, range.upperBound - range.lowerBound);
}

const ImageDisplayState& TrimView::currentImage() const
{
    return m_preview->state();
}

QToolButton* TrimView::skipButton(Bound bound, SkipValue value) const
{
    const QList<QToolButton*>& buttons = bound == Bound::lower ? m_lowerButtons : m_upperButtons;
    // value() returns null for an index outside the list instead of asserting.
    return buttons.value(int(value));
}

QWidget* TrimView::makeSkipRow(Bound bound)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    const QString boundName = bound == Bound::lower ? text("Start") : text("End");
    for (const SkipValue value : skipValues()) {
        auto* button = new QToolButton(row);
        button->setIcon(icon(value));
        button->setAutoRaise(true);
        button->setIconSize(QSize(20, 20));
        button->setObjectName((bound == Bound::lower ? QStringLiteral("start.") : QStringLiteral("end."))
                              + identifier(value));
        const double offset = rawValue(value);
        button->setAccessibleName(boundName + QLatin1Char(' ') + (offset > 0 ? QStringLiteral("+") : QString())
                                  + QString::number(offset) + QStringLiteral(" s"));
        button->setToolTip(button->accessibleName());
        connect(button, &QToolButton::clicked, this, [this, bound, offset] {
            // Works on a copy, since setTrimRange() compares the new range with m_range to see
            // which bound moved. At a limit skipped() returns the old value, and the click then
            // changes nothing.
            Range range = m_range;
            (bound == Bound::lower ? range.lowerBound : range.upperBound) = skipped(bound, offset, m_range, m_duration);
            setTrimRange(range);
        });
        layout->addWidget(button);
        (bound == Bound::lower ? m_lowerButtons : m_upperButtons).append(button);
    }
    return row;
}

void TrimView::setTrimRange(const Range& range)
{
    // An unchanged range must not restart the timer, or it would put off a preview that is already
    // due.
    if (range == m_range)
        return;
    const Range old = m_range;
    m_range = range;
    // The preview follows the bound that moved, and the start when both did: from 5 to 20, a
    // change to 8 to 20 previews 8, and one to 5 to 15 previews 15.
    m_time = old.lowerBound != range.lowerBound ? range.lowerBound : range.upperBound;
    refreshTexts();
    m_slider->refresh();
    // Starting a running timer begins its interval again, so a quick series of changes asks for
    // one picture, after the last of them.
    m_timer->start();
}

void TrimView::setAppliesToAllFilesInGroup(bool applies)
{
    // Goes through the action so that its check mark and m_applyToAllFilesInGroup, set by the
    // toggled signal, stay equal.
    m_applyToAll->setChecked(applies);
}

bool TrimView::isOfKind(const QObject* file) const
{
    if (m_kind == FileKind::video)
        return qobject_cast<const VideoFile*>(file) != nullptr;
    return qobject_cast<const AudioFile*>(file) != nullptr;
}

bool TrimView::canApplyToAllFilesInGroup() const
{
    // With a binding the range belongs to whoever supplied it, not to the file, so there is
    // nothing to pass on to a group.
    if (m_timeRangeBinding || !m_file)
        return false;
    const MediaFileGroup* group = m_file->group();
    if (!group)
        return false;
    const QList<std::shared_ptr<MediaFile>> files = group->groupFiles();
    if (!std::all_of(files.begin(), files.end(), [this](const auto& file) { return isOfKind(file.get()); }))
        return false;
    // The cast relies on the check above having accepted every file. An end equal to this file's
    // own duration counts as "to the end" and suits shorter files too: with 5 to 60 of a 60 s
    // file, a 40 s file is accepted, but with 5 to 50 it is not.
    return std::all_of(files.begin(), files.end(), [this](const std::shared_ptr<MediaFile>& file) {
        const double duration = static_cast<const AudioFile*>(file.get())->duration();
        return m_range.lowerBound <= duration
               && (m_range.upperBound <= duration || m_range.upperBound == m_file->duration());
    });
}

void TrimView::refreshTexts()
{
    m_preview->setTimeText(rangeText(m_time));
    m_rangeLabel->titleLabel()->setText(rangeText(m_range.lowerBound) + QStringLiteral(" \u2013 ")
                                        + rangeText(m_range.upperBound));
    // Asked again on each change, because moving a bound can make the range fit the other files or
    // stop fitting them.
    m_options->setVisible(canApplyToAllFilesInGroup());
}

void TrimView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_options->setVisible(canApplyToAllFilesInGroup());
    if (m_shownOnce)
        return;
    // The first picture waits for the first show, so an editor that is built but not shown starts
    // no work; later shows keep the picture they have.
    m_shownOnce = true;
    regenerate();
}

void TrimView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The strip is taller than its 38 points by its shadow, which falls on the content below. The
    // header is centred in the 38 alone: one 24 high starts at 7.
    m_strip->setGeometry(0, 0, width(), stripHeight + WindowHeaderView::shadow);
    if (auto* header = m_strip->findChild<HeaderView*>())
        header->setGeometry(0, (stripHeight - header->height()) / 2, width(), header->height());
    m_strip->raise();
}

void TrimView::regenerate()
{
    // Keeps the last picture visible under the spinner. A state that is already loading stays as
    // it is, with the picture it carries. This is a reference into the preview, so after
    // setState() it reads the new state.
    const ImageDisplayState& shown = m_preview->state();
    if (shown.kind() == ImageDisplayState::Kind::loaded && shown.image()) {
        m_preview->setState(ImageDisplayState::loading(shown.image()));
        Q_EMIT currentImageChanged();
    }
    // Rounded to the hundredth, like the time label, so that a start moved
    // by eight tenths previews 0.80 rather than 0.79.
    const auto hundredths = static_cast<long long>(std::llround(nonNegative(m_time) * 100));
    const auto* video = qobject_cast<const VideoFile*>(m_file.data());
    // Hundredths are asked for only when the video has a known frame rate; otherwise the whole
    // second is used, so 12.80 asks for 12 and 0.
    const bool withHundredths = video && video->selectedVideoTrack().framesPerSecond() > 0;
    // Each request takes a new number, and showImage() drops answers with an older one, since a
    // slow early picture could otherwise replace a later one.
    const int tag = ++m_requestTag;
    QCoro::connect(m_generator->loadImage(int(hundredths / 100), withHundredths ? int(hundredths % 100) : 0), this,
                   [this, tag](const QUrl& url) { showImage(tag, url); });
}

void TrimView::showImage(int tag, const QUrl& url)
{
    // A request made since decides what shows.
    if (tag != m_requestTag)
        return;
    QImageReader reader(url.toLocalFile());
    QImage image = reader.read();
    if (!image.isNull())
        image = withPlayhead(image);
    // A file that cannot be read gives a null image, which ends as the error state rather than
    // leaving the spinner running.
    m_preview->setState(image.isNull() ? ImageDisplayState::error() : ImageDisplayState::loaded(image));
    Q_EMIT currentImageChanged();
}

QImage TrimView::withPlayhead(const QImage& image) const
{
    if (m_generator->generatorType() != PreviewGenerator::GeneratorType::audio)
        return image;
    const double fraction = m_duration > 0 ? m_time / m_duration : 0;
    // QPainter cannot paint on every format, indexed images among them, so the copy is converted
    // first.
    QImage drawn = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&drawn);
    // The position is in pixels of the picture, which stands for the whole duration: 30 s of 120 s
    // in a picture 800 wide puts the bar at 200.
    const QRectF bar(drawn.width() * fraction, 0, 2, drawn.height());
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(HV::Appearance::accentColor(palette()));
    painter.drawRect(bar);
    return drawn;
}

void TrimView::done()
{
    HVAnalytics::shared().reportEvent(HVAnalytics::appName() + QStringLiteral(".usage.trim"));
    if (!m_file) {
        leave();
        return;
    }
    const std::optional<TimeRange> range = result(m_range, m_file->duration());
    if (m_applyToAllFilesInGroup) {
        if (const MediaFileGroup* group = m_file->group()) {
            for (const std::shared_ptr<MediaFile>& member : group->groupFiles()) {
                if (!isOfKind(member.get()))
                    continue;
                auto* audio = static_cast<AudioFile*>(member.get());
                // No range means the whole file, so each member's range is cleared whatever its
                // length.
                if (!range) {
                    audio->setTimeRange(std::nullopt);
                    continue;
                }
                // Checked again: the range may have changed since the menu
                // offered the group. A file shorter than the start keeps its
                // own range.
                if (audio->duration() < range->start())
                    continue;
                // Cut to what the member has left after the start: start 5 with length 55 gives a
                // 40 s file a length of 35.
                const double length = std::min(range->duration(), audio->duration() - range->start());
                audio->setTimeRange(TimeRange(range->start(), length));
            }
        }
    } else if (m_timeRangeBinding) {
        m_timeRangeBinding->set(range);
    } else {
        m_file->setTimeRange(range);
    }
    leave();
}

void TrimView::cancel()
{
    leave();
}

void TrimView::leave()
{
    // The editor neither closes nor deletes itself; it sets the presentation state looked up from
    // this widget, and whoever follows that state takes the editor away.
    HV::Environment::value(this, mainWindowPresentationStateKey).set(PresentationState::content());
}
