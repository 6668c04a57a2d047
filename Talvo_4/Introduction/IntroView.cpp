/*
 * Runs the introduction as a chain of steps with a single live page: setStep() builds the new
 * page, puts it in the stack, disposes of the old one and tells the bottom bar and the listeners.
 * The list of missing presets is made once, with the view, and lent to each presets page, so
 * choices survive moving back and forth although the pages themselves do not. The static next()
 * and previous() only compute the neighbouring step and change nothing.
 */
#include "Talvo_4/Introduction/IntroView.h"

#include "Talvo_4/Introduction/IntroView+BasicSettings.h"
#include "Talvo_4/Introduction/IntroView+BottomBar.h"
#include "Talvo_4/Introduction/IntroView+Final.h"
#include "Talvo_4/Introduction/IntroView+FullDiskAccess.h"
#include "Talvo_4/Introduction/IntroView+Initial.h"

#include "Talvo_4/FileTools/ScrollingPage.h"

#include "TalvoKit/Presets/PresetRegistry.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Logging/HVFatalError.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

// From the welcome page an App Store build goes to disk access and then to the basic settings;
// other builds go to the basic settings directly.
IntroView::Step IntroView::next(Step step, bool isAppStoreBuild)
{
    switch (step) {
    case Step::initial: return isAppStoreBuild ? Step::fullDiskAccess : Step::basicSettings;
    case Step::fullDiskAccess: return Step::basicSettings;
    case Step::basicSettings: return Step::presets;
    case Step::presets: return Step::final;
    case Step::final: break;
    }
    HVFatalError(QStringLiteral("The final page of the introduction has no next page."));
}

// Mirrors next() for the steps a build shows, so a change to the order must be made in both.
IntroView::Step IntroView::previous(Step step, bool isAppStoreBuild)
{
    switch (step) {
    case Step::initial: break;
    case Step::fullDiskAccess: return Step::initial;
    case Step::basicSettings: return isAppStoreBuild ? Step::fullDiskAccess : Step::initial;
    case Step::presets: return Step::basicSettings;
    case Step::final: return Step::presets;
    }
    HVFatalError(QStringLiteral("The first page of the introduction has no previous page."));
}

bool IntroView::isAppStoreBuild()
{
    return AppSetup().buildType() == ApplicationSetup::BuildType::appStore();
}

IntroView::IntroView(QWidget* parent)
    : QWidget(parent), m_missingPresetSections(IntroMissingSection::createMissingSections())
{
    setObjectName(QStringLiteral("IntroView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A window smaller than a page scrolls the page; the bar with its
    // buttons stays in sight below it.
    auto* scroller = new QWidget(this);
    m_pages = new QStackedWidget(scroller);
    scrollingPageLayout(scroller)->addWidget(m_pages);
    // Looked up by object name after scrollingPageLayout() has set up the scroller; it is null
    // when no area bears that name, which setStep() allows for.
    m_pageScroll = scroller->findChild<QScrollArea*>(QStringLiteral("PageScrollArea"));
    column->addWidget(scroller, 1);
    m_bottomBar = new IntroBottomBar(this, this);
    column->addWidget(m_bottomBar);
    // makePage() parents the page to m_pages, so the stack has to exist by now.
    m_page = makePage(m_step);
    m_pages->addWidget(m_page);
    m_bottomBar->refresh();
}

void IntroView::setStep(Step step)
{
    // Asking for the current step again builds no page, adds no presets and emits no signal.
    if (step == m_step)
        return;
    // The new step is stored first, so step() already answers with it when the bar refreshes and
    // the signal goes out.
    const Step leaving = std::exchange(m_step, step);
    // Only this one move adds presets; reaching the final page from another step would add none.
    if (leaving == Step::presets && step == Step::final)
        addChosenPresets();
    QWidget* page = makePage(step);
    m_pages->addWidget(page);
    m_pages->setCurrentWidget(page);
    // The new page is current before the old one leaves the stack, so no other page shows in
    // between. deleteLater() lets a handler of the old page that is still running finish before
    // its widget goes.
    if (m_page) {
        m_pages->removeWidget(m_page);
        m_page->deleteLater();
    }
    m_page = page;
    // A page opens at its top, wherever the last one was scrolled to.
    if (m_pageScroll)
        m_pageScroll->verticalScrollBar()->setValue(m_pageScroll->verticalScrollBar()->minimum());
    m_bottomBar->refresh();
    Q_EMIT stepChanged(step);
}

void IntroView::addChosenPresets()
{
    PresetRegistry& registry = PresetRegistry::shared();
    for (const IntroMissingSection& section : std::as_const(m_missingPresetSections)) {
        for (const IntroMissingPreset& entry : section.presets) {
            // Each new preset takes its class's default name.
            if (entry.isEnabled)
                registry.addPreset(*entry.presetType, entry.presetType->defaultName());
        }
    }
}

QSize IntroView::sizeHint() const
{
    // Takes the larger value in each direction: a layout asking for 700 by 600 gives 900 by 600.
    return QWidget::sizeHint().expandedTo(QSize(preferredWidth, preferredHeight));
}

QWidget* IntroView::makePage(Step step)
{
    switch (step) {
    case Step::initial: return new IntroInitialView(m_pages);
    case Step::fullDiskAccess: return new IntroFullDiskAccessView(m_pages);
    case Step::basicSettings: return new IntroBasicSettingsView(SettingsManager::talvoKit(), m_pages);
    case Step::presets: return new IntroPresetsView(m_missingPresetSections, m_pages);
    case Step::final: return new IntroFinalView(m_pages);
    }
    return new QWidget(m_pages);
}
