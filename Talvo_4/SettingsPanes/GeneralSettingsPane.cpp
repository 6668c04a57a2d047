/*
 * The General pane's form is built from toggles bound straight to two settings stores, plus a
 * picker for the maximum number of conversions. User choices in the picker pass through
 * GeneralSettingsModel, which writes the setting and rebuilds the queue, and "Custom..." goes on
 * to a window-modal alert. Observers on both stores bring changes back into the toggles, the
 * picker and the footer. The sections are optional, so code that touches the performance widgets
 * first checks that m_performance exists.
 */
#include "Talvo_4/SettingsPanes/GeneralSettingsPane.h"

#include "Talvo_4/FileIntake/AutomationURLConfirmationProcessor.h"
#include "Talvo_4/SettingsPanes/SettingsFormSection.h"
#include "Talvo_4/Shared/FixedImageWidthComponents.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"

#include "HVCoreUI/HelpBook/HelpButton.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

SettingsManager& kitStore()
{
    return SettingsManager::talvoKit();
}

// A flag of the kit's store as a binding, through its getter and setter.
HV::Binding<bool> kitFlag(bool (TalvoKitSettings::*get)() const, void (TalvoKitSettings::*set)(bool))
{
    // The kit's settings are fetched anew at each read and write, so the binding holds just the
    // two member pointers.
    return HV::Binding<bool>([get] { return (TalvoKitSettings::kit().*get)(); },
                             [set](const bool& value) { (TalvoKitSettings::kit().*set)(value); });
}

HV::Binding<bool> applicationFlag(const SettingsManager::TypedKey<bool>& key)
{
    // The key is captured by reference and must outlive the binding, so pass a long-lived key and
    // not a temporary.
    return HV::Binding<bool>([&key] { return SettingsManager::shared().value(key); },
                             [&key](const bool& value) { SettingsManager::shared().setValue(key, value); });
}

SettingsProperty kitProperty(const char* name)
{
    return SettingsProperty{QString::fromUtf8(name)};
}

} // namespace

const QString GeneralSettingsPane::paneIdentifier = QStringLiteral("com.halvard.talvo.general");

QString GeneralSettingsPane::name() const
{
    return text("General");
}

QStringList GeneralSettingsPane::searchablePhrases() const
{
    QStringList phrases;
    // These strings repeat the titles used by the add...Section methods and go through the same
    // localization. A renamed or added row needs the same change here, or a search won't find it
    // by its visible title.
    for (const char* key : {"When done processing files", "Play a sound", "Quit Talvo", "Put computer to sleep",
                            "Bounce icon in the Dock", "Automatically remove completed conversions", "Performance",
                            "Enable Thumbnail Generation", "Low power mode", "Maximum number of concurrent conversions",
                            "Automation", "Let automation URLs remove originals and call back without asking"})
        phrases.append(text(key));
    return phrases;
}

SettingsPaneIconConfiguration GeneralSettingsPane::enhancedIcon() const
{
    return SettingsPaneIconConfiguration(QStringLiteral("gear"), QGuiApplication::palette().color(QPalette::Highlight));
}

QWidget* GeneralSettingsPane::makeBody() const
{
    // The view starts without a parent, so the caller has to take it over. With no recreateQueue
    // given, the model falls back to TaskSupport.
    return new GeneralSettingsView();
}

GeneralSettingsPane::GeneralSettingsView::GeneralSettingsView(std::function<void()> recreateQueue, QWidget* parent)
    : GeneralSettingsView({Section::whenDone, Section::performance, Section::automation}, std::move(recreateQueue),
                          parent)
{
}

GeneralSettingsPane::GeneralSettingsView::GeneralSettingsView(const QList<Section>& sections,
                                                              std::function<void()> recreateQueue, QWidget* parent)
    : QWidget(parent), m_model(TalvoKitSettings::kit(), std::move(recreateQueue))
{
    // The layout must exist before the loop below, because each section adds itself through
    // layout().
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(18);
    for (const Section section : sections) {
        switch (section) {
        case Section::whenDone: addWhenDoneSection(); break;
        case Section::performance: addPerformanceSection(); break;
        case Section::automation: addAutomationSection(); break;
        }
    }
    column->addStretch(1);

    // Read before the observers are set up: lowPowerModeSeen compares against this value, and a
    // wrong start would make it miss a change or rebuild the queue without one. The performance
    // footer below needs it too.
    m_lowPowerMode = m_model.kit().lowPowerMode();
    if (m_performance)
        refreshPerformance();

    // Changes made elsewhere show here; low-power mode rebuilds the queue
    // whenever it changes while the pane is shown.
    const auto refreshToggles = [this] {
        // The list is read when a change arrives, so a toggle counts as long as it was appended to
        // m_toggles.
        for (FixedImageSizeToggle* toggle : std::as_const(m_toggles))
            toggle->refresh();
    };
    // These two settings live in the kit's store and the five keys below in the application's
    // shared store, so each group is observed where it is written.
    for (const char* property : {"disableThumbnails", "clearsFinishedItemsRightAway"})
        kitStore().observe(kitProperty(property), this, refreshToggles);
    for (const auto* key : {&TalvoSettings::playSoundWhenDoneKey(), &TalvoSettings::quitWhenDoneKey(),
                            &TalvoSettings::putComputerToSleepWhenDoneKey(), &TalvoSettings::bounceDockIconWhenDoneKey(),
                            &AutomationURLConfirmationProcessor::allowsWithoutAskingKey()})
        SettingsManager::shared().observe(*key, this, refreshToggles);
    kitStore().observe(kitProperty("lowPowerMode"), this, [this, refreshToggles] {
        refreshToggles();
        lowPowerModeSeen();
    });
    kitStore().observe(kitProperty("maxNumberOfConcurrentConversions"), this, [this] {
        if (!m_performance)
            return;
        // While the alert is open the picker is left alone; closeCustomAlert refills it at the
        // end. The footer is still brought up to date.
        if (!m_customAlert)
            rebuildMaximumPicker(m_model.kit().maxNumberOfConcurrentConversions());
        refreshPerformance();
    });
}

FixedImageSizeToggle* GeneralSettingsPane::GeneralSettingsView::toggle(const QString& title) const
{
    for (FixedImageSizeToggle* toggle : m_toggles) {
        // Titles are compared as localized text, so pass the translated title. The result is null
        // when the section holding that toggle is not shown.
        if (toggle->accessibleName() == title)
            return toggle;
    }
    return nullptr;
}

void GeneralSettingsPane::GeneralSettingsView::addWhenDoneSection()
{
    m_whenDone = new SettingsFormSection(text("When done processing files"), this);
    addToggle(m_whenDone, text("Play a sound"), QStringLiteral("speaker.wave.1.fill"),
              applicationFlag(TalvoSettings::playSoundWhenDoneKey()));
    addToggle(m_whenDone, text("Quit Talvo"), QStringLiteral("xmark.circle"),
              applicationFlag(TalvoSettings::quitWhenDoneKey()));
    addToggle(m_whenDone, text("Put computer to sleep"), QStringLiteral("zzz"),
              applicationFlag(TalvoSettings::putComputerToSleepWhenDoneKey()));
    addToggle(m_whenDone, text("Bounce icon in the Dock"), QStringLiteral("dock.rectangle"),
              applicationFlag(TalvoSettings::bounceDockIconWhenDoneKey()));
    // Unlike the four toggles above, this one is bound to the kit's settings.
    addToggle(m_whenDone, text("Automatically remove completed conversions"), QStringLiteral("clear"),
              kitFlag(&TalvoKitSettings::clearsFinishedItemsRightAway, &TalvoKitSettings::setClearsFinishedItemsRightAway));
    layout()->addWidget(m_whenDone);
}

void GeneralSettingsPane::GeneralSettingsView::addPerformanceSection()
{
    m_performance = new SettingsFormSection(text("Performance"), this);
    const HV::Binding<bool> disabled = kitFlag(&TalvoKitSettings::disableThumbnails, &TalvoKitSettings::setDisableThumbnails);
    // The stored flag says "disabled" but the row says "enable", so both directions are inverted:
    // a stored false shows as on, and switching the toggle off writes true.
    addToggle(m_performance, text("Enable Thumbnail Generation"), QStringLiteral("eye"),
              HV::Binding<bool>([disabled] { return !disabled.get(); },
                                [disabled](const bool& enabled) { disabled.set(!enabled); }));
    auto* lowPower = new QHBoxLayout;
    lowPower->setContentsMargins(0, 0, 0, 0);
    auto* lowPowerToggle = new FixedImageSizeToggle(
        text("Low power mode"), QStringLiteral("battery.25percent"),
        kitFlag(&TalvoKitSettings::lowPowerMode, &TalvoKitSettings::setLowPowerMode), this);
    // This toggle shares its row with a help button and so bypasses addToggle. It must be added to
    // the list by hand, or refreshes and toggle() would miss it.
    m_toggles.append(lowPowerToggle);
    lowPower->addWidget(lowPowerToggle, 1);
    lowPower->addWidget(HelpButton::withHelpText(text("Low power mode limits the number of cores used by some "
                                                      "conversions and only performs one conversion at a time."),
                                                 this),
                        0, Qt::AlignVCenter);
    m_performance->addRow(lowPower);
    // makeMaximumRow also sets m_maximumRow and m_maximumPicker, which refreshPerformance and
    // rebuildMaximumPicker use unchecked once m_performance is set.
    m_performance->addRow(makeMaximumRow());
    layout()->addWidget(m_performance);
}

void GeneralSettingsPane::GeneralSettingsView::addAutomationSection()
{
    m_automation = new SettingsFormSection(text("Automation"), this);
    addToggle(m_automation, text("Let automation URLs remove originals and call back without asking"),
              QStringLiteral("link"), applicationFlag(AutomationURLConfirmationProcessor::allowsWithoutAskingKey()));
    layout()->addWidget(m_automation);
}

void GeneralSettingsPane::GeneralSettingsView::addToggle(SettingsFormSection* section, const QString& title,
                                                         const QString& symbol, HV::Binding<bool> on)
{
    auto* toggle = new FixedImageSizeToggle(title, symbol, std::move(on), section);
    m_toggles.append(toggle);
    section->addRow(toggle);
}

QWidget* GeneralSettingsPane::GeneralSettingsView::makeMaximumRow()
{
    m_maximumRow = new QWidget(this);
    auto* row = new QHBoxLayout(m_maximumRow);
    row->setContentsMargins(0, 0, 0, 0);
    const QString title = text("Maximum number of concurrent conversions");
    row->addWidget(new FixedImageLabel(title, QStringLiteral("cpu"), m_maximumRow), 1);
    m_maximumPicker = new QComboBox(m_maximumRow);
    m_maximumPicker->setAccessibleName(title);
    row->addWidget(m_maximumPicker);
    rebuildMaximumPicker(m_model.kit().maxNumberOfConcurrentConversions());
    // Only the user's choices act, never the picker's own refills.
    connect(m_maximumPicker, &QComboBox::activated, this, &GeneralSettingsView::maximumChosen);
    return m_maximumRow;
}

void GeneralSettingsPane::GeneralSettingsView::rebuildMaximumPicker(std::optional<qint64> selection)
{
    // Clearing and refilling moves the current index; blocking keeps those steps from reaching
    // listeners as changes.
    const QSignalBlocker blocking(m_maximumPicker);
    m_maximumPicker->clear();
    m_pickerValues.clear();
    for (const GeneralSettingsModel::MaximumEntry& entry :
         GeneralSettingsModel::maximumEntries(m_model.kit().maxNumberOfConcurrentConversions())) {
        if (entry.kind == GeneralSettingsModel::MaximumEntry::Kind::divider) {
            m_maximumPicker->insertSeparator(m_maximumPicker->count());
            // A separator takes up an index in the combo box, so it needs a placeholder here to
            // keep both lists aligned. With nothing stored, index 0 is "Default", 1 a separator, 2
            // the number 1, 7 the number 10, 8 a separator and 9 "Custom...".
            m_pickerValues.append(std::nullopt);
            continue;
        }
        m_maximumPicker->addItem(entry.title);
        m_pickerValues.append(entry.value);
        // Two empty optionals compare equal, so an empty selection picks "Default". Dividers have
        // left the loop body by now and can't match it.
        if (entry.value == selection)
            m_maximumPicker->setCurrentIndex(m_maximumPicker->count() - 1);
    }
}

void GeneralSettingsPane::GeneralSettingsView::maximumChosen(int index)
{
    // Guards the lookup below against an index outside the list, such as -1 for no entry.
    if (index < 0 || index >= m_pickerValues.size())
        return;
    // An ordinary choice is already stored when this returns. After "Custom..." nothing new is
    // stored, and the picker stays on that entry until closeCustomAlert refills it.
    if (m_model.chooseMaximum(m_pickerValues.at(index)) == GeneralSettingsModel::Choice::opensCustomAlert)
        openCustomAlert();
}

void GeneralSettingsPane::GeneralSettingsView::openCustomAlert()
{
    // One alert at a time: m_customField and m_customOK belong to the open one, and a second would
    // overwrite them.
    if (m_customAlert)
        return;
    auto* alert = new QDialog(this);
    alert->setObjectName(QStringLiteral("CustomMaximumAlert"));
    alert->setWindowTitle(text("Enter number of concurrent conversions:"));
    alert->setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(alert);
    auto* title = new QLabel(text("Enter number of concurrent conversions:"), alert);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    m_customField = new QLineEdit(alert);
    // Written with the same widget locale that later parses it, so the starting text is accepted
    // as it stands: in an English locale 1000 appears as "1,000" and reads back as 1000.
    m_customField->setText(locale().toString(
        GeneralSettingsModel::initialCustomMaximum(m_model.kit().maxNumberOfConcurrentConversions())));
    column->addWidget(m_customField);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, alert);
    m_customOK = buttons->button(QDialogButtonBox::Ok);
    m_customOK->setText(text("OK"));
    m_customOK->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(text("Cancel"));
    column->addWidget(buttons);
    // No maximum below one: OK waits for a whole number of at least 1.
    const auto check = [this] {
        m_customOK->setEnabled(GeneralSettingsModel::customMaximum(m_customField->text(), locale()).has_value());
    };
    connect(m_customField, &QLineEdit::textChanged, alert, check);
    // The field was filled before the signal was connected, so the first check has to be made by
    // hand.
    check();
    connect(buttons, &QDialogButtonBox::accepted, alert, [this] { closeCustomAlert(true); });
    connect(buttons, &QDialogButtonBox::rejected, alert, [this] { closeCustomAlert(false); });
    // Escape or the window's close button rejects the dialog without going through the button box.
    // Both count as Cancel, and the test skips an alert that closeCustomAlert has already dealt
    // with.
    connect(alert, &QDialog::rejected, this, [this] {
        if (m_customAlert)
            closeCustomAlert(false);
    });
    m_customAlert = alert;
    // show() returns at once, so the answer arrives later through the connections above and not as
    // a result here.
    alert->show();
    // With the number selected, typing replaces it.
    m_customField->selectAll();
    m_customField->setFocus();
}

void GeneralSettingsPane::GeneralSettingsView::closeCustomAlert(bool accepted)
{
    // Keeps hold of the dialog after the member is cleared, and turns null if the dialog is
    // destroyed in the meantime.
    QPointer<QDialog> alert = m_customAlert;
    const std::optional<qint64> number =
        accepted ? GeneralSettingsModel::customMaximum(m_customField->text(), locale()) : std::nullopt;
    // An accept with unusable text leaves the alert open and the settings untouched. A cancel also
    // has no number but carries on.
    if (accepted && !number)
        return;
    // Cleared before the model writes, so that the observer of the maximum no longer sees an open
    // alert and may refill the picker.
    m_customAlert = nullptr;
    if (number)
        m_model.commitCustomMaximum(*number);
    else
        m_model.cancelCustomMaximum();
    // Needed after Cancel too: the stored value is the same, but the picker still stands on
    // "Custom...". After OK with 7, the refill adds an entry for 7 and selects it.
    rebuildMaximumPicker(m_model.kit().maxNumberOfConcurrentConversions());
    if (alert) {
        alert->hide();
        // This runs inside a signal of the dialog's own buttons, so deletion waits for the event
        // loop; deleting at once would destroy the sender while it is still emitting.
        alert->deleteLater();
    }
}

void GeneralSettingsPane::GeneralSettingsView::lowPowerModeSeen()
{
    // Only a view with the low-power toggle acts on its changes.
    if (!m_performance)
        return;
    const bool lowPowerMode = m_model.kit().lowPowerMode();
    // A notification without a real change stops here, so the queue is not rebuilt for nothing.
    if (lowPowerMode == m_lowPowerMode)
        return;
    // Updated before the rebuild and the refresh: a repeated notification then finds no
    // difference, and refreshPerformance reads the new mode from this member.
    m_lowPowerMode = lowPowerMode;
    m_model.lowPowerModeChanged();
    // The row comes back with the stored value.
    if (!lowPowerMode)
        rebuildMaximumPicker(m_model.kit().maxNumberOfConcurrentConversions());
    refreshPerformance();
}

void GeneralSettingsPane::GeneralSettingsView::refreshPerformance()
{
    // Call this only when the performance section exists, as both widgets are used unchecked. With
    // low-power mode off and a maximum of 4, the row shows and there is no footer text; with the
    // mode on, the row hides and the footer explains the limit.
    m_maximumRow->setVisible(GeneralSettingsModel::showsMaximumRow(m_lowPowerMode));
    m_performance->setFooterText(
        GeneralSettingsModel::performanceFooter(m_lowPowerMode, m_model.kit().maxNumberOfConcurrentConversions()));
}
