/*
 * Builds the editor of a PDF preset and keeps it in step with the preset in both directions. The
 * controls write straight into the preset; the password controls are then brought up to date by
 * refresh(), which runs on passwordChanged as well as after a click on the toggle or the eye. The
 * DPI slider and the scaling view stay out of refresh(): they read and write through bindings and
 * follow their own change signals. The choice between plain and masked text lives in the view
 * alone.
 */
#include "TalvoUIKit/DocumentEditors/PDFPresetView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/EditorSection.h"
#include "TalvoUIKit/Editors/IntegralSlider.h"
#include "TalvoUIKit/Editors/ScalingView.h"

#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/Localized.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HV::Bundle::talvoUIKit());
}

} // namespace

QString PDFPresetView::makeInitialPassword()
{
    QString password;
    // bounded(26) yields 0 to 25, so the letters run from 'a' + 0 = 'a' to 'a' + 25 = 'z'.
    for (int letter = 0; letter < 8; ++letter)
        password.append(QChar(u'a' + char16_t(QRandomGenerator::system()->bounded(26))));
    return password;
}

PDFPresetView::PDFPresetView(PDFPreset& preset, QWidget* parent) : QWidget(parent), m_preset(&preset)
{
    setObjectName(QStringLiteral("PDFPresetView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto* passwordSection = new EditorSection(QString(), this);
    m_toggle = new QCheckBox(localized("Set Password"), passwordSection);
    passwordSection->form()->addRow(m_toggle);
    m_passwordRow = new QWidget(passwordSection);
    m_passwordRow->setObjectName(QStringLiteral("PasswordRow"));
    m_passwordRow->setFixedHeight(24);
    auto* row = new QHBoxLayout(m_passwordRow);
    row->setContentsMargins(0, 0, 0, 0);
    m_field = new QLineEdit(m_passwordRow);
    m_field->setPlaceholderText(localized("Password"));
    m_field->setAccessibleName(localized("Password"));
    row->addWidget(m_field, 1);
    m_eye = new QToolButton(m_passwordRow);
    m_eye->setAutoRaise(true);
    row->addWidget(m_eye);
    passwordSection->form()->addRow(m_passwordRow);
    column->addWidget(passwordSection);

    // clicked, unlike toggled, is not emitted by setChecked(), so refresh() can set the box
    // without replacing the password.
    connect(m_toggle, &QCheckBox::clicked, this, [this](bool on) {
        if (!m_preset)
            return;
        m_preset->setPassword(on ? makeInitialPassword() : QString());
        m_showPassword = true;
        refresh();
    });
    // textEdited is silent on setText(), so the text that refresh() puts in is not written back.
    // Clearing the field stores an empty password, for which refresh() unticks the box and hides
    // the row.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_preset)
            m_preset->setPassword(text);
    });
    connect(m_eye, &QToolButton::clicked, this, [this] {
        m_showPassword = !m_showPassword;
        refresh();
    });
    connect(&preset, &PDFPreset::passwordChanged, this, &PDFPresetView::refresh);

    auto* pictureSection = new EditorSection(QString(), this);
    // Should the preset be gone, the binding reads 72, the lower end of the slider's range, and
    // drops what is written.
    QPointer<PDFPreset> guarded(&preset);
    m_dpi = new IntegralSlider(QStringLiteral("DPI"),
                               HV::Binding<qint64>([guarded] { return qint64(guarded ? guarded->dpi() : 72); },
                                                   [guarded](const qint64& dpi) {
                                                       if (guarded)
                                                           guarded->setDPI(int(dpi));
                                                   }),
                               1, IntegralSlider::Range(72, 1200), pictureSection);
    m_dpi->refreshOn(&preset, &PDFPreset::dpiChanged);
    m_dpi->addTo(pictureSection->form());
    m_scaling = new ScalingView(HV::Binding<std::optional<Scaling>>::property(&preset, &PDFPreset::scaling, &PDFPreset::setScaling),
                                false, pictureSection);
    m_scaling->refreshOn(&preset, &PDFPreset::scalingChanged);
    pictureSection->form()->addRow(m_scaling);
    pictureSection->setFooterText(localized("These options are only applicable when converting images to PDF."));
    column->addWidget(pictureSection);
    refresh();
}

void PDFPresetView::refresh()
{
    const QString password = m_preset ? m_preset->password() : QString();
    m_toggle->setChecked(!password.isEmpty());
    m_passwordRow->setVisible(!password.isEmpty());
    // setText() moves the cursor to the end, so it is left out while the field already holds the
    // password; otherwise typing in the middle would lose its place at each letter.
    if (m_field->text() != password)
        m_field->setText(password);
    m_field->setEchoMode(m_showPassword ? QLineEdit::Normal : QLineEdit::Password);
    m_eye->setIcon(HV::symbolIcon(m_showPassword ? QStringLiteral("eye.slash") : QStringLiteral("eye")));
    m_eye->setAccessibleName(m_showPassword ? localized("Hide Password") : localized("Show Password"));
}
