/*
 * Builds the add-preset dialog and turns its pickers and name field into a preset held by the
 * shared registry. A change of kind or class runs through setType or setPresetClass, which propose
 * a name; the name field's textChanged signal then reaches refreshValidation, which sets the error
 * label and the Add Preset button. Code that fills or moves a picker raises m_filling first, so
 * that the picker's slot does not take the change for a choice of the user. The custom kind edits
 * a draft preset that addPreset hands over to the registry. Import is a separate path: it skips
 * the name field, adds what the file holds and closes the dialog.
 */
#include "Talvo_4/PresetsPane/PresetsSettingsPane+Adding.h"

#include "Talvo_4/Shared/ContentTypes.h"

#include "TalvoUIKit/Editors/WarningView.h"

#include "TalvoKit/Presets/CustomVideoPreset.h"
#include "TalvoKit/Presets/FullyCustomVideoPreset.h"
#include "TalvoKit/Presets/PresetRegistry.h"

#include "HVCoreUI/Controls/Buttons.h"
#include "HVCoreUI/Controls/PopUpKeyGuard.h"
#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Errors/ErrorAlert.h"
#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/Windows/ChooserFolders.h"

#include "HVCore/Application/HVAnalytics.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The text shown is itself the key, read as UTF-8 and looked up in the main bundle.
QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

// Proposed as it stands, without the freeName step that class names go through. If a video preset
// already bears it, the duplicate message shows until the name is changed.
const QString customName = QStringLiteral("My Custom Preset");

} // namespace

// The order here is the order of the picker's rows. setType and the constructor find a kind's row
// with indexOf on this list, so a kind left out would give -1 and an empty picker.
QList<AddPresetView::PresetType> AddPresetView::allTypes()
{
    return {PresetType::video, PresetType::audio,  PresetType::image,         PresetType::pdf,
            PresetType::text,  PresetType::custom, PresetType::advancedCustom};
}

QString AddPresetView::label(PresetType type)
{
    switch (type) {
    case PresetType::video: return localized("Video");
    case PresetType::audio: return localized("Audio");
    case PresetType::image: return localized("Image");
    case PresetType::pdf: return QStringLiteral("PDF");
    case PresetType::text: return localized("Text");
    case PresetType::custom: return localized("Custom");
    case PresetType::advancedCustom: return localized("Advanced Custom");
    }
    // Every enumerator returns above; only a value cast from some other number gets here. With no
    // default branch, a compiler can warn about a kind added to the enum but not to this switch.
    return {};
}

QString AddPresetView::icon(PresetType type)
{
    switch (type) {
    case PresetType::video: return QStringLiteral("film");
    case PresetType::audio: return QStringLiteral("speaker.wave.3");
    case PresetType::image: return QStringLiteral("photo");
    case PresetType::pdf: return QStringLiteral("richtext.page");
    case PresetType::text: return QStringLiteral("text.page");
    case PresetType::custom: return QStringLiteral("document");
    case PresetType::advancedCustom: return QStringLiteral("terminal");
    }
    return {};
}

MediaFile::FileType AddPresetView::mediaKind(PresetType type)
{
    switch (type) {
    case PresetType::audio: return MediaFile::FileType::audio;
    case PresetType::image: return MediaFile::FileType::picture;
    case PresetType::pdf: return MediaFile::FileType::pdf;
    case PresetType::text: return MediaFile::FileType::text;
    // Both custom kinds make video, so they share its names: a custom preset "A" collides with a
    // video preset "A", but not with an audio preset "A".
    case PresetType::video:
    case PresetType::custom:
    case PresetType::advancedCustom: break;
    }
    return MediaFile::FileType::video;
}

AddPresetView::PresetType AddPresetView::initialType(std::optional<MediaFile::FileType> type)
{
    // An empty optional is read as none, so it takes the default branch just as an explicit none
    // or video does.
    switch (type.value_or(MediaFile::FileType::none)) {
    case MediaFile::FileType::audio: return PresetType::audio;
    case MediaFile::FileType::picture: return PresetType::image;
    case MediaFile::FileType::pdf: return PresetType::pdf;
    case MediaFile::FileType::text: return PresetType::text;
    default: break;
    }
    return PresetType::video;
}

// Builds and sorts a new list on each call. The class picker's row number is used as an index into
// a later call's list, so the order must depend on nothing that changes while the sheet is open.
QList<const PresetClass*> AddPresetView::presetClasses(PresetType type)
{
    QList<const PresetClass*> classes;
    switch (type) {
    case PresetType::video: classes = PresetRegistry::videoPresetTypes(); break;
    case PresetType::audio: classes = PresetRegistry::audioPresetTypes(); break;
    case PresetType::image: classes = PresetRegistry::imagePresetTypes(); break;
    case PresetType::pdf: classes = PresetRegistry::pdfPresetTypes(); break;
    case PresetType::text: classes = PresetRegistry::textPresetTypes(); break;
    case PresetType::custom:
    case PresetType::advancedCustom: break;
    }
    // Names that differ only in case compare as equal; the stable sort leaves them in the
    // registry's order.
    std::stable_sort(classes.begin(), classes.end(), [](const PresetClass* left, const PresetClass* right) {
        return left->defaultName().compare(right->defaultName(), Qt::CaseInsensitive) < 0;
    });
    return classes;
}

QString AddPresetView::defaultName(const PresetClass& presetClass)
{
    return PresetRegistry::shared().freeName(presetClass.defaultName());
}

QString AddPresetView::errorMessage(ValidationResult result)
{
    switch (result) {
    // Falls through to the empty string, which refreshValidation puts in the label as it hides it.
    case ValidationResult::valid: break;
    case ValidationResult::empty: return localized("Preset name cannot be empty.");
    case ValidationResult::duplicate: return localized("A preset with that name already exists.");
    }
    return {};
}

AddPresetView::AddPresetView(std::optional<MediaFile::FileType> type, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AddPresetView"));
    setWindowTitle(localized("Add Preset..."));
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(480);
    // importFile registers its failures with this manager, and the alert attached here shows them
    // over the sheet.
    HV::Environment::set(this, HV::Environment::errorManagerKey, &m_errorManager);
    HV::errorAlert(this, &m_errorManager);

    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_typePicker = new QComboBox(this);
    m_typePicker->setObjectName(QStringLiteral("PresetTypePicker"));
    // Each row carries its kind as an int. The picker's slot casts that number back to PresetType,
    // so it does not depend on the row's position or its translated label.
    for (PresetType kind : allTypes())
        m_typePicker->addItem(HV::symbolIcon(icon(kind)), label(kind), int(kind));
    m_typePicker->setAccessibleName(localized("Type"));
    form->addRow(localized("Type"), m_typePicker);
    column->addLayout(form);

    // The second section: the class picker, the custom pickers or the
    // advanced custom preset's warning.
    m_kindDetails = new QStackedWidget(this);
    // The order of addWidget gives the page numbers typeChosen uses: 0 for the class picker, 1 for
    // the custom pickers, 2 for the warning. Page 0 is current from the start, which suits the
    // constructor, as initialType never returns a custom kind.
    auto* classPage = new QWidget(m_kindDetails);
    auto* classForm = new QFormLayout(classPage);
    classForm->setContentsMargins(0, 0, 0, 0);
    m_classPicker = new QComboBox(classPage);
    m_classPicker->setObjectName(QStringLiteral("PresetClassPicker"));
    m_classPicker->setAccessibleName(localized("Preset"));
    classForm->addRow(localized("Preset"), m_classPicker);
    m_kindDetails->addWidget(classPage);
    auto* customPage = new QWidget(m_kindDetails);
    auto* customForm = new QFormLayout(customPage);
    customForm->setContentsMargins(0, 0, 0, 0);
    m_containerPicker = new QComboBox(customPage);
    m_audioFormatPicker = new QComboBox(customPage);
    m_videoFormatPicker = new QComboBox(customPage);
    m_containerPicker->setAccessibleName(localized("Container"));
    m_audioFormatPicker->setAccessibleName(localized("Audio Format"));
    m_videoFormatPicker->setAccessibleName(localized("Video Format"));
    customForm->addRow(localized("Container"), m_containerPicker);
    customForm->addRow(localized("Audio Format"), m_audioFormatPicker);
    customForm->addRow(localized("Video Format"), m_videoFormatPicker);
    m_kindDetails->addWidget(customPage);
    m_warning = new WarningView(localized("Advanced custom presets require knowledge of FFmpeg commands."), m_kindDetails);
    m_kindDetails->addWidget(m_warning);
    column->addWidget(m_kindDetails);

    auto* nameForm = new QFormLayout;
    m_nameField = new QLineEdit(this);
    m_nameField->setObjectName(QStringLiteral("PresetNameField"));
    m_nameField->setAccessibleName(localized("Name"));
    nameForm->addRow(localized("Name"), m_nameField);
    column->addLayout(nameForm);
    column->addStretch(1);

    auto* bar = new QHBoxLayout;
    m_importButton = new QPushButton(HV::symbolIcon(QStringLiteral("square.and.arrow.down")), localized("Import..."), this);
    // Push buttons in a QDialog are auto-default unless told otherwise: with the focus on it, this
    // one would take Return from Add Preset. The same holds for Cancel below.
    m_importButton->setAutoDefault(false);
    bar->addWidget(m_importButton);
    m_errorLabel = new QLabel(this);
    m_errorLabel->setObjectName(QStringLiteral("AddPresetError"));
    QPalette red = m_errorLabel->palette();
    red.setColor(QPalette::WindowText, QColor(255, 59, 48));
    m_errorLabel->setPalette(red);
    QFont small = m_errorLabel->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    m_errorLabel->setFont(small);
    bar->addWidget(m_errorLabel, 1);
    auto* cancel = new CancelButton({}, this);
    cancel->setAutoDefault(false);
    bar->addWidget(cancel);
    m_addButton = new QPushButton(localized("Add Preset"), this);
    m_addButton->setDefault(true);
    // Return and Escape in an open drop-down of the sheet close the
    // drop-down, not the sheet.
    PopUpKeyGuard::install(m_addButton);
    bar->addWidget(m_addButton);
    column->addLayout(bar);

    // currentIndexChanged also fires when code moves the picker, hence the check of m_filling.
    connect(m_typePicker, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            setType(PresetType(m_typePicker->currentData().toInt()));
    });
    connect(m_classPicker, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 means that no row is current, as after clear().
        if (m_filling || index < 0)
            return;
        const QList<const PresetClass*> classes = presetClasses(m_type);
        if (index < classes.size())
            setPresetClass(classes.at(index));
    });
    // The three custom pickers write straight into the draft preset, so addPreset has nothing to
    // collect from them later.
    connect(m_containerPicker, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling && m_containerPicker->currentIndex() >= 0)
            customPreset().setContainer(Format::Container(m_containerPicker->currentData().toInt()));
    });
    connect(m_audioFormatPicker, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling && m_audioFormatPicker->currentIndex() >= 0)
            customPreset().setAudioFormatClass(m_audioFormatPicker->currentData().toString());
    });
    connect(m_videoFormatPicker, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling && m_videoFormatPicker->currentIndex() >= 0)
            customPreset().setVideoFormatClass(m_videoFormatPicker->currentData().toString());
    });
    // textChanged fires for setText as well, so proposed names are validated too. textEdited fires
    // only for the user's own edits, which is what lets m_nameTyped tell a typed name from a
    // proposed one.
    connect(m_nameField, &QLineEdit::textChanged, this, &AddPresetView::refreshValidation);
    connect(m_nameField, &QLineEdit::textEdited, this, [this] { m_nameTyped = true; });
    connect(m_addButton, &QPushButton::clicked, this, &AddPresetView::addPreset);
    connect(m_importButton, &QPushButton::clicked, this, &AddPresetView::chooseImportFile);

    // The initial kind, its first class and that class's free name.
    m_type = initialType(type);
    // The start state is set by hand because m_type already begins as video: setType(video) would
    // return at once and leave the class picker empty.
    m_filling = true;
    m_typePicker->setCurrentIndex(allTypes().indexOf(m_type));
    m_filling = false;
    fillClassPicker();
    const QList<const PresetClass*> classes = presetClasses(m_type);
    m_presetClass = classes.isEmpty() ? nullptr : classes.first();
    if (m_presetClass)
        proposeName(defaultName(*m_presetClass));
    refreshValidation();
}

void AddPresetView::proposeName(const QString& name)
{
    m_nameField->setText(name);
    // Cleared so that the next change of class may replace this name again.
    m_nameTyped = false;
}

// Defined here, where CustomVideoPreset is a complete type; the header only declares it, and the
// unique_ptr member needs the full type to delete it.
AddPresetView::~AddPresetView() = default;

// Makes the draft on first use and keeps it while the sheet is open, so a container picked earlier
// is still there after a switch to another kind and back. addPreset moves the draft out; a call
// after that makes a new one.
CustomVideoPreset& AddPresetView::customPreset()
{
    if (!m_customPreset) {
        // makeNew returns the base type. The cast relies on the object being a CustomVideoPreset,
        // and release() passes the ownership on so that it is deleted once.
        std::unique_ptr<Preset> made = CustomVideoPreset::makeNew();
        m_customPreset.reset(static_cast<CustomVideoPreset*>(made.release()));
    }
    return *m_customPreset;
}

QString AddPresetView::name() const
{
    return m_nameField->text();
}

// Does not set m_nameTyped: unless the user has typed a name as well, the next change of class
// replaces the one given here.
void AddPresetView::setName(const QString& name)
{
    m_nameField->setText(name);
}

void AddPresetView::setType(PresetType type)
{
    // Choosing the current kind again changes nothing, so a typed name survives it.
    if (type == m_type)
        return;
    // Set before typeChosen, which reads m_type for the page, the classes and the name check.
    m_type = type;
    m_filling = true;
    m_typePicker->setCurrentIndex(allTypes().indexOf(type));
    m_filling = false;
    typeChosen();
}

void AddPresetView::typeChosen()
{
    // A typed name is replaced on every change of kind.
    switch (m_type) {
    // m_presetClass keeps the class of the former kind here; addPreset does not read it for the
    // two custom kinds.
    case PresetType::custom:
        proposeName(customName);
        fillCustomPickers();
        m_kindDetails->setCurrentIndex(1);
        break;
    case PresetType::advancedCustom:
        proposeName(customName);
        m_kindDetails->setCurrentIndex(2);
        break;
    default: {
        fillClassPicker();
        const QList<const PresetClass*> classes = presetClasses(m_type);
        // fillClassPicker selects row 0 with the slot muted, so the matching class has to be
        // stored by hand. A kind without classes leaves null, and addPreset then adds nothing.
        m_presetClass = classes.isEmpty() ? nullptr : classes.first();
        if (m_presetClass)
            proposeName(defaultName(*m_presetClass));
        m_kindDetails->setCurrentIndex(0);
    }
    }
    // Needed besides the textChanged signal, which stays silent when the proposed name equals the
    // old text, although the kind it is checked against may have changed.
    refreshValidation();
}

void AddPresetView::setPresetClass(const PresetClass* presetClass)
{
    if (!presetClass || presetClass == m_presetClass)
        return;
    // The proposed name follows the class (made free) until the user typed
    // one.
    if (!m_nameTyped)
        proposeName(defaultName(*presetClass));
    m_presetClass = presetClass;
    // The class should belong to the current kind, so setType comes first: a class of another kind
    // gives -1 and leaves the picker with no current row.
    const int index = presetClasses(m_type).indexOf(presetClass);
    m_filling = true;
    m_classPicker->setCurrentIndex(index);
    m_filling = false;
    refreshValidation();
}

void AddPresetView::fillClassPicker()
{
    // clear() and the first addItem each change the current row; unguarded, they would run the
    // class picker's slot halfway through the filling.
    m_filling = true;
    m_classPicker->clear();
    for (const PresetClass* presetClass : presetClasses(m_type))
        m_classPicker->addItem(presetClass->defaultName(), presetClass->presetTypeIdentifier());
    m_classPicker->setCurrentIndex(0);
    m_filling = false;
}

void AddPresetView::fillCustomPickers()
{
    CustomVideoPreset& preset = customPreset();
    // The guard protects the draft. The first addItem makes row 0 current, so with rows "MKV" and
    // "MP4" and a draft set to MP4, the slot would write MKV into the draft before its container
    // is read below.
    m_filling = true;
    m_containerPicker->clear();
    QList<Format::Container> containers = preset.supportedContainers();
    std::stable_sort(containers.begin(), containers.end(), [](Format::Container left, Format::Container right) {
        return Format::label(left).compare(Format::label(right), Qt::CaseInsensitive) < 0;
    });
    for (Format::Container container : containers)
        m_containerPicker->addItem(Format::label(container), int(container));
    // The rows were added from the sorted list, so an index in it is also the row number. A
    // container that is not offered gives -1: no row is current and the draft keeps its value.
    m_containerPicker->setCurrentIndex(containers.indexOf(preset.container()));
    m_audioFormatPicker->clear();
    for (const CustomVideoPreset::AvailableFormat& format : CustomVideoPreset::availableAudioFormats())
        m_audioFormatPicker->addItem(format.label, format.formatIdentifier);
    m_audioFormatPicker->setCurrentIndex(m_audioFormatPicker->findData(preset.audioFormatClass()));
    m_videoFormatPicker->clear();
    for (const CustomVideoPreset::AvailableFormat& format : CustomVideoPreset::availableVideoFormats())
        m_videoFormatPicker->addItem(format.label, format.formatIdentifier);
    m_videoFormatPicker->setCurrentIndex(m_videoFormatPicker->findData(preset.videoFormatClass()));
    m_filling = false;
}

AddPresetView::ValidationResult AddPresetView::validate() const
{
    const QString typed = m_nameField->text();
    // Blanks only would be an empty row in every preset list.
    if (typed.trimmed().isEmpty())
        return ValidationResult::empty;
    // Only presets with the same kind of output count, and the text is compared exactly: beside a
    // video preset "Film", the name "Film" is refused for a video kind, while "film" passes.
    const MediaFile::FileType kind = mediaKind(m_type);
    for (const Preset* preset : PresetRegistry::shared().availablePresets()) {
        if (preset->outputFileType() == kind && preset->name() == typed)
            return ValidationResult::duplicate;
    }
    return ValidationResult::valid;
}

void AddPresetView::refreshValidation()
{
    const ValidationResult result = validate();
    m_errorLabel->setText(errorMessage(result));
    m_errorLabel->setVisible(result != ValidationResult::valid);
    m_addButton->setEnabled(result == ValidationResult::valid);
}

Preset* AddPresetView::addPreset()
{
    // Checked again because the method can be called without the button, and because the registry
    // may have changed since the last refresh, which only the sheet's own changes trigger.
    if (validate() != ValidationResult::valid)
        return nullptr;
    PresetRegistry& registry = PresetRegistry::shared();
    Preset* added = nullptr;
    QString event;
    switch (m_type) {
    case PresetType::advancedCustom: {
        std::unique_ptr<Preset> preset = PresetClass::of<FullyCustomVideoPreset>().make();
        preset->setName(name());
        added = registry.addPreset(std::move(preset));
        event = QStringLiteral(".custom.preset.creation.fully.custom");
        break;
    }
    case PresetType::custom: {
        CustomVideoPreset& preset = customPreset();
        preset.setName(name());
        // Built before the move below: from then on the draft belongs to the registry, and
        // customPreset() would make a new one. With formats V and A the event ends in "V+A".
        event = QStringLiteral(".custom.preset.creation.") + preset.videoFormatClass() + QLatin1Char('+')
                + preset.audioFormatClass();
        added = registry.addPreset(std::move(m_customPreset));
        break;
    }
    default:
        if (!m_presetClass)
            return nullptr;
        added = registry.addPreset(*m_presetClass, name());
        event = QStringLiteral(".preset.creation.") + m_presetClass->presetTypeIdentifier();
    }
    // If the registry returns no preset, the sheet stays open and nothing is reported or
    // signalled.
    if (!added)
        return nullptr;
    HVAnalytics::shared().reportEvent(HVAnalytics::appName() + event);
    // Sent before accept(), so receivers connected directly have the preset before the sheet
    // closes. The registry owns it; the pointer is only lent.
    Q_EMIT presetAdded(added);
    accept();
    return added;
}

void AddPresetView::chooseImportFile()
{
    const ContentType& type = ContentTypes::talvo3Presets();
    auto* chooser = new QFileDialog(this, localized("Import..."));
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setObjectName(QStringLiteral("PresetImportChooser"));
    // Takes the chooser's object name, which therefore has to be set first.
    ChooserFolders::prepare(chooser, chooser->objectName());
    chooser->setFileMode(QFileDialog::ExistingFile);
    chooser->setAcceptMode(QFileDialog::AcceptOpen);
    // Qt reads the patterns between the parentheses, parted by blanks: "*.a" and "*.b" give
    // "Presets (*.a *.b)".
    chooser->setNameFilter(localized("Presets") + QStringLiteral(" (") + type.globPatterns().join(QLatin1Char(' '))
                           + QLatin1Char(')'));
    connect(chooser, &QFileDialog::fileSelected, this, &AddPresetView::importFile);
    // Returns at once. The path arrives through fileSelected, which a cancelled chooser does not
    // send, and the chooser deletes itself when it closes.
    chooser->open();
}

void AddPresetView::importFile(const QString& path)
{
    PresetFileImport::ImportedPresets imported;
    try {
        imported = PresetFileImport::read(path, PresetRegistry::shared().availablePresets());
    } catch (...) {
        // current_exception() keeps an exception of whatever type, but only inside the handler.
        // The sheet stays open, so another file can be chosen.
        m_errorManager.registerError(std::current_exception());
        return;
    }
    if (imported.missingCount == 0) {
        addImported(std::move(imported.presets));
        return;
    }
    // The question below is answered after this method has returned, so the presets that could be
    // read wait in a member for continueImport.
    m_importedPresets = std::move(imported);
    auto* question = new QMessageBox(QMessageBox::Warning, localized("Some presets could not be parsed. Do you want to continue?"),
                                     localized("Some presets could not be parsed. Do you want to continue?"),
                                     QMessageBox::NoButton, this);
    question->setObjectName(QStringLiteral("PresetImportQuestion"));
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setWindowModality(Qt::WindowModal);
    // The count replaces %li: with three unreadable entries the text ends in "3".
    question->setInformativeText(
        Localized(QStringLiteral("If you are not sure, contact support and attach the presets file to your query. "
                                 "Number of presets that could not be parsed: %li"),
                  {qlonglong(m_importedPresets.missingCount)}, HVBundle::main()));
    question->addButton(Localized(QStringLiteral("Cancel"), HVBundle::main()), QMessageBox::RejectRole);
    QPushButton* proceed = question->addButton(localized("Continue"), QMessageBox::AcceptRole);
    question->setDefaultButton(proceed);
    // Cancel adds nothing and leaves the sheet open; the presets read stay in the member until
    // another import replaces them or the sheet goes.
    connect(question, &QMessageBox::buttonClicked, this, [this, proceed](QAbstractButton* button) {
        if (button == proceed)
            continueImport();
    });
    // A QPointer, as the box deletes itself on closing; importQuestion() then returns null instead
    // of a dangling pointer.
    m_importQuestion = question;
    question->open();
}

void AddPresetView::continueImport()
{
    addImported(std::move(m_importedPresets.presets));
    // Resets the count together with the emptied list, so that a second call has no presets left
    // to add.
    m_importedPresets = {};
}

// Takes over the presets and moves them one by one into the registry. Unlike addPreset it sends no
// presetAdded and reports no event, and it closes the sheet even when the list is empty.
void AddPresetView::addImported(std::vector<std::unique_ptr<Preset>> presets)
{
    PresetRegistry& registry = PresetRegistry::shared();
    for (std::unique_ptr<Preset>& preset : presets)
        registry.addPreset(std::move(preset));
    accept();
}
