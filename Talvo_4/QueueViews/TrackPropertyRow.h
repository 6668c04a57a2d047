#pragma once

#include "Talvo_4/QueueViews/DispositionsEditor.h"

#include "TalvoKit/Values/Language.h"

#include "HVCoreUI/Bindings/Binding.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace HV {
class ControlTie;
}
class LanguagePicker;
class QLineEdit;
class QPushButton;

// The properties a track shares with every other kind of track of the
// sheets, on one line: its title (the prompt "Untitled" while it has none;
// clearing the field stores an empty title, never none), its language, and
// "Dispositions...", which opens the dispositions sheet. Every edit is
// written at once; the row shows the model's values, again on refresh().
class TrackPropertyRow final : public QWidget
{
    Q_OBJECT

public:
    struct Bindings final
    {
        HV::Binding<std::optional<QString>> trackName;
        HV::Binding<std::optional<Language>> language;
        // The toggles of the dispositions sheet, made when it opens.
        std::function<QList<DispositionsEditor::Toggle>()> dispositions;
    };

    explicit TrackPropertyRow(Bindings bindings, QWidget* parent = nullptr);

    void refresh();

    QLineEdit* nameField() const { return m_name; }
    LanguagePicker* languagePicker() const { return m_language; }
    QPushButton* dispositionsButton() const { return m_dispositions; }
    // The dispositions sheet while it is open.
    DispositionsEditor* dispositionsEditor() const { return m_editor; }

private:
    void showDispositionsEditor();

    Bindings m_bindings;
    QLineEdit* m_name = nullptr;
    HV::ControlTie* m_nameTie = nullptr;
    LanguagePicker* m_language = nullptr;
    QPushButton* m_dispositions = nullptr;
    QPointer<DispositionsEditor> m_editor;
};
