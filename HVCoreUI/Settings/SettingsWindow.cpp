#include "HVCoreUI/Settings/SettingsWindow.h"

#include "HVCoreUI/Bundle+HVCoreUI.h"
#include "HVCoreUI/Windows/WindowRegistry.h"

#include "HVCore/Localization/Localized.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

struct Declaration final
{
    SettingsView::Panes panes;
    std::optional<SettingsView::Selection> selection;
};

Declaration& declaration()
{
    static Declaration declared;
    return declared;
}

// The declared binding; a write moves the open window along.
SettingsView::Selection declaredSelection()
{
    return SettingsView::Selection(
        [] {
            const Declaration& declared = declaration();
            return declared.selection ? declared.selection->get() : std::nullopt;
        },
        [](const std::optional<QString>& identifier) {
            const Declaration& declared = declaration();
            if (!declared.selection)
                return;
            declared.selection->set(identifier);
            if (auto* window = qobject_cast<SettingsWindow*>(WindowRegistry::shared().window(SettingsWindow::windowID)))
                window->view()->refreshSelection();
        });
}

} // namespace

const QString SettingsWindow::windowID = QStringLiteral("HVCore.SettingsWindow");

const HV::Environment::Key<SettingsView::Selection> SettingsWindow::settingsPaneSelectionKey{
    "settingsPaneSelection", [](const QWidget*) { return declaredSelection(); }};

SettingsWindow::SettingsWindow(SettingsView::Panes panes, SettingsView::Selection selectionBinding, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(windowID);
    setWindowTitle(title());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The view keeps its size on a screen smaller than the window (which
    // is then cut to the screen): it scrolls rather than being squeezed.
    auto* scrolling = new QScrollArea(this);
    scrolling->setObjectName(QStringLiteral("SettingsWindowScrollArea"));
    scrolling->setFrameShape(QFrame::NoFrame);
    scrolling->setFocusPolicy(Qt::NoFocus);
    scrolling->setWidgetResizable(true);
    m_view = new SettingsView(std::move(panes), std::move(selectionBinding));
    m_view->setMinimumSize(windowWidth, windowHeight);
    scrolling->setWidget(m_view);
    layout->addWidget(scrolling);
    setFixedSize(windowWidth, windowHeight);
    // A window cut lower than its view scrolls up and down, and is as much
    // wider as its scroll bar takes (where the screen has the room): the
    // view keeps its width, and nothing is reached only sideways.
    QScrollBar* bar = scrolling->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        const int extent = maximum > 0 ? bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar) : 0;
        if (minimumWidth() != windowWidth + extent)
            setFixedWidth(windowWidth + extent);
    });
    auto* close = new QShortcut(QKeySequence::Close, this);
    close->setContext(Qt::WindowShortcut);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

QString SettingsWindow::title()
{
    // Qt follows every title with " — <display name>" once the application
    // has a display name (which then differs from its plain name).
    const QString displayName = QGuiApplication::applicationDisplayName();
    if (displayName != QCoreApplication::applicationName())
        return Localized(QStringLiteral("Settings"), HV::Bundle::coreUI());
    return Localized(QStringLiteral("%@ Settings"), {displayName}, HV::Bundle::coreUI());
}

void SettingsWindow::keyPressEvent(QKeyEvent* event)
{
    // What reaches the window is no control's: a drop-down or a sheet that
    // is open has its own keys.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SettingsWindow::declare(SettingsView::Panes panes, SettingsView::Selection selectionBinding)
{
    Declaration& declared = declaration();
    if (panes.isEmpty()) {
        declared = {};
        WindowRegistry::shared().registerWindow(windowID, nullptr);
        return;
    }
    declared.panes = std::move(panes);
    declared.selection = std::move(selectionBinding);
    WindowRegistry::shared().registerWindow(windowID, [] {
        const Declaration& current = declaration();
        return new SettingsWindow(current.panes, declaredSelection());
    });
}
