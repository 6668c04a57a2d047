/*
 * Builds the two pickers of a speech-to-text preset and the footer below them, and keeps them in
 * step with the preset. The pickers write through bindings and are refreshed by the preset's
 * change signals; languageChanged also leads to refreshFooter(), which looks the language up among
 * the installed ones. The footer's button turns the current language into advice through
 * installationAdvice() and hands it to the view's own ErrorManager, which is tied to the alert at
 * the start of the constructor.
 */
#include "TalvoUIKit/DocumentEditors/SpeechToTextPresetView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/DocumentEditors/LocaleDisplayName.h"
#include "TalvoUIKit/DocumentEditors/LabeledOption.h"
#include "TalvoUIKit/Editors/PickerOption.h"

#include "TalvoKit/Values/SpeechRecognitionLanguage.h"

#include "HVCoreUI/Errors/ErrorAlert.h"
#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/Pickers/EnumPicker.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVError.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HV::Bundle::talvoUIKit());
}

using OutputOption = PickerOption<SpeechToTextPreset::OutputType>;

} // namespace

QString SpeechToTextPresetView::installationAdvice(const QLocale& language)
{
    // Two texts are possible: a locale outside the kit's table is named by its display name, a
    // known one by the Debian package to install.
    const std::optional<SpeechRecognitionLanguage> known = SpeechRecognitionLanguage::forLocale(language.name());
    if (!known)
        return Localized(QStringLiteral("No speech recognition model is available for %@."),
                         {LocaleDisplayName::displayName(language.name())}, HV::Bundle::talvoUIKit());
    return Localized(QStringLiteral("Install the Debian package “%@”, which brings the speech recognition model of "
                                    "this language, then open this preset again."),
                     {known->debianPackage()}, HV::Bundle::talvoUIKit());
}

SpeechToTextPresetView::SpeechToTextPresetView(SpeechToTextPreset& preset, QWidget* parent)
    : QWidget(parent), m_preset(&preset), m_errorManager(new ErrorManager(this))
{
    setObjectName(QStringLiteral("SpeechToTextPresetView"));
    HV::errorAlert(this, m_errorManager);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    column->addLayout(form);

    m_outputType = new EnumPicker(localized("Output Type"),
                                  OutputOption::binding(HV::Binding<SpeechToTextPreset::OutputType>::property(
                                      &preset, &SpeechToTextPreset::outputType, &SpeechToTextPreset::setOutputType)),
                                  [](const OutputOption&) { return true; });
    m_outputType->refreshOn(&preset, &SpeechToTextPreset::outputTypeChanged);
    form->addRow(m_outputType);

    for (const QString& name : SpeechRecognitionLanguage::supportedLocales())
        m_supportedLocales.append(QLocale(name));
    // This snapshot is what refreshFooter() checks against; it is not read again during the view's
    // life.
    for (const QString& name : SpeechRecognitionLanguage::installedLocales())
        m_installedLocales.append(QLocale(name));
    using Option = LabeledOption<QLocale>;
    // The picker offers the locales in the order in which supportedLocales() gives them; they are
    // not sorted by display name.
    QList<Option> options;
    for (const QLocale& locale : m_supportedLocales)
        options.append(Option(locale, LocaleDisplayName::displayName(locale.name()), locale.name()));
    m_language = new LabeledValuesPicker(
        localized("Language"), options,
        Option::binding(options, HV::Binding<QLocale>::property(&preset, &SpeechToTextPreset::language,
                                                                &SpeechToTextPreset::setLanguage, QLocale::c())));
    m_language->setObjectName(QStringLiteral("Language"));
    m_language->refreshOn(&preset, &SpeechToTextPreset::languageChanged);
    form->addRow(m_language);

    m_footer = new QWidget(this);
    m_footer->setObjectName(QStringLiteral("NotInstalledFooter"));
    auto* footerRow = new QHBoxLayout(m_footer);
    footerRow->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    auto* notInstalled = new QLabel(localized("This language is not installed on your device."), m_footer);
    QFont bold = notInstalled->font();
    bold.setBold(true);
    notInstalled->setFont(bold);
    texts->addWidget(notInstalled);
    texts->addWidget(new QLabel(localized("Install the language before using this preset."), m_footer));
    footerRow->addLayout(texts);
    footerRow->addSpacing(16);
    footerRow->addStretch(1);
    m_install = new QPushButton(localized("Install..."), m_footer);
    footerRow->addWidget(m_install, 0, Qt::AlignVCenter);
    column->addWidget(m_footer);
    // The advice is made at the click, so it fits the language chosen by then. Nothing is thrown:
    // the HVError only carries the text to the alert.
    connect(m_install, &QPushButton::clicked, this, [this] {
        if (m_preset)
            m_errorManager->registerError(HVError(installationAdvice(m_preset->language())));
    });
    connect(&preset, &SpeechToTextPreset::languageChanged, this, &SpeechToTextPresetView::refreshFooter);
    // The signal covers later changes only, so this call sets the footer for the language the
    // preset starts with.
    refreshFooter();
}

void SpeechToTextPresetView::refreshFooter()
{
    // QLocale values are compared, so with only en_US installed a preset set to de_DE shows the
    // footer and one set to en_US hides it. Without a preset the footer shows too.
    m_footer->setVisible(!m_preset || !m_installedLocales.contains(m_preset->language()));
}
