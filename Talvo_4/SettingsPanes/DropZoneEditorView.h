#pragma once

#include "TalvoKit/Queue/DropZonesRegistry.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <functional>
#include <optional>
#include <type_traits>

class EnumPicker;
class QCheckBox;
class QColorDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The sheet that makes a drop zone or changes one: its name, an optional
// colour, its type and the presets or custom groups it applies, on a copy
// of the zone. The input is checked as it changes and one message at a time
// shows in red, with Save disabled; Save checks everything again, then adds
// the new zone (reporting ".usage.drop.zone.creation") or replaces the
// stored one with the same id, and closes; Cancel keeps nothing. Only
// presets and custom groups that still exist count as chosen, so a zone
// whose members have all gone cannot be saved as it is. Window-modal, opened
// with open(). Main thread.
class DropZoneEditorView final : public QDialog
{
    Q_OBJECT

public:
    // A new zone "New Drop Zone" without zone; else a copy of the zone.
    explicit DropZoneEditorView(std::optional<DropZonesRegistry::DropZone> zone, QWidget* parent = nullptr);

    bool isEditing() const { return m_isEditing; }
    const DropZonesRegistry::DropZone& dropZone() const { return m_dropZone; }
    const std::optional<QString>& validationError() const { return m_validationError; }

    void save();

    QLineEdit* nameField() const { return m_nameField; }
    QCheckBox* customColorToggle() const { return m_colorToggle; }
    QPushButton* colorButton() const { return m_colorButton; }
    // The colour dialog open now, if any.
    QColorDialog* colorDialog() const;
    EnumPicker* typePicker() const { return m_typePicker; }
    // The choices of the current type, in the registry's sorted order.
    const QList<QCheckBox*>& choiceToggles() const { return m_choices; }
    QLabel* messageLabel() const { return m_message; }
    QPushButton* saveButton() const { return m_saveButton; }

private:
    void revalidateName();
    void revalidateSelection(bool includeNameValidation);
    void setValidationError(std::optional<QString> message);
    void setType(DropZonesRegistry::DropZoneType type);
    void setCustomColor(bool on);
    void chooseColor();
    void buildChoices();
    // One toggle per member, on for the chosen ones; a toggle stores the
    // chosen members again.
    template<typename Member>
    void addChoices(const QList<Member*>& members, const QList<Member*>& chosen,
                    std::type_identity_t<std::function<void(const QList<Member*>&)>> store);
    void refreshColor();

    bool m_isEditing = false;
    std::optional<QString> m_validationError;
    DropZonesRegistry::DropZone m_dropZone;

    QLineEdit* m_nameField = nullptr;
    QCheckBox* m_colorToggle = nullptr;
    QWidget* m_colorRow = nullptr;
    QPushButton* m_colorButton = nullptr;
    QPointer<QColorDialog> m_colorDialog;
    EnumPicker* m_typePicker = nullptr;
    QVBoxLayout* m_choicesLayout = nullptr;
    QList<QCheckBox*> m_choices;
    QLabel* m_message = nullptr;
    QPushButton* m_saveButton = nullptr;
};
