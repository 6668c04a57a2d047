/*
 * Shows the conversion queue's state in one line and offers the buttons beside it. The queue's and
 * the batch processor's signals lead to showStatistics, which rebuilds m_sections, sets the start
 * button and calls updateLabel. A resize of the label reaches updateLabel through the event
 * filter, so the stored sections are fitted again without asking the queue. A click on the start
 * button runs the coroutine startAll, whose errors come back to the bar's own ErrorManager. Mouse
 * presses and moves are offered to m_drag first.
 */
#include "Talvo_4/Shell/StatusBar.h"

#include "Talvo_4/FileIntake/OpenFilesButton.h"
#include "Talvo_4/QueueViews/Glass.h"
#include "Talvo_4/Shell/Scenes.h"
#include "Talvo_4/Shell/WindowDrag.h"

#include "TalvoKit/Queue/BatchProcessor.h"

#include "HVCoreUI/Environment/Appearance.h"
#include "HVCoreUI/Errors/ErrorAlert.h"
#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/Tooltips/View+Tooltips.h"
#include "HVCoreUI/Windows/WindowRegistry.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>

#include <QCoroTask>

namespace {

QString text(const char* key, const QVariantList& arguments = {})
{
    return Localized(QString::fromUtf8(key), arguments, HVBundle::main());
}

// The button shows only an icon, so the name serves both as its tooltip and as its text for
// assistive tools.
QToolButton* symbolButton(const QString& name, const QIcon& icon, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    button->setAccessibleName(name);
    HV::tooltip(button, name);
    return button;
}

// The queue's start of every group; each failure goes to the bar's alert.
QCoro::Task<> startAll(QPointer<ErrorManager> manager)
{
    auto starting = ConversionQueue::shared().startAll();
    // The bar may be destroyed while this waits. The QPointer is then null and the errors are
    // dropped instead of reaching a deleted manager.
    const QList<std::exception_ptr> errors = co_await starting;
    for (const std::exception_ptr& error : errors) {
        if (manager)
            manager->registerError(error);
    }
}

} // namespace

StatusBar::StatusBar(QWidget* parent) : QWidget(parent), m_errorManager(new ErrorManager(this))
{
    setObjectName(QStringLiteral("StatusBar"));
    setFixedHeight(barHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(4);
    const QColor ink = palette().color(QPalette::ButtonText);
    m_startButton = symbolButton(text("Start Conversions"), HV::symbolIcon(QStringLiteral("play"), ink), this);
    connect(m_startButton, &QToolButton::clicked, this, &StatusBar::startConversions);
    layout->addWidget(m_startButton);
    m_openFilesButton = new OpenFilesButton(nullptr, this);
    m_openFilesButton->setAccessibleName(text("Open..."));
    HV::tooltip(m_openFilesButton, text("Open..."));
    layout->addWidget(m_openFilesButton);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("StatusBarLabel"));
    m_label->setAlignment(Qt::AlignCenter);
    // With the ignored width policy the text has no say in the layout. Otherwise a long status
    // would hold the window wide, and a new text could change the very width it was fitted to.
    m_label->setMinimumWidth(1);
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont subheadline = m_label->font();
    subheadline.setPointSizeF(subheadline.pointSizeF() * 0.92);
    m_label->setFont(subheadline);
    // The label gets its width from the layout, after the constructor and again whenever the bar
    // changes size, so the fitting follows the label's own resize events.
    m_label->installEventFilter(this);
    layout->addWidget(m_label, 1);
    m_supportButton = symbolButton(text("Contact Support"), HV::symbolIcon(QStringLiteral("lifepreserver"), ink), this);
    connect(m_supportButton, &QToolButton::clicked, this,
            [] { WindowRegistry::shared().open(Scenes::supportWindowIdentifier); });
    // Hidden while no support window is declared, so that it never opens nothing.
    m_supportButton->setHidden(!WindowRegistry::shared().hasWindow(Scenes::supportWindowIdentifier));
    layout->addWidget(m_supportButton);
    HV::errorAlert(this, m_errorManager);

    ConversionQueue& queue = ConversionQueue::shared();
    connect(&queue, &ConversionQueue::statisticsChanged, this, [this] { showStatistics(ConversionQueue::shared().statistics()); });
    connect(&queue, &ConversionQueue::groupsChanged, this, [this] { showStatistics(ConversionQueue::shared().statistics()); });
    // Files still being read are not part of the statistics, so their coming and going needs
    // signals of its own. Both signals have the same type, which lets one loop connect them.
    for (const auto changed : {&BatchProcessor::pendingFilesAdded, &BatchProcessor::pendingFilesTaken})
        connect(&queue.batchProcessor(), changed, this, [this] { showStatistics(ConversionQueue::shared().statistics()); });
    // The signals report changes only; this call fills the bar with the state the queue already
    // has.
    showStatistics(queue.statistics());
}

StatusBar::~StatusBar() = default;

QStringList StatusBar::sections(const ConversionQueue::Statistics& statistics, qsizetype pendingFiles)
{
    // Files still being read are no conversions yet, but they are there.
    const QString reading = pendingFiles > 0 ? text("Reading %li Files...", {qint64(pendingFiles)}) : QString();
    // Without conversions there is one section at most: 3 pending files give the reading text
    // alone, and none gives "No Conversions".
    if (statistics.numberOfFiles <= 0)
        return {reading.isEmpty() ? text("No Conversions") : reading};
    // Example: 10 files, 4 of them counted as running with 1 paused and 1 waiting among them, 3
    // idle and 1 failed. That gives 2 running, 1 waiting, 1 paused, 3 waiting to start, 10 - 4 - 3
    // - 1 = 2 finished and 1 failed, which add up to 10 again.
    QStringList sections{text("%li Conversions", {statistics.numberOfFiles})};
    // A paused conversion, one still waiting for its turn and a failed one
    // are said as such, not counted as running and finished.
    const qint64 running = statistics.numberOfRunningConversions - statistics.numberOfPausedConversions
                           - statistics.numberOfWaitingConversions;
    if (running > 0)
        sections.append(text("%li Running", {running}));
    if (statistics.numberOfWaitingConversions > 0)
        sections.append(text("%li Waiting", {statistics.numberOfWaitingConversions}));
    if (statistics.numberOfPausedConversions > 0)
        sections.append(text("%li Paused", {statistics.numberOfPausedConversions}));
    // When all files are idle the first section already gives their number, so it is not repeated.
    if (statistics.numberOfIdleConversions > 0 && statistics.numberOfIdleConversions != statistics.numberOfFiles)
        sections.append(text("%li Waiting to Start", {statistics.numberOfIdleConversions}));
    // Finished files are what remains after the other states. Paused and waiting ones are inside
    // the running count, so they are not subtracted again.
    const qint64 finished = statistics.numberOfFiles - statistics.numberOfRunningConversions
                            - statistics.numberOfIdleConversions - statistics.numberOfFailedConversions;
    if (finished > 0)
        sections.append(text("%li Finished", {finished}));
    if (statistics.numberOfFailedConversions > 0)
        sections.append(text("%li Failed", {statistics.numberOfFailedConversions}));
    if (!reading.isEmpty())
        sections.append(reading);
    return sections;
}

QString StatusBar::fittingText(const QStringList& sections, const QFontMetrics& metrics, int width)
{
    // Tries all sections first, then one fewer each time, down to two. If three need 200 pixels
    // and two need 120, a width of 150 shows two, and a width of 100 shows the first alone, which
    // is returned unmeasured.
    for (qsizetype count = sections.size(); count > 1; --count) {
        const QString candidate = sections.first(count).join(QStringLiteral(" • "));
        if (metrics.horizontalAdvance(candidate) <= width)
            return candidate;
    }
    return sections.isEmpty() ? QString() : sections.constFirst();
}

void StatusBar::showStatistics(const ConversionQueue::Statistics& statistics)
{
    // The sections are kept because updateLabel needs the full list again at every new width.
    m_sections = sections(statistics, ConversionQueue::shared().batchProcessor().pendingFiles().size());
    m_startButton->setVisible(statistics.numberOfIdleConversions >= 1);
    // The button stays, but says nothing to assistive tools on an empty
    // queue (the empty view's own button is there).
    const bool noGroups = ConversionQueue::shared().groups().isEmpty();
    m_openFilesButton->setAccessibleName(noGroups ? QString() : text("Open..."));
    updateLabel();
}

QString StatusBar::statusText() const
{
    return m_label->text();
}

void StatusBar::startConversions()
{
    // A QCoro task begins to run when it is called and goes on after its Task object is gone, so
    // the click handler returns without waiting for the groups to start.
    QCoro::Task<> starting = startAll(QPointer<ErrorManager>(m_errorManager));
    Q_UNUSED(starting);
}

void StatusBar::updateLabel()
{
    const QString shown = fittingText(m_sections, m_label->fontMetrics(), m_label->contentsRect().width());
    m_label->setText(shown);
    // Assistive tools get every section, including those a narrow bar leaves out.
    m_label->setAccessibleName(m_sections.join(QStringLiteral(" • ")));
}

void StatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the one-pixel outline inside the widget. At a height of 32 the
    // shape is 31 high, and its radius of 15.5 makes the ends half circles.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(shape, shape.height() / 2, shape.height() / 2);
    if (HV::Appearance::isDark(palette())) {
        Glass::paintGroupHeader(painter, capsule, palette());
        return;
    }
    QColor glass = palette().color(QPalette::Window).lighter(104);
    painter.fillPath(capsule, glass);
    QColor outline = palette().color(QPalette::Shadow);
    outline.setAlphaF(0.11);
    painter.setPen(QPen(outline, 1));
    painter.drawPath(capsule);
}

void StatusBar::mousePressEvent(QMouseEvent* event)
{
    // The bar drags the window.
    if (m_drag.press(*event)) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void StatusBar::mouseMoveEvent(QMouseEvent* event)
{
    // Moves that are not part of a drag keep QWidget's handling.
    if (!m_drag.move(this, *event))
        QWidget::mouseMoveEvent(event);
}

bool StatusBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_label && event->type() == QEvent::Resize)
        updateLabel();
    // The resize is only observed; the base class's answer lets the label go on to handle it.
    return QWidget::eventFilter(watched, event);
}
