/*
 * Edits a drop zone in a dialog that works on its own copy, m_dropZone. The name field, type
 * picker, colour controls and check boxes write into that copy, and save() alone hands it to
 * DropZonesRegistry, so closing the dialog any other way stores nothing. A change of name, type or
 * choice is followed by a check whose result goes through setValidationError() to the message and
 * the Save button. buildChoices() makes the check boxes for the current type and has to run again
 * whenever the type changes.
 */
#include "Talvo_4/SettingsPanes/DropZoneEditorView.h"

#include "TalvoKit/Presets/Preset.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/CustomGroup.h"
#include "TalvoKit/Queue/CustomGroupRegistry.h"
#include "TalvoUIKit/Editors/PickerOption.h"

#include "HVCoreUI/Controls/ToolbarItems.h"
#include "HVCoreUI/Geometry/TextStyles.h"
#include "HVCoreUI/Pickers/EnumPicker.h"

#include "HVCore/Application/HVAnalytics.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>
#include <type_traits>
#include <utility>

namespace {

// The list when it holds members of that kind (the other kind gives none).
template<typename Member, typename Other>
QList<Member*> memberList(const QList<Other*>& list)
{
    // Decided at compile time: addChoices() names both kinds of list in one expression, and
    // returning a list of the other pointer type would not compile.
    if constexpr (std::is_same_v<Member, Other>)
        return list;
    else
        return {};
}

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

QIcon swatch(const QColor& color)
{
    QPixmap pixmap(28, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 90), 1));
    painter.setBrush(color);
    // The half-pixel inset puts the 1 pixel pen on whole pixels: the outline's sides lie at 0.5
    // and 27.5, so the stroke covers 0 to 1 and 27 to 28 of the 28 pixel width.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 27, 15), 4, 4);
    return QIcon(pixmap);
}

} // namespace

// A zone passed in means editing, none means creating. m_isEditing keeps that choice, since
// m_dropZone holds a zone in either case. No check runs here, so a new zone opens without a
// complaint about its empty selection; save() checks it later.
DropZoneEditorView::DropZoneEditorView(std::optional<DropZonesRegistry::DropZone> zone, QWidget* parent)
    : QDialog(parent), m_isEditing(zone.has_value()),
      m_dropZone(zone ? std::move(*zone) : DropZonesRegistry::DropZone::make(text("New Drop Zone")))
{
    setObjectName(QStringLiteral("DropZoneEditorView"));
    setWindowTitle(m_isEditing ? text("Edit Drop Zone") : text("New Drop Zone"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(460, 480);

    auto* layout = new QVBoxLayout(this);
    auto* general = new QGroupBox(this);
    auto* form = new QFormLayout(general);
    m_nameField = new QLineEdit(m_dropZone.name, general);
    m_nameField->setObjectName(QStringLiteral("DropZoneNameField"));
    connect(m_nameField, &QLineEdit::textEdited, this, [this](const QString& name) {
        m_dropZone.name = name;
        revalidateName();
    });
    form->addRow(text("Name"), m_nameField);
    m_colorToggle = new QCheckBox(text("Use custom color"), general);
    m_colorToggle->setObjectName(QStringLiteral("UseCustomColorToggle"));
    // clicked is sent for the user's clicks and not for setChecked(), so refreshColor() can set
    // the box without starting setCustomColor() again.
    connect(m_colorToggle, &QCheckBox::clicked, this, &DropZoneEditorView::setCustomColor);
    form->addRow(m_colorToggle);
    m_colorButton = new QPushButton(general);
    m_colorButton->setObjectName(QStringLiteral("DropZoneColorButton"));
    m_colorButton->setAccessibleName(text("Color"));
    connect(m_colorButton, &QPushButton::clicked, this, &DropZoneEditorView::chooseColor);
    auto* colorLabel = new QLabel(text("Color"), general);
    form->addRow(colorLabel, m_colorButton);
    m_colorRow = colorLabel;
    using TypeOption = PickerOption<DropZonesRegistry::DropZoneType>;
    m_typePicker = new EnumPicker(
        text("Type"),
        TypeOption::binding(HV::Binding<DropZonesRegistry::DropZoneType>(
            [this] { return m_dropZone.type; }, [this](const DropZonesRegistry::DropZoneType& type) { setType(type); })),
        EnumPicker::Filter<TypeOption>());
    m_typePicker->setParent(general);
    m_typePicker->setObjectName(QStringLiteral("DropZoneTypePicker"));
    form->addRow(m_typePicker);
    layout->addWidget(general);

    auto* choices = new QGroupBox(this);
    auto* choicesOuter = new QVBoxLayout(choices);
    auto* scroll = new QScrollArea(choices);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    m_choicesLayout = new QVBoxLayout(list);
    m_choicesLayout->setContentsMargins(4, 4, 4, 4);
    scroll->setWidget(list);
    choicesOuter->addWidget(scroll);
    layout->addWidget(choices, 1);

    auto* toolbar = new QHBoxLayout();
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("DropZoneValidationMessage"));
    HV::TextStyles::apply(m_message, HV::TextStyles::Style::subheadline);
    QPalette red = m_message->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_message->setPalette(red);
    m_message->hide();
    toolbar->addWidget(m_message);
    toolbar->addStretch(1);
    auto* cancel = new CancelToolbarItem({}, this);
    toolbar->addWidget(cancel);
    m_saveButton = new QPushButton(text("Save"), this);
    m_saveButton->setObjectName(QStringLiteral("SaveDropZoneButton"));
    m_saveButton->setDefault(true);
    connect(m_saveButton, &QPushButton::clicked, this, &DropZoneEditorView::save);
    toolbar->addWidget(m_saveButton);
    layout->addLayout(toolbar);

    refreshColor();
    buildChoices();
}

QColorDialog* DropZoneEditorView::colorDialog() const
{
    return m_colorDialog.data();
}

// The stored error, the message and the Save button change together here. There is room for one
// error, and a later check replaces the result of an earlier one, which is why save() repeats both
// the name and the selection check.
void DropZoneEditorView::setValidationError(std::optional<QString> message)
{
    m_validationError = std::move(message);
    m_message->setText(m_validationError.value_or(QString()));
    m_message->setVisible(m_validationError.has_value());
    m_saveButton->setEnabled(!m_validationError);
}

void DropZoneEditorView::revalidateName()
{
    if (m_dropZone.name.isEmpty()) {
        setValidationError(text("Name cannot be empty."));
        return;
    }
    // A stored zone would find its own entry in the loop below and be called a duplicate, so an
    // edited zone is checked for an empty name alone.
    if (m_isEditing) {
        setValidationError(std::nullopt);
        return;
    }
    for (const DropZonesRegistry::DropZone& stored : DropZonesRegistry::shared().dropZones()) {
        if (stored.name == m_dropZone.name) {
            setValidationError(text("Drop zone with this name already exists."));
            return;
        }
    }
    setValidationError(std::nullopt);
}

// With the name included, a name error wins and the selection is not looked at, so its result
// cannot overwrite the message. Without it, the selection alone decides what is shown.
void DropZoneEditorView::revalidateSelection(bool includeNameValidation)
{
    if (includeNameValidation) {
        revalidateName();
        if (m_validationError)
            return;
    }
    // Members that no longer exist do not count.
    if (m_dropZone.type == DropZonesRegistry::DropZoneType::customGroups)
        setValidationError(m_dropZone.customGroups().isEmpty()
                               ? std::optional<QString>(text("At least one custom group must be selected."))
                               : std::nullopt);
    else
        setValidationError(m_dropZone.presets().isEmpty()
                               ? std::optional<QString>(text("At least one preset must be selected."))
                               : std::nullopt);
}

void DropZoneEditorView::setType(DropZonesRegistry::DropZoneType type)
{
    if (type == m_dropZone.type)
        return;
    // The other type's choices stay in the copy and are saved too.
    m_dropZone.type = type;
    buildChoices();
    // Checked at once because the other kind may have nothing chosen: going from two ticked
    // presets to custom groups with none ticked shows the message and disables Save.
    revalidateSelection(false);
}

// Turning the colour on keeps one that is already there and otherwise starts with opaque black.
// Turning it off discards the value, so red switched off and on again comes back as black.
void DropZoneEditorView::setCustomColor(bool on)
{
    if (on) {
        if (!m_dropZone.color)
            m_dropZone.color = DropZonesRegistry::ResolvedColor{0, 0, 0, 1};
    } else {
        m_dropZone.color.reset();
    }
    refreshColor();
}

void DropZoneEditorView::refreshColor()
{
    const std::optional<DropZonesRegistry::ResolvedColor>& color = m_dropZone.color;
    m_colorToggle->setChecked(color.has_value());
    m_colorButton->setVisible(color.has_value());
    m_colorRow->setVisible(color.has_value());
    // Shown opaque, whatever opacity is stored.
    const QColor shown = color ? QColor::fromRgbF(color->red, color->green, color->blue, 1.0f) : QColor(Qt::black);
    m_colorButton->setIcon(swatch(shown));
    m_colorButton->setIconSize(QSize(28, 16));
}

void DropZoneEditorView::chooseColor()
{
    // One dialog at a time. The pointer is empty again after a close, because WA_DeleteOnClose has
    // the dialog deleted.
    if (m_colorDialog)
        return;
    const std::optional<DropZonesRegistry::ResolvedColor>& color = m_dropZone.color;
    const QColor shown = color ? QColor::fromRgbF(color->red, color->green, color->blue, 1.0f) : QColor(Qt::black);
    m_colorDialog = new QColorDialog(shown, this);
    m_colorDialog->setObjectName(QStringLiteral("DropZoneColorDialog"));
    m_colorDialog->setOption(QColorDialog::ShowAlphaChannel);
    m_colorDialog->setOption(QColorDialog::DontUseNativeDialog);
    m_colorDialog->setAttribute(Qt::WA_DeleteOnClose);
    // colorSelected comes when the user confirms; a cancelled dialog leaves the zone's colour
    // alone.
    connect(m_colorDialog, &QColorDialog::colorSelected, this, [this](const QColor& picked) {
        const QColor rgb = picked.toRgb();
        m_dropZone.color = DropZonesRegistry::ResolvedColor{rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
        refreshColor();
    });
    m_colorDialog->open();
}

void DropZoneEditorView::buildChoices()
{
    // The check boxes are deleted through m_choices because deleting a layout item does not delete
    // its widget. The loop then clears what the layout still holds, such as the stretch, which
    // would otherwise remain above the new rows.
    qDeleteAll(m_choices);
    m_choices.clear();
    while (QLayoutItem* item = m_choicesLayout->takeAt(0))
        delete item;
    if (m_dropZone.type == DropZonesRegistry::DropZoneType::customGroups)
        addChoices(CustomGroupRegistry::shared().sortedGroups(), m_dropZone.customGroups(),
                   [this](const QList<CustomGroup*>& groups) { m_dropZone.setCustomGroups(groups); });
    else
        addChoices(PresetRegistry::shared().sortedPresets(), m_dropZone.presets(),
                   [this](const QList<Preset*>& presets) { m_dropZone.setPresets(presets); });
    m_choicesLayout->addStretch(1);
}

// Member is deduced from the two lists alone; type_identity_t keeps store out of the deduction, so
// buildChoices() can pass a lambda for it. The boxes are remade on each change of type, so
// m_dropZone.type still matches Member when one is clicked.
template<typename Member>
void DropZoneEditorView::addChoices(const QList<Member*>& members, const QList<Member*>& chosen,
                                    std::type_identity_t<std::function<void(const QList<Member*>&)>> store)
{
    QWidget* list = m_choicesLayout->parentWidget();
    for (Member* member : members) {
        auto* toggle = new QCheckBox(member->name(), list);
        toggle->setChecked(chosen.contains(member));
        // A preset or group may be deleted while the dialog is open; the guarded pointer is then
        // null and a click on its box does nothing.
        const QPointer<Member> guarded(member);
        connect(toggle, &QCheckBox::clicked, this, [this, guarded, store](bool on) {
            if (!guarded)
                return;
            // Read again: the chosen members that still exist, in order.
            QList<Member*> current = m_dropZone.type == DropZonesRegistry::DropZoneType::customGroups
                                         ? memberList<Member>(m_dropZone.customGroups())
                                         : memberList<Member>(m_dropZone.presets());
            // Removing first keeps a member from being listed twice. A ticked one goes to the end:
            // from A, C, ticking B gives A, C, B, and unticking A then gives C, B.
            current.removeAll(guarded.data());
            if (on)
                current.append(guarded.data());
            store(current);
            revalidateSelection(false);
        });
        m_choicesLayout->addWidget(toggle);
        m_choices.append(toggle);
    }
}

// Checks name and selection again, since an untouched new zone has not been checked yet and a
// chosen member may have vanished since the last check. On an error the dialog stays open with the
// message.
void DropZoneEditorView::save()
{
    revalidateSelection(true);
    if (m_validationError)
        return;
    DropZonesRegistry& registry = DropZonesRegistry::shared();
    if (!m_isEditing) {
        HVAnalytics::shared().reportEvent(HVAnalytics::appName() + QStringLiteral(".usage.drop.zone.creation"));
        registry.add(m_dropZone);
    } else {
        registry.update(m_dropZone);
    }
    // Comes last, so that whoever is told of the accepted dialog finds the registry already
    // called.
    accept();
}
