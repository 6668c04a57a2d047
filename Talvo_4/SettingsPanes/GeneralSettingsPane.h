#pragma once

#include "Talvo_4/SettingsPanes/GeneralSettingsModel.h"

#include "HVCoreUI/Bindings/Binding.h"
#include "HVCoreUI/Settings/SettingsPane.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class FixedImageSizeToggle;
class QComboBox;
class QLineEdit;
class QPushButton;
class SettingsFormSection;

// The first pane of the settings window ("com.halvard.talvo.general"):
// what happens when the queue is done, thumbnails, low-power mode and the
// maximum number of concurrent conversions, and whether automation URLs may
// act without asking. Every control writes its setting at once. Main thread.
class GeneralSettingsPane final : public EnhancedIconSettingsPane
{
public:
    static const QString paneIdentifier;

    QString id() const override { return paneIdentifier; }
    QString name() const override;
    // The titles of the sections and rows of the form.
    QStringList searchablePhrases() const override;
    SettingsPaneIconConfiguration enhancedIcon() const override;
    QWidget* makeBody() const override;

    class GeneralSettingsView;
};

// The pane's form: the when-done section, the performance section and the
// automation section. It follows changes made elsewhere; showing it writes
// nothing. Made with a list of sections it shows only those, in that order
// (the introduction shows the performance and when-done sections so).
class GeneralSettingsPane::GeneralSettingsView final : public QWidget
{
    Q_OBJECT

public:
    enum class Section { whenDone, performance, automation };

    explicit GeneralSettingsView(std::function<void()> recreateQueue = {}, QWidget* parent = nullptr);
    GeneralSettingsView(const QList<Section>& sections, std::function<void()> recreateQueue, QWidget* parent = nullptr);

    // None for a section the view does not show.

    SettingsFormSection* whenDoneSection() const { return m_whenDone; }
    SettingsFormSection* performanceSection() const { return m_performance; }
    SettingsFormSection* automationSection() const { return m_automation; }
    // The toggles by title.
    FixedImageSizeToggle* toggle(const QString& title) const;
    QWidget* maximumRow() const { return m_maximumRow; }
    QComboBox* maximumPicker() const { return m_maximumPicker; }
    // The "Custom..." alert while it is open.
    QDialog* customAlert() const { return m_customAlert; }
    QLineEdit* customField() const { return m_customField; }
    QPushButton* customOKButton() const { return m_customOK; }

private:
    void addWhenDoneSection();
    void addPerformanceSection();
    void addAutomationSection();
    void addToggle(SettingsFormSection* section, const QString& title, const QString& symbol, HV::Binding<bool> on);
    QWidget* makeMaximumRow();
    void rebuildMaximumPicker(std::optional<qint64> selection);
    void maximumChosen(int index);
    void openCustomAlert();
    void closeCustomAlert(bool accepted);
    void lowPowerModeSeen();
    void refreshPerformance();

    GeneralSettingsModel m_model;
    SettingsFormSection* m_whenDone = nullptr;
    SettingsFormSection* m_performance = nullptr;
    SettingsFormSection* m_automation = nullptr;
    QList<FixedImageSizeToggle*> m_toggles;
    QWidget* m_maximumRow = nullptr;
    QComboBox* m_maximumPicker = nullptr;
    QList<std::optional<qint64>> m_pickerValues;
    QPointer<QDialog> m_customAlert;
    QLineEdit* m_customField = nullptr;
    QPushButton* m_customOK = nullptr;
    bool m_lowPowerMode = false;
};
