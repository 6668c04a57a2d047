#pragma once

#include "TalvoKit/Presets/PDFPresets.h"

#include <QPointer>
#include <QWidget>

class IntegralSlider;
class QCheckBox;
class QLineEdit;
class QToolButton;
class ScalingView;

// The settings of a PDF preset. "Set Password" is on while the preset has a
// password (kept in the secret store, never shown in a log); switching it on
// stores a fresh random password of eight lowercase letters, off stores "";
// either way the password then shows in plain text. While there is one, a
// row holds the field (plain or masked) and the eye button that switches
// between them. Under it the pictures' resolution ("DPI", 72 to 1200) and
// scaling, with their footer. Every edit is written at once.
class PDFPresetView final : public QWidget
{
    Q_OBJECT

public:
    explicit PDFPresetView(PDFPreset& preset, QWidget* parent = nullptr);

    // Eight letters from a to z, from the system's random source.
    static QString makeInitialPassword();

    bool showsPassword() const { return m_showPassword; }
    QCheckBox* passwordToggle() const { return m_toggle; }
    QWidget* passwordRow() const { return m_passwordRow; }
    QLineEdit* passwordField() const { return m_field; }
    QToolButton* eyeButton() const { return m_eye; }
    IntegralSlider* dpiSlider() const { return m_dpi; }
    ScalingView* scalingView() const { return m_scaling; }

private:
    void refresh();

    QPointer<PDFPreset> m_preset;
    bool m_showPassword = false;
    QCheckBox* m_toggle = nullptr;
    QWidget* m_passwordRow = nullptr;
    QLineEdit* m_field = nullptr;
    QToolButton* m_eye = nullptr;
    IntegralSlider* m_dpi = nullptr;
    ScalingView* m_scaling = nullptr;
};
