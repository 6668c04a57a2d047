#pragma once

#include "TalvoKit/Presets/FullyCustomVideoPreset.h"

#include <QPointer>
#include <QWidget>

class FullyCustomFormatView;
class OptionPickerRow;
class QLabel;
class QLineEdit;
class QPushButton;
class VideoFormatEditorSlot;
class WarningView;

// The editor of the fully custom video preset: a warning that the preset is
// for experts; while the preset waits for the user's confirmation of its
// typed command line (it came from a file, a backup or the previous
// version), a note saying so with "Confirm Arguments", which clears the
// mark; the "Container"; the video format's editor (the encoder section
// "Video" for the preset's own format); the "Audio" encoder section; and
// "Additional arguments", placed after the others in the command.
class FullyCustomVideoPresetView final : public QWidget
{
    Q_OBJECT

public:
    explicit FullyCustomVideoPresetView(FullyCustomVideoPreset& preset, QWidget* parent = nullptr);

    WarningView* warning() const { return m_warning; }
    QWidget* confirmation() const { return m_confirmation; }
    QPushButton* confirmButton() const { return m_confirmButton; }
    OptionPickerRow* container() const { return m_container; }
    QWidget* videoFormatEditor() const;
    FullyCustomFormatView* audio() const { return m_audio; }
    QLineEdit* additionalArguments() const { return m_additionalArguments; }

private:
    void followConfirmation();

    QPointer<FullyCustomVideoPreset> m_preset;
    WarningView* m_warning = nullptr;
    QWidget* m_confirmation = nullptr;
    QPushButton* m_confirmButton = nullptr;
    OptionPickerRow* m_container = nullptr;
    VideoFormatEditorSlot* m_videoSlot = nullptr;
    FullyCustomFormatView* m_audio = nullptr;
    QLineEdit* m_additionalArguments = nullptr;
};
