/*
 * Keeps the choices for a batch of dropped files in members and builds the rows of controls from
 * them. Controls write back through bindings and signals. A change that alters which rows are
 * needed (sorting, stitching, files, or the queue's or registry's groups) makes buildOptions()
 * throw the rows away and build new ones, while smaller changes only recheck the process button.
 * isValid() gates both the button and processFiles(), which turns the choices into one
 * IntakeRequest. Names for the group and the stitched file arrive later from a coroutine that may
 * outlive the page. Each way out ends in close().
 */
#include "Talvo_4/FileIntake/CustomDropOverlayView.h"

#include "Talvo_4/FileIntake/FileProcessor.h"
#include "Talvo_4/Shared/FixedImageWidthComponents.h"
#include "Talvo_4/Shared/HeaderView.h"
#include "Talvo_4/Shared/PresetPicker.h"
#include "Talvo_4/Shared/WindowHeaderView.h"

#include "TalvoKit/Queue/Intake.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/Queue/CustomGroup.h"
#include "TalvoKit/Queue/CustomGroupRegistry.h"
#include "TalvoKit/Values/GroupCustomizations.h"

#include "HVCoreUI/Layout/ViewModifiers.h"
#include "HVCoreUI/Bindings/ControlBindings.h"
#include "HVCoreUI/Controls/Buttons.h"
#include "HVCoreUI/Environment/Appearance.h"
#include "HVCoreUI/Images/FileIcons.h"
#include "HVCoreUI/Pickers/EnumPicker.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Application/HVAnalytics.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// The English text is itself the lookup key, so changing a literal passed here also changes which
// translation is looked up.
QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

} // namespace

QList<CustomDropOverlayView::Sorting> CustomDropOverlayView::Sorting::allCases()
{
    return {Case::automatic, Case::group, Case::customGroup, Case::newGroup};
}

// Compares strings, not numbers: "2" gives customGroup, while "02", "4" and an empty string give
// no value.
std::optional<CustomDropOverlayView::Sorting> CustomDropOverlayView::Sorting::fromRawValue(const QString& raw)
{
    for (const Sorting& sorting : allCases()) {
        if (sorting.rawValue() == raw)
            return sorting;
    }
    return std::nullopt;
}

// The switch has no default, so a compiler can warn when a case is added without a label. The
// empty string is returned only for a value outside the enum.
QString CustomDropOverlayView::Sorting::label() const
{
    switch (m_case) {
    case Case::automatic:
        return text("Automatic");
    case Case::group:
        return text("Add to Group");
    case Case::customGroup:
        return text("Add to Custom Group");
    case Case::newGroup:
        return text("Create New Group");
    }
    return {};
}

void CustomDropOverlayView::registerPage()
{
    PresentationPages::setFactory(PresentationState::Kind::customDrop,
                                  [](const PresentationState& state, QWidget* parent) -> QWidget* {
                                      // The page belongs to the parent widget it is given, and it
                                      // takes its own list of files from the state.
                                      return new CustomDropOverlayView(state.urls(), parent);
                                  });
}

CustomDropOverlayView::CustomDropOverlayView(QList<QUrl> urls, QWidget* parent)
    : QWidget(parent), m_urls(std::move(urls)), m_newGroupName(text("New Group"))
{
    setObjectName(QStringLiteral("CustomDropOverlayView"));
    setAutoFillBackground(true);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // The header backdrop made at the end of the constructor is not part of this layout, so the
    // space it covers has to be kept free by hand.
    root->addSpacing(48);
    root->addWidget(new HeaderView({.label = text("Custom Drop"), .systemImage = QStringLiteral("pointer.arrow"),
                                    .height = 24, .padding = 8},
                                   this));
    root->addWidget(HV::divider(this));

    auto* scroll = new QScrollArea(this);
    // The form follows the width of the viewport, which is why the horizontal scroll bar can stay
    // off. Long lists of files scroll vertically.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* form = new QWidget(scroll);
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(20, 16, 20, 16);
    formLayout->setSpacing(16);
    auto* files = new QGroupBox(text("Dropped Files"), form);
    files->setObjectName(QStringLiteral("DroppedFiles"));
    m_filesLayout = new QVBoxLayout(files);
    m_filesLayout->setSpacing(4);
    formLayout->addWidget(files);
    auto* options = new QGroupBox(text("Options"), form);
    options->setObjectName(QStringLiteral("Options"));
    m_optionsBoxLayout = new QVBoxLayout(options);
    // The rows that depend on the sorting have a widget and form of their own. buildOptions() can
    // then empty that form without touching the sorting picker, which sits above it in the box
    // layout.
    m_options = new QWidget(options);
    m_optionsLayout = new QFormLayout(m_options);
    m_optionsLayout->setContentsMargins(0, 0, 0, 0);
    m_optionsLayout->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    m_optionsBoxLayout->addWidget(m_options);
    formLayout->addWidget(options);
    formLayout->addStretch(1);
    scroll->setWidget(form);
    root->addWidget(scroll, 1);
    root->addWidget(HV::divider(this));

    auto* bottom = new QHBoxLayout();
    bottom->setContentsMargins(16, 12, 16, 12);
    bottom->addStretch(1);
    auto* cancel = new CancelButton([this] { this->cancel(); }, this);
    bottom->addWidget(cancel);
    m_processButton = new QPushButton(text("Process Files"), this);
    m_processButton->setObjectName(QStringLiteral("ProcessFilesButton"));
    m_processButton->setDefault(true);
    m_processButton->setAutoDefault(true);
    connect(m_processButton, &QPushButton::clicked, this, &CustomDropOverlayView::processFiles);
    bottom->addWidget(m_processButton);
    root->addLayout(bottom);

    // The window's header backdrop lies over the top edge.
    m_header = new WindowHeaderView(38, this);
    m_header->fitToParent();
    m_header->raise();

    // The sorting picker fixes which entries are enabled when it is built, so it must be built
    // anew when groups come or go. buildOptions() does not do that by itself, as it makes a picker
    // only when there is none. With this page as the context object, the connection ends when the
    // page is destroyed.
    connect(&ConversionQueue::shared(), &ConversionQueue::groupsChanged, this, [this] {
        buildSortingPicker();
        buildOptions();
    });
    connect(&CustomGroupRegistry::shared(), &CustomGroupRegistry::customGroupsChanged, this, [this] {
        buildSortingPicker();
        buildOptions();
    });
    // These calls need the layouts and the process button created above, since
    // refreshProcessButton() uses the button without a null check. buildOptions() also makes the
    // first sorting picker.
    buildFileRows();
    buildOptions();
    refreshProcessButton();

    // Nobody waits for this task. The coroutine starts at once and runs on after its handle is
    // dropped, and the new group's name stays "New Group" until it delivers one.
    QCoro::Task<> proposing = proposeName(this, m_urls, false);
    Q_UNUSED(proposing);
}

CustomDropOverlayView::~CustomDropOverlayView() = default;

// No layout manages the header backdrop, so it is fitted to the new size and put back on top at
// each resize.
void CustomDropOverlayView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_header->fitToParent();
    m_header->raise();
}

// Null when nothing was chosen, and also once the chosen preset has been destroyed, because the
// QPointer clears itself.
Preset* CustomDropOverlayView::preset() const
{
    return m_preset.data();
}

CustomGroup* CustomDropOverlayView::customGroup() const
{
    return m_customGroup.data();
}

// The page holds the group weakly and so does not keep a removed group alive. The result is empty
// once the group is gone; otherwise it keeps the group alive for as long as the caller holds it.
std::shared_ptr<ConversionGroup> CustomDropOverlayView::targetGroup() const
{
    return m_targetGroup.lock();
}

// Static, with its arguments taken by value, so that nothing in the coroutine depends on the page
// while it is suspended. The name is worked out from the files as they were at the call, even if
// some are taken out meanwhile.
QCoro::Task<> CustomDropOverlayView::proposeName(QPointer<CustomDropOverlayView> overlay, QList<QUrl> urls,
                                                 bool forStitchedFile)
{
    auto asking = GroupCustomizations::commonName(urls);
    const std::optional<QString> name = co_await asking;
    // An overlay gone meanwhile is not touched.
    if (overlay && name)
        overlay->takeProposedName(*name, forStitchedFile);
}

// Stores the name first and then shows it. The member is what processFiles() reads and what a
// later rebuild puts into the field, so the name is kept even when its row is not on show.
void CustomDropOverlayView::takeProposedName(const QString& name, bool forStitchedFile)
{
    (forStitchedFile ? m_stitchFileName : m_newGroupName) = name;
    // The field is null while its row is not built, for example under Automatic. setText() does
    // not emit textEdited, so the edit handlers do not run here, and the member had to be set
    // separately.
    if (QLineEdit* field = forStitchedFile ? m_stitchFileNameField : m_groupNameField)
        field->setText(name);
    // A group name that turns from empty to filled, or the reverse, changes whether the choices
    // are valid.
    refreshProcessButton();
}

// Rebuilds the whole list from m_urls, one row per entry, so equal URLs get a row each.
void CustomDropOverlayView::buildFileRows()
{
    while (QLayoutItem* item = m_filesLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // The click that led here may come from a button inside one of these rows, so the
            // widget must outlive the current call. It is hidden now and deleted later by the
            // event loop. The layout item is not the widget's owner and is deleted separately.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    for (const QUrl& url : std::as_const(m_urls)) {
        auto* row = new QWidget(m_filesLayout->parentWidget());
        row->setObjectName(QStringLiteral("DroppedFileRow"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* icon = new QLabel(row);
        icon->setPixmap(HV::Icons::iconForFile(url).pixmap(QSize(16, 16)));
        icon->setFixedSize(16, 16);
        layout->addWidget(icon);
        auto* name = new QLabel(url.fileName(), row);
        // A file name may contain characters that look like markup; plain text shows "<b>x"
        // exactly as it is written.
        name->setTextFormat(Qt::PlainText);
        layout->addWidget(name, 1);
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("RemoveFileButton"));
        remove->setIcon(HV::symbolIcon(QStringLiteral("trash"), QColor(Qt::red)));
        remove->setAutoRaise(true);
        // The button shows only an icon, so the accessible name carries both the action and the
        // file it applies to.
        remove->setAccessibleName(text("Remove") + QLatin1Char(' ') + url.fileName());
        remove->setToolTip(remove->accessibleName());
        // The lambda keeps its own copy of the URL. removeFile() receives a reference to that
        // copy, which stays valid while the entry is erased from m_urls and the rows are rebuilt,
        // because this button is only deleted later.
        connect(remove, &QToolButton::clicked, this, [this, url] { removeFile(url); });
        layout->addWidget(remove);
        m_filesLayout->addWidget(row);
    }
}

// Replaces the picker, if there is one, with a new one in the same place. The current sorting
// lives in m_sorting and is read through the binding, so it survives the replacement.
void CustomDropOverlayView::buildSortingPicker()
{
    if (m_sortingPicker) {
        m_sortingPicker->hide();
        m_sortingPicker->deleteLater();
    }
    // Both flags are copied into the filter below and do not follow later changes. With an empty
    // queue and one custom group, "Add to Group" is refused while the other three entries are
    // accepted.
    const bool hasGroups = !ConversionQueue::shared().groups().isEmpty();
    const bool hasCustomGroups = !CustomGroupRegistry::shared().customGroups().isEmpty();
    m_sortingPicker = new EnumPicker(
        text("Group sorting"),
        HV::Binding<Sorting>([this] { return Sorting(m_sorting); },
                             [this](const Sorting& sorting) { setSorting(sorting.value()); }),
        [hasGroups, hasCustomGroups](const Sorting& sorting) {
            switch (sorting.value()) {
            case Sorting::Case::group:
                return hasGroups;
            case Sorting::Case::customGroup:
                return hasCustomGroups;
            case Sorting::Case::automatic:
            case Sorting::Case::newGroup:
                break;
            }
            return true;
        });
    m_sortingPicker->setObjectName(QStringLiteral("GroupSortingPicker"));
    // Index 0 keeps the picker above the option rows, also when it is rebuilt after them.
    m_optionsBoxLayout->insertWidget(0, m_sortingPicker);
}

void CustomDropOverlayView::buildOptions()
{
    // Everything under the sorting picker follows the sorting. The control
    // whose change rebuilds the rows may be among them, so they go on the
    // next turn.
    while (m_optionsLayout->rowCount() > 0) {
        // takeRow() removes the row from the form but deletes neither its items nor its widgets,
        // so both are dealt with here, including the labels the form made itself.
        const QFormLayout::TakeRowResult row = m_optionsLayout->takeRow(0);
        for (QLayoutItem* item : {row.labelItem, row.fieldItem}) {
            // A row that spans the form, such as the stitching toggle, has no label item, and
            // neither has the preset note, whose label text is empty.
            if (!item)
                continue;
            if (QWidget* widget = item->widget()) {
                widget->hide();
                widget->deleteLater();
            }
            delete item;
        }
    }
    // The old controls still exist until the event loop deletes them. Clearing the pointers keeps
    // takeProposedName() and users of the accessors from reaching controls that are about to go.
    m_groupNameField = nullptr;
    m_stitchFileNameField = nullptr;
    m_presetPicker = nullptr;
    m_presetNote = nullptr;
    m_stitchToggle = nullptr;
    m_groupPicker = nullptr;
    m_customGroupPicker = nullptr;
    if (!m_sortingPicker)
        buildSortingPicker();

    switch (m_sorting) {
    case Sorting::Case::automatic:
        break;
    case Sorting::Case::group: {
        const QList<std::shared_ptr<ConversionGroup>> groups = ConversionQueue::shared().groups();
        m_groupPicker = new QComboBox(m_options);
        m_groupPicker->setObjectName(QStringLiteral("GroupPicker"));
        // The entries must be added in the order of the list given to the binding, so that a
        // position in the box stands for the same group in both.
        for (const std::shared_ptr<ConversionGroup>& group : groups)
            m_groupPicker->addItem(group->name());
        HV::bind(m_groupPicker, groups,
                 HV::Binding<std::shared_ptr<ConversionGroup>>([this] { return m_targetGroup.lock(); },
                                                               [this](const std::shared_ptr<ConversionGroup>& group) {
                                                                   m_targetGroup = group;
                                                                   refreshProcessButton();
                                                               }));
        m_optionsLayout->addRow(text("Group"), m_groupPicker);
        break;
    }
    case Sorting::Case::customGroup: {
        const QList<CustomGroup*> groups = CustomGroupRegistry::shared().sortedGroups();
        m_customGroupPicker = new QComboBox(m_options);
        m_customGroupPicker->setObjectName(QStringLiteral("CustomGroupPicker"));
        // Uses sortedGroups(), the same list from which setSorting() takes its first choice.
        for (const CustomGroup* group : groups)
            m_customGroupPicker->addItem(group->name());
        HV::bind(m_customGroupPicker, groups,
                 HV::Binding<CustomGroup*>([this] { return m_customGroup.data(); },
                                           [this](CustomGroup* const& group) {
                                               m_customGroup = group;
                                               refreshProcessButton();
                                           }));
        m_optionsLayout->addRow(text("Custom Group"), m_customGroupPicker);
        break;
    }
    case Sorting::Case::newGroup: {
        m_groupNameField = new QLineEdit(m_newGroupName, m_options);
        m_groupNameField->setObjectName(QStringLiteral("GroupNameField"));
        m_groupNameField->setAccessibleName(text("Group Name"));
        // textEdited reports only what the user types. The field starts from m_newGroupName, so a
        // typed name survives any rebuild of the rows.
        connect(m_groupNameField, &QLineEdit::textEdited, this, [this](const QString& name) {
            m_newGroupName = name;
            refreshProcessButton();
        });
        m_optionsLayout->addRow(text("Group Name"), m_groupNameField);
        // Choosing a preset changes no rows, so only the button is refreshed. The common type is
        // worked out once, here; removeFile() rebuilds the rows so that the picker gets the new
        // one.
        m_presetPicker = new PresetPicker(HV::Binding<Preset*>([this] { return m_preset.data(); },
                                                               [this](Preset* const& preset) {
                                                                   m_preset = preset;
                                                                   refreshProcessButton();
                                                               }),
                                          commonType(), [this](const Preset& preset) { return fits(preset); },
                                          m_options);
        m_presetPicker->setObjectName(QStringLiteral("OverlayPresetPicker"));
        m_optionsLayout->addRow(text("Preset"), m_presetPicker);
        if (!firstFittingPreset()) {
            m_presetNote = new QLabel(text("No preset converts all of these files. Remove the files of other kinds, "
                                           "or choose Automatic to group them by kind."),
                                      m_options);
            m_presetNote->setObjectName(QStringLiteral("PresetNote"));
            m_presetNote->setTextFormat(Qt::PlainText);
            m_presetNote->setWordWrap(true);
            m_optionsLayout->addRow(QString(), m_presetNote);
        }
        // Switching this rebuilds the rows, the toggle among them, through setStitching().
        m_stitchToggle = new FixedImageSizeToggle(text("Stitch files together"),
                                                  QStringLiteral("square.and.line.vertical.and.square"),
                                                  HV::Binding<bool>([this] { return m_stitch; },
                                                                    [this](const bool& on) { setStitching(on); }),
                                                  m_options);
        m_optionsLayout->addRow(m_stitchToggle);
        if (m_stitch) {
            m_stitchFileNameField = new QLineEdit(m_stitchFileName, m_options);
            m_stitchFileNameField->setObjectName(QStringLiteral("StitchedFileNameField"));
            m_stitchFileNameField->setAccessibleName(text("Stitched file name"));
            // The stitched name plays no part in isValid(), so the button needs no refresh, and
            // the name may be left empty.
            connect(m_stitchFileNameField, &QLineEdit::textEdited, this,
                    [this](const QString& name) { m_stitchFileName = name; });
            m_optionsLayout->addRow(new FixedImageLabel(text("Stitched file name"), QStringLiteral("pencil.line"), m_options),
                                    m_stitchFileNameField);
        }
        break;
    }
    }
    refreshProcessButton();
}

// Switches the grouping, fills in a missing choice for it and rebuilds the rows. The constructor
// does not pass through here, so the page opens without a preset. Going from "Create New Group" to
// Automatic and back does pick the first fitting one.
void CustomDropOverlayView::setSorting(Sorting::Case sorting)
{
    if (sorting == m_sorting)
        return;
    m_sorting = sorting;
    // A choice already made is kept; a missing one takes the first offered.
    switch (sorting) {
    case Sorting::Case::newGroup:
        // Only a missing preset is replaced. One that no longer fits the files stays selected, and
        // isValid() then keeps the button disabled.
        if (!m_preset)
            m_preset = firstFittingPreset();
        break;
    case Sorting::Case::customGroup:
        if (!m_customGroup) {
            const QList<CustomGroup*> groups = CustomGroupRegistry::shared().sortedGroups();
            if (!groups.isEmpty())
                m_customGroup = groups.first();
        }
        break;
    case Sorting::Case::group:
        // expired() is true both when no group was ever chosen and when the chosen one is gone.
        if (m_targetGroup.expired() && !ConversionQueue::shared().groups().isEmpty())
            m_targetGroup = ConversionQueue::shared().groups().first();
        break;
    case Sorting::Case::automatic:
        break;
    }
    if (m_sortingPicker)
        m_sortingPicker->refresh();
    buildOptions();
}

void CustomDropOverlayView::setStitching(bool stitch)
{
    if (stitch == m_stitch)
        return;
    m_stitch = stitch;
    // A name already there, proposed or typed, is kept when stitching is switched off and on
    // again. The rebuild follows the request: a name delivered at once is read from the member
    // when the field is made, and a later one is written into the field.
    if (stitch && m_stitchFileName.isEmpty()) {
        QCoro::Task<> proposing = proposeName(this, m_urls, true);
        Q_UNUSED(proposing);
    }
    buildOptions();
}

// Weak references are tested at the time of the call, so a group or preset that has gone makes the
// choice invalid without any bookkeeping. Automatic needs no choice at all.
bool CustomDropOverlayView::isValid() const
{
    switch (m_sorting) {
    case Sorting::Case::automatic:
        return true;
    case Sorting::Case::group:
        return !m_targetGroup.expired();
    case Sorting::Case::customGroup:
        return m_customGroup != nullptr;
    case Sorting::Case::newGroup:
        // Not trimmed: a name of blanks counts.
        return !m_newGroupName.isEmpty() && m_preset != nullptr && fits(*m_preset);
    }
    return false;
}

// Must be called after each change to something isValid() reads. An empty style sheet gives the
// button its normal look back.
void CustomDropOverlayView::refreshProcessButton()
{
    const bool valid = isValid();
    m_processButton->setEnabled(valid);
    // Disabled, the button stands on an accent-coloured plate.
    const QColor accent = HV::Appearance::accentColor(palette());
    m_processButton->setStyleSheet(
        valid ? QString()
              : QStringLiteral("QPushButton:disabled { background-color: %1; border-radius: 8px; padding: 4px 12px; }")
                    .arg(accent.name()));
}

void CustomDropOverlayView::removeFile(const QUrl& url)
{
    // When a URL was dropped twice, only the first match goes: taking a out of a, b, a leaves b,
    // a. A URL that is not in the list changes nothing.
    const qsizetype index = m_urls.indexOf(url);
    if (index < 0)
        return;
    m_urls.removeAt(index);
    buildFileRows();
    // With no files left the options are not rebuilt, as the page is being left.
    if (m_urls.isEmpty()) {
        close();
        return;
    }
    // What fits may have changed with the files.
    buildOptions();
}

// Files whose kind cannot be told are skipped: two files of known kinds and one unknown hand two
// entries to commonKind(). It is not called with an empty list.
std::optional<MediaFile::FileType> CustomDropOverlayView::commonType() const
{
    QList<MediaFile::FileType> kinds;
    for (const QUrl& url : m_urls) {
        if (const std::optional<MediaFile::FileType> kind = expectedBaseType(url))
            kinds.append(*kind);
    }
    if (kinds.isEmpty())
        return std::nullopt;
    return commonKind(kinds);
}

// A file of unknown kind rules out no preset. If no kind is known, the loop rejects nothing, there
// is no common type and any preset fits. Otherwise the preset must handle each known kind and also
// the common one, which is the type the preset picker is built with.
bool CustomDropOverlayView::fits(const Preset& preset) const
{
    for (const QUrl& url : m_urls) {
        const std::optional<MediaFile::FileType> kind = expectedBaseType(url);
        if (kind && !preset.canHandleMedia(*kind))
            return false;
    }
    const std::optional<MediaFile::FileType> common = commonType();
    return !common || preset.canHandleMedia(*common);
}

// Takes the first match in the registry's sorted order and passes over disabled presets, which
// fits() does not look at. Null makes buildOptions() show the note.
Preset* CustomDropOverlayView::firstFittingPreset() const
{
    for (Preset* preset : PresetRegistry::shared().sortedPresets()) {
        if (preset->isEnabled() && fits(*preset))
            return preset;
    }
    return nullptr;
}

void CustomDropOverlayView::processFiles()
{
    // The check is repeated here because this method is public and can be called without the
    // button. The dereference of m_customGroup below relies on it.
    if (!isValid())
        return;
    HVAnalytics::shared().reportEvent(HVAnalytics::appName() + QStringLiteral(".usage.custom.drop"));
    IntakeRequest request;
    request.urls = m_urls;
    switch (m_sorting) {
    // The request keeps its default target, so no group is named.
    case Sorting::Case::automatic:
        break;
    case Sorting::Case::group:
        request.target = IntakeTarget::toGroup(m_targetGroup.lock());
        break;
    case Sorting::Case::customGroup:
        request.target = IntakeTarget::toCustomGroup(*m_customGroup);
        break;
    case Sorting::Case::newGroup: {
        // The function below may run after the page is gone, so it captures copies of these values
        // and not the page. The preset is still held weakly and is passed on as null if it has
        // been destroyed by then.
        const QPointer<Preset> preset = m_preset;
        const bool stitch = m_stitch;
        const QString stitchedName = m_stitchFileName;
        request.target = IntakeTarget::toNewGroup(m_newGroupName, std::nullopt, [=](ConversionGroup& group) {
            group.setPreset(preset.data());
            group.modifyCustomizations([&](GroupCustomizations& customizations) {
                customizations.isStitching = stitch;
                customizations.stitchedFileName = stitchedName;
            });
        });
        break;
    }
    }
    // The request is handed over before leaving, so a group already queued by then counts when
    // close() picks the next view.
    FileProcessor::take(std::move(request));
    close();
}

void CustomDropOverlayView::cancel()
{
    close();
}

// Hides QWidget::close(): it does not close the widget but sets the main window's presentation
// state. Callers do nothing with the page afterwards, and code added after a call should keep to
// that, since the page may be replaced.
void CustomDropOverlayView::close()
{
    const PresentationState next = ConversionQueue::shared().groups().isEmpty() ? PresentationState::noContent()
                                                                                : PresentationState::content();
    HV::Environment::value(this, mainWindowPresentationStateKey).set(next);
}
