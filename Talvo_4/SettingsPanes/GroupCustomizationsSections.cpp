/*
 * Builds the widgets of all sections and rows once, then only shows, hides and refreshes them. A
 * control's change goes through its binding to modify, which reads the whole value from the host,
 * changes one field and writes it back; the owner's change signal then leads to refresh. The host
 * hides whether a conversion group or a saved custom group is edited, and its functions can still
 * be called after that owner is gone. When refresh sees stitching switched on, it starts an
 * asynchronous name proposal that ends in the same binding.
 */
#include "Talvo_4/SettingsPanes/GroupCustomizationsSections.h"

#include "Talvo_4/SettingsPanes/GroupCustomizations+Transform.h"
#include "Talvo_4/SettingsPanes/SettingsFormSection.h"
#include "Talvo_4/Shared/FixedImageSizeButton.h"
#include "Talvo_4/Shared/FixedImageWidthComponents.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/ColorWell.h"
#include "TalvoUIKit/Editors/FileSizeRestrictionView.h"
#include "TalvoUIKit/Editors/IntegralSlider.h"
#include "TalvoUIKit/Editors/ScalingView.h"

#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/CustomGroup.h"

#include "HVCoreUI/Pickers/EnumPicker.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

using Feature = GroupCustomizations::Feature;
using Transform = GroupCustomizations::Transform;

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

// The proposal of a stitched name: written only while it is still wanted
// (stitching on, no name) and the owner is still there.
QCoro::Task<> proposeStitchedName(QPointer<GroupCustomizationsSections> sections,
                                  GroupCustomizationsSections::Host host, QList<QUrl> urls)
{
    // The editor and the owner may both be destroyed during this wait. The host is held by value
    // in the coroutine and the editor through a QPointer, so both can be checked afterwards.
    const std::optional<QString> name = co_await GroupCustomizations::commonName(std::move(urls));
    if (name && host.ownerExists()) {
        // Read again after the wait, so edits made meanwhile are kept and a name typed meanwhile
        // wins over the proposal. The write needs the owner but not the editor, so closing the
        // editor doesn't lose the name.
        GroupCustomizations customizations = host.customizations.get();
        if (GroupCustomizationsModel::wantsProposedName(customizations)) {
            customizations.stitchedFileName = *name;
            host.customizations.set(customizations);
        }
    }
    // Sent even when nothing was written, as long as the editor still exists.
    if (sections)
        Q_EMIT sections->nameProposalFinished();
}

} // namespace

// The traits are taken from the preset once, so defaults and limits stay the same for the life of
// the editor.
GroupCustomizationsSections::GroupCustomizationsSections(Host host, Preset* preset, QWidget* parent)
    : QWidget(parent), m_host(std::move(host)), m_preset(preset), m_traits(GroupCustomizationsModel::traits(preset))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    // The order of this table is the order of the sections on the page; m_sections is a hash and
    // keeps none.
    const struct {
        Section section;
        const char* title;
    } sections[] = {{Section::stitching, "Stitching"},
                    {Section::bitrates, "Bitrates"},
                    {Section::adjustments, "Adjustments"},
                    {Section::restrictions, "Restrictions"}};
    for (const auto& entry : sections) {
        auto* section = new SettingsFormSection(text(entry.title), this);
        section->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        m_sections.insert(entry.section, section);
        column->addWidget(section);
    }
    // Takes up the spare height, so the sections stay together at the top when some of them are
    // hidden.
    column->addStretch(1);
    // The builders have to run before refresh, which uses the name field, pickers, sliders and
    // views without null checks. Their order also sets the order of rows within a section: the
    // transformation comes after the volume and speed rows, as in the model's visibleRows.
    buildStitching();
    for (const GroupCustomizationsModel::ValueRow& row : GroupCustomizationsModel::valueRows(m_traits))
        buildValueRow(row, m_sections.value(row.hiddenWhileStitching ? Section::adjustments : Section::bitrates));
    buildTransform();
    buildRestrictions();
    // Recorded before the first refresh, so opening an editor on a value that already has
    // stitching on isn't taken for switching it on and proposes no name.
    m_wasStitching = m_host.customizations.get().isStitching;
    refresh();
}

QStringList GroupCustomizationsSections::titles()
{
    QStringList titles;
    for (const char* key : {"Stitching", "Stitch files together", "Stitched file name", "Generate chapters",
                            "Disable optimized stitching", "Bitrates", "Adjustments", "Transformation", "Restrictions",
                            "Letterbox color"})
        titles.append(text(key));
    // Default traits will do, since the titles don't depend on the preset.
    for (const GroupCustomizationsModel::ValueRow& row : GroupCustomizationsModel::valueRows({}))
        titles.append(row.title);
    // The editor kit's own rows of the restrictions.
    for (const char* key : {"Resize", "File Size Restriction"})
        titles.append(Localized(QString::fromUtf8(key), HV::Bundle::talvoUIKit()));
    return titles;
}

GroupCustomizationsSections* GroupCustomizationsSections::forGroup(ConversionGroup& group, Preset* preset,
                                                                   QWidget* parent)
{
    // The host's functions are copied into a running proposal and can outlive the group, so each
    // of them goes through this pointer. Once the group is gone, reads give a default value and
    // writes do nothing.
    QPointer<ConversionGroup> owner(&group);
    Host host{HV::Binding<GroupCustomizations>(
                  [owner] { return owner ? owner->customizations() : GroupCustomizations(); },
                  [owner](const GroupCustomizations& value) {
                      if (owner)
                          owner->modifyCustomizations([&value](GroupCustomizations& current) { current = value; });
                  }),
              [owner] { return owner ? qint64(owner->files().size()) : qint64(0); },
              [owner]() -> std::optional<QList<QUrl>> {
                  // A missing group gives an empty list rather than nullopt, which is kept for
                  // hosts that have no files at all.
                  QList<QUrl> urls;
                  if (owner) {
                      for (const auto& file : owner->files())
                          urls.append(file->url());
                  }
                  return urls;
              },
              [owner] { return !owner.isNull(); }};
    auto* sections = new GroupCustomizationsSections(std::move(host), preset, parent);
    // Both signals are needed: the file count isn't part of the customizations, yet going from two
    // files to one hides the stitching section.
    sections->refreshOn(&group, &ConversionGroup::customizationsChanged);
    sections->refreshOn(&group, &ConversionGroup::filesChanged);
    return sections;
}

GroupCustomizationsSections* GroupCustomizationsSections::forCustomGroup(CustomGroup& group, QWidget* parent)
{
    // Guards the host's functions as in forGroup. The unlimited count lets the stitching section
    // show without files, and nullopt for the files makes proposeName stop, so no name is proposed
    // here.
    QPointer<CustomGroup> owner(&group);
    Host host{HV::Binding<GroupCustomizations>(
                  [owner] { return owner ? owner->customizations() : GroupCustomizations(); },
                  [owner](const GroupCustomizations& value) {
                      if (owner)
                          owner->setCustomizations(value);
                  }),
              [] { return GroupCustomizationsModel::unlimitedFileCount; },
              [] { return std::optional<QList<QUrl>>(); }, [owner] { return !owner.isNull(); }};
    auto* sections = new GroupCustomizationsSections(std::move(host), group.preset(), parent);
    sections->refreshOn(&group, &CustomGroup::customizationsChanged);
    return sections;
}

// Works on a fresh copy of the whole value, so a control changes its own field and leaves the
// others as the owner has them now. Going through the host each time means the editor holds no
// copy that could become stale.
void GroupCustomizationsSections::modify(const std::function<void(GroupCustomizations&)>& change) const
{
    GroupCustomizations value = m_host.customizations.get();
    change(value);
    m_host.customizations.set(value);
}

void GroupCustomizationsSections::buildStitching()
{
    SettingsFormSection* section = m_sections.value(Section::stitching);
    // Makes a two-way binding for any bool field from its member pointer. The pointer is captured
    // by value because the binding lives on in the toggle after this function returns.
    const auto flag = [this](bool GroupCustomizations::*field) {
        return HV::Binding<bool>([this, field] { return m_host.customizations.get().*field; },
                                 [this, field](const bool& on) { modify([&](GroupCustomizations& c) { c.*field = on; }); });
    };
    // Registers the toggle twice: m_toggles lets refresh update its state, m_rows lets it show or
    // hide the row.
    const auto addToggle = [&](Row row, const char* title, const char* symbol, bool GroupCustomizations::*field) {
        auto* toggle = new FixedImageSizeToggle(text(title), QString::fromUtf8(symbol), flag(field), section);
        m_toggles.insert(row, toggle);
        m_rows.insert(row, toggle);
        section->addRow(toggle);
    };
    addToggle(Row::stitchFiles, "Stitch files together", "square.and.line.vertical.and.square",
              &GroupCustomizations::isStitching);

    auto* nameRow = new QWidget(section);
    auto* layout = new QHBoxLayout(nameRow);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString nameTitle = text("Stitched file name");
    layout->addWidget(new FixedImageLabel(nameTitle, QStringLiteral("pencil.line"), nameRow));
    // The connection below uses textEdited, which fires for the user's typing but not for setText,
    // so refresh can fill the field without writing the value back.
    m_nameField = new QLineEdit(nameRow);
    m_nameField->setAccessibleName(nameTitle);
    layout->addWidget(m_nameField, 1);
    // An emptied field stores the empty name, not none.
    connect(m_nameField, &QLineEdit::textEdited, this,
            [this](const QString& name) { modify([&](GroupCustomizations& c) { c.stitchedFileName = name; }); });
    // Resets the name to none, unlike deleting the text by hand. The model treats both as no name,
    // and the button then hides.
    m_clearName = new FixedImageSizeButton(QStringLiteral("x.circle.fill"), text("Clear"), [this] {
        modify([](GroupCustomizations& c) { c.stitchedFileName.reset(); });
    }, nameRow);
    layout->addWidget(m_clearName);
    m_rows.insert(Row::stitchedFileName, nameRow);
    section->addRow(nameRow);

    addToggle(Row::generateChapters, "Generate chapters", "checklist.unchecked", &GroupCustomizations::generateChapters);
    addToggle(Row::disableConcatStitching, "Disable optimized stitching", "cpu",
              &GroupCustomizations::disableConcatStitching);
}

// The toggle and the slider share one optional field: no value means off, and a value means on
// with that number.
void GroupCustomizationsSections::buildValueRow(const GroupCustomizationsModel::ValueRow& valueRow,
                                                SettingsFormSection* section)
{
    auto* row = new QWidget(section);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    const auto field = valueRow.field;
    const qint64 defaultValue = valueRow.defaultValue;
    auto* toggle = new FixedImageSizeToggle(
        valueRow.title, valueRow.systemImage,
        HV::Binding<bool>([this, field] { return (m_host.customizations.get().*field).has_value(); },
                          [this, field, defaultValue](const bool& on) {
                              // Switching on writes the default only when the field is empty. For
                              // the speed row an empty field becomes 100, while a field that
                              // already holds 150 keeps it. Switching off drops the number, so
                              // switching on again starts from the default.
                              modify([&](GroupCustomizations& c) {
                                  if (!on)
                                      (c.*field).reset();
                                  else if (!(c.*field))
                                      c.*field = defaultValue;
                              });
                          }),
        row);
    column->addWidget(toggle);
    auto* slider = new IntegralSlider(
        valueRow.sliderTitle,
        HV::Binding<std::optional<qint64>>([this, field] { return m_host.customizations.get().*field; },
                                           [this, field](const std::optional<qint64>& value) {
                                               modify([&](GroupCustomizations& c) { c.*field = value; });
                                           }),
        1, valueRow.defaultValue, valueRow.range, row);
    column->addWidget(slider);
    // The slider is registered apart from its row because refresh can hide it alone, leaving the
    // toggle visible to switch the value on.
    m_toggles.insert(valueRow.row, toggle);
    m_sliders.insert(valueRow.row, slider);
    m_rows.insert(valueRow.row, row);
    section->addRow(row);
}

void GroupCustomizationsSections::buildTransform()
{
    SettingsFormSection* section = m_sections.value(Section::adjustments);
    m_transformPicker = new EnumPicker(
        text("Transformation"), QStringLiteral("rotate.left"),
        PickerOption<Transform>::binding(HV::Binding<Transform>(
            [this] { return m_host.customizations.get().transform; },
            [this](const Transform& transform) { modify([&](GroupCustomizations& c) { c.transform = transform; }); })),
        LabeledValuesPicker::DisplayType::label, EnumPicker::Filter<PickerOption<Transform>>());
    // The picker is created without a parent, so the section is made its parent here.
    m_transformPicker->setParent(section);
    m_rows.insert(Row::transform, m_transformPicker);
    section->addRow(m_transformPicker);
}

void GroupCustomizationsSections::buildRestrictions()
{
    SettingsFormSection* section = m_sections.value(Section::restrictions);
    m_scalingView = new ScalingView(
        HV::Binding<std::optional<Scaling>>(
            [this] { return m_host.customizations.get().scaling; },
            [this](const std::optional<Scaling>& scaling) { modify([&](GroupCustomizations& c) { c.scaling = scaling; }); }),
        true, section);
    m_rows.insert(Row::scaling, m_scalingView);
    section->addRow(m_scalingView);

    auto* letterBox = new QWidget(section);
    auto* layout = new QHBoxLayout(letterBox);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString title = text("Letterbox color");
    layout->addWidget(new FixedImageLabel(title, QStringLiteral("distribute.vertical"), letterBox), 1);
    m_letterBoxWell = new ColorWell(letterBox);
    m_letterBoxWell->setAccessibleName(title);
    layout->addWidget(m_letterBoxWell);
    // A picked colour keeps the size and option and is stored opaque.
    connect(m_letterBoxWell, &ColorWell::colorPicked, this, [this](const QColor& picked) {
        modify([&](GroupCustomizations& c) {
            // Without a resolution scaling there is nothing to hold the colour, so the value is
            // written back unchanged.
            const std::optional<ResolutionScaling> current = c.scaling ? c.scaling->resolutionScaling() : std::nullopt;
            if (!current)
                return;
            // Converts a colour given in another model, such as HSV, to RGB before its components
            // are read. Alpha is not passed on.
            const QColor rgb = picked.toRgb();
            ResolutionScaling changed = *current;
            changed.setLetterBoxColor(ResolutionScaling::Color(double(float(rgb.redF())), double(float(rgb.greenF())),
                                                               double(float(rgb.blueF()))));
            c.scaling = Scaling::resolution(changed);
        });
    });
    m_rows.insert(Row::letterBoxColor, letterBox);
    section->addRow(letterBox);

    // Chosen from the traits of the construction preset; a video preset, for example, starts at
    // 700000 within 1000 to 10000000.
    const GroupCustomizationsModel::SizeLimit limit = GroupCustomizationsModel::fileSizeLimit(m_traits);
    m_fileSizeView = new FileSizeRestrictionView(
        m_traits.outputFileType,
        HV::Binding<std::optional<qint64>>([this] { return m_host.customizations.get().fileSizeRestriction; },
                                           [this](const std::optional<qint64>& value) {
                                               modify([&](GroupCustomizations& c) { c.fileSizeRestriction = value; });
                                           }),
        limit.defaultValue, limit.range, true, section);
    m_rows.insert(Row::fileSizeRestriction, m_fileSizeView);
    section->addRow(m_fileSizeView);
}

// Computed from the host's present value instead of from the widgets, so the answer is right even
// while the editor itself is not on screen.
QList<GroupCustomizationsSections::Row> GroupCustomizationsSections::visibleRows() const
{
    return GroupCustomizationsModel::visibleRows(m_host.customizations.get(), m_host.fileCount());
}

void GroupCustomizationsSections::refresh()
{
    // One copy of the value and one file count serve the visibility of sections, rows and sliders,
    // so these agree with each other.
    const GroupCustomizations value = m_host.customizations.get();
    const qint64 fileCount = m_host.fileCount();
    const QList<Section> sections = GroupCustomizationsModel::visibleSections(value, fileCount);
    for (auto section = m_sections.cbegin(); section != m_sections.cend(); ++section)
        section.value()->setVisible(sections.contains(section.key()));
    // A row missing from this list is hidden but keeps its widget and its stored value, so it
    // comes back with the same setting.
    const QList<Row> rows = GroupCustomizationsModel::visibleRows(value, fileCount);
    for (auto row = m_rows.cbegin(); row != m_rows.cend(); ++row)
        row.value()->setVisible(rows.contains(row.key()));
    for (FixedImageSizeToggle* toggle : std::as_const(m_toggles))
        toggle->refresh();
    for (const GroupCustomizationsModel::ValueRow& valueRow : GroupCustomizationsModel::valueRows(m_traits)) {
        IntegralSlider* slider = m_sliders.value(valueRow.row);
        // This acts inside the row: a visible row whose value is empty shows its toggle only.
        slider->setVisible(GroupCustomizationsModel::showsSlider(valueRow, value));
        slider->refresh();
    }
    const QString name = value.stitchedFileName.value_or(QString());
    // Setting the same text again would move the cursor to the end. Each typed character is
    // written to the owner and can come back here through its change signal, so equal text is left
    // alone.
    if (m_nameField->text() != name)
        m_nameField->setText(name);
    m_clearName->setVisible(GroupCustomizationsModel::showsClearButton(value));
    m_transformPicker->refresh();
    m_scalingView->refresh();
    m_fileSizeView->refresh();
    // Without a resolution scaling the well keeps its last colour; its row is hidden then.
    if (const std::optional<ResolutionScaling> resolution = value.scaling ? value.scaling->resolutionScaling()
                                                                          : std::nullopt) {
        const ResolutionScaling::Color& color = resolution->letterBoxColor();
        m_letterBoxWell->setColor(QColor::fromRgbF(float(color.r()), float(color.g()), float(color.b())));
    }

    // Has to follow all the visibility changes above, or the renewed size hints would still count
    // rows hidden afterwards.
    updateLayouts();

    const bool stitching = value.isStitching;
    // Only the change from off to on proposes a name, whether it came from the toggle or from
    // elsewhere through the owner. Clearing the name while stitching stays on therefore doesn't
    // bring a proposal back.
    if (stitching != m_wasStitching) {
        // Stored before proposing: writing the name can cause another refresh, which then sees no
        // change and doesn't start a second proposal.
        m_wasStitching = stitching;
        if (stitching)
            proposeName();
    }
}

void GroupCustomizationsSections::updateLayouts()
{
    // Rows shown or hidden before the editor is on screen leave the hints
    // that the layouts keep as they were; a host that sizes itself at once
    // (the group's popup) asks for them right away.
    const auto renew = [](QWidget* widget) {
        // Invalidating drops the hints cached by the widget's own layout, and updateGeometry tells
        // the layout around it to ask again. Both are needed for a new size to travel outwards.
        if (QLayout* own = widget->layout())
            own->invalidate();
        widget->updateGeometry();
    };
    for (QWidget* row : std::as_const(m_rows))
        renew(row);
    for (IntegralSlider* slider : std::as_const(m_sliders))
        renew(slider);
    // The box has a layout of its own inside the section, so it is renewed first, then the section
    // and last the whole editor.
    for (SettingsFormSection* section : std::as_const(m_sections)) {
        renew(section->box());
        renew(section);
    }
    renew(this);
}

void GroupCustomizationsSections::proposeName()
{
    // Checked here to avoid collecting files for nothing, and again after the wait, when the
    // answer may have changed.
    if (!GroupCustomizationsModel::wantsProposedName(m_host.customizations.get()))
        return;
    const std::optional<QList<QUrl>> urls = m_host.files();
    // Stops for a host without files, and nameProposalFinished is not sent. An empty list is
    // different: it still goes on to the proposal.
    if (!urls)
        return;
    // Not awaited, so refresh returns while the name is still being worked out. The coroutine gets
    // its own copy of the host and a guarded pointer to the editor, so it doesn't depend on this
    // object staying alive.
    proposeStitchedName(this, m_host, *urls);
}
