#pragma once

#include "Talvo_4/PresetsPane/PresetFileImport.h"

#include "TalvoKit/Media/MediaFile.h"

#include "HVCoreUI/Errors/ErrorManager.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

class CustomVideoPreset;
class Preset;
class PresetClass;
class QComboBox;
class QLabel;
class QLineEdit;
#include <QMessageBox>
class QPushButton;
class QStackedWidget;
class WarningView;

// The add-preset sheet of the presets pane: a kind ("Type"), then a preset
// class of that kind, or a container and an audio and a video format for a
// custom video preset, or only a warning for an advanced custom one; a name,
// proposed free, that follows the chosen class until the user types one;
// "Add Preset" (Return), disabled while the name is empty (or blanks only)
// or taken within the kind of output, adds it to the shared registry, reports
// the creation and closes the sheet. "Import..." reads a preset file
// (PresetFileImport): a file of only good entries is added at once, else the
// sheet asks whether to add the rest. The sheet's errors show over it. A
// window-modal dialog. Main thread.
class AddPresetView final : public QDialog
{
    Q_OBJECT

public:
    enum class PresetType { video, audio, image, pdf, text, custom, advancedCustom };
    enum class ValidationResult { valid, empty, duplicate };

    static QList<PresetType> allTypes();
    static QString label(PresetType type);
    static QString icon(PresetType type);
    // The kind of output the name check compares with (video for the two
    // custom kinds).
    static MediaFile::FileType mediaKind(PresetType type);
    // The kind a media kind opens on: video for none and video.
    static PresetType initialType(std::optional<MediaFile::FileType> type);
    // The classes offered for a kind, by default name (case-insensitively);
    // none for the custom kinds.
    static QList<const PresetClass*> presetClasses(PresetType type);
    // The class's default name, else the first of "<name> 1", "<name> 2", ...
    // that no preset bears.
    static QString defaultName(const PresetClass& presetClass);
    static QString errorMessage(ValidationResult result);

    explicit AddPresetView(std::optional<MediaFile::FileType> type, QWidget* parent = nullptr);
    ~AddPresetView() override;

    PresetType type() const { return m_type; }
    void setType(PresetType type);
    const PresetClass* presetClass() const { return m_presetClass; }
    void setPresetClass(const PresetClass* presetClass);
    QString name() const;
    void setName(const QString& name);
    CustomVideoPreset& customPreset();

    ValidationResult validate() const;

    // "Add Preset": the new preset, added and saved; none while the name is
    // refused.
    Preset* addPreset();
    // The import of a chosen file; "Continue" of the question adds what it
    // holds.
    void importFile(const QString& path);
    void continueImport();
    // The file chooser of "Import...".
    void chooseImportFile();

    QComboBox* typePicker() const { return m_typePicker; }
    QComboBox* classPicker() const { return m_classPicker; }
    QComboBox* containerPicker() const { return m_containerPicker; }
    QComboBox* audioFormatPicker() const { return m_audioFormatPicker; }
    QComboBox* videoFormatPicker() const { return m_videoFormatPicker; }
    QLineEdit* nameField() const { return m_nameField; }
    QLabel* errorLabel() const { return m_errorLabel; }
    QPushButton* addButton() const { return m_addButton; }
    QPushButton* importButton() const { return m_importButton; }
    QMessageBox* importQuestion() const { return m_importQuestion; }
    ErrorManager& errorManager() { return m_errorManager; }

Q_SIGNALS:
    // The preset "Add Preset" made; the pane selects it.
    void presetAdded(Preset* preset);

private:
    // Shows a proposed name, which follows the class until the user types.
    void proposeName(const QString& name);
    void typeChosen();
    void fillClassPicker();
    void fillCustomPickers();
    void refreshValidation();
    void addImported(std::vector<std::unique_ptr<Preset>> presets);

    ErrorManager m_errorManager;
    PresetType m_type = PresetType::video;
    const PresetClass* m_presetClass = nullptr;
    std::unique_ptr<CustomVideoPreset> m_customPreset;
    PresetFileImport::ImportedPresets m_importedPresets;
    bool m_filling = false;
    bool m_nameTyped = false;
    QComboBox* m_typePicker = nullptr;
    QStackedWidget* m_kindDetails = nullptr;
    QComboBox* m_classPicker = nullptr;
    QComboBox* m_containerPicker = nullptr;
    QComboBox* m_audioFormatPicker = nullptr;
    QComboBox* m_videoFormatPicker = nullptr;
    WarningView* m_warning = nullptr;
    QLineEdit* m_nameField = nullptr;
    QLabel* m_errorLabel = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_importButton = nullptr;
    QPointer<QMessageBox> m_importQuestion;
};
