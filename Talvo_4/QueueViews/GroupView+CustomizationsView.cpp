/*
 * Builds the popup's content for one group: the destination section, whatever sections the
 * installed maker supplies, and a bar with a load menu and two buttons. The maker is shared by all
 * views and is read once, during construction, so it has to be installed before a view is made.
 * The bar's actions go to the group through a weak pointer and do nothing once the group is gone.
 */
#include "Talvo_4/QueueViews/GroupView+CustomizationsView.h"

#include "Talvo_4/QueueViews/GroupView+DestinationSection.h"
#include "Talvo_4/QueueViews/ScheduledStartView.h"
#include "Talvo_4/Shared/FixedImageSizeButton.h"
#include "Talvo_4/Shared/SettingsPaneIdentifiers.h"

#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/CustomGroup.h"
#include "TalvoKit/Queue/CustomGroupRegistry.h"

#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Settings/SettingsWindow.h"
#include "HVCoreUI/Tooltips/View+Tooltips.h"
#include "HVCoreUI/Windows/WindowAccess.h"
#include "HVCoreUI/Windows/WindowRegistry.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

// A static inside the function, so that it exists at the first call from anywhere, whatever order
// the program's globals are set up in.
GroupViewCustomizationsView::SectionsFactory& sectionsFactory()
{
    static GroupViewCustomizationsView::SectionsFactory factory;
    return factory;
}

} // namespace

GroupViewCustomizationsView::SectionsFactory GroupViewCustomizationsView::setSectionsFactory(SectionsFactory factory)
{
    // After the swap the parameter holds the former maker, which the caller can put back later.
    // Views that already exist keep their sections.
    std::swap(sectionsFactory(), factory);
    return factory;
}

GroupViewCustomizationsView::GroupViewCustomizationsView(ConversionGroup& group, Preset* preset, QWidget* parent)
    : QWidget(parent), m_group(&group)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->setSpacing(8);
    auto* form = new QVBoxLayout;
    form->setContentsMargins(12, 0, 12, 0);
    m_destination = new GroupViewDestinationSection(group, this);
    form->addWidget(m_destination);
    if (const SectionsFactory& factory = sectionsFactory()) {
        // The maker may return null; the form then holds the destination alone.
        if (QWidget* sections = factory(group, preset, this))
            form->addWidget(sections, 1);
    }
    layout->addLayout(form, 1);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("CustomizationsBar"));
    bar->setFixedHeight(barHeight);
    bar->setAutoFillBackground(true);
    // The automatic background fill paints with the Window colour, so replacing that one role in a
    // copy of the palette recolours the bar.
    QPalette thin = bar->palette();
    thin.setColor(QPalette::Window, thin.color(QPalette::AlternateBase));
    bar->setPalette(thin);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 12, 8);
    m_loadFrom = new QToolButton(bar);
    m_loadFrom->setText(text("Load From..."));
    m_loadFrom->setPopupMode(QToolButton::InstantPopup);
    // The button is made the menu's parent because setMenu() takes no ownership.
    m_loadFrom->setMenu(new QMenu(m_loadFrom));
    connect(m_loadFrom->menu(), &QMenu::aboutToShow, this, &GroupViewCustomizationsView::rebuildLoadMenu);
    // Filled once now, so the menu has its entries before it first opens; from then on it is
    // filled again each time it is about to show, which picks up groups added, renamed or removed
    // meanwhile.
    rebuildLoadMenu();
    row->addWidget(m_loadFrom);
    row->addStretch(1);
    m_sort = new FixedImageSizeButton(QStringLiteral("textformat.characters"), text("Sort by Name"), [this] {
        if (m_group)
            m_group->sortByName();
    }, bar);
    HV::tooltip(m_sort, text("Sort by Name"));
    row->addWidget(m_sort);
    m_schedule = new FixedImageSizeButton(QStringLiteral("clock"), text("Schedule Start"),
                                          [this] { showScheduledStart(); }, bar);
    HV::tooltip(m_schedule, text("Schedule Start"));
    row->addWidget(m_schedule);
    layout->addWidget(bar);
}

void GroupViewCustomizationsView::rebuildLoadMenu()
{
    QMenu* menu = m_loadFrom->menu();
    menu->clear();
    CustomGroupRegistry& registry = CustomGroupRegistry::shared();
    for (CustomGroup* custom : registry.sortedGroups()) {
        // The menu's entries outlast this loop, and the custom group may be deleted before its
        // entry is clicked; the weak pointer then turns the click into nothing.
        QPointer<CustomGroup> chosen = custom;
        menu->addAction(custom->name(), this, [this, chosen] {
            // The customizations alone: name, preset, files and destination
            // stay the group's.
            if (m_group && chosen)
                m_group->setCustomizations(chosen->customizations());
        });
    }
    if (registry.customGroups().isEmpty())
        menu->addAction(text("No Custom Groups"))->setEnabled(false);
    menu->addSeparator();
    menu->addAction(text("Manage Custom Groups..."), this, &GroupViewCustomizationsView::manageCustomGroups);
}

void GroupViewCustomizationsView::manageCustomGroups()
{
    // The window first, then its pane, so the pane shows whether or not the
    // window was open.
    WindowRegistry::shared().open(SettingsWindow::windowID);
    HV::Environment::value(this, SettingsWindow::settingsPaneSelectionKey)
        .set(SettingsPaneIdentifiers::customGroups);
}

void GroupViewCustomizationsView::showScheduledStart()
{
    // One sheet at a time: the pointer is weak, so it reads null again once the sheet is deleted
    // and the next call can open a new one.
    if (!m_group || m_scheduledStartSheet)
        return;
    // Over the window: the popup this view lies in closes.
    m_scheduledStartSheet = ScheduledStartView::present(m_group, HV::presentingWindow(this));
}
