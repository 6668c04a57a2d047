/*
 * Shows the bound preset as the title of a tool button and offers the registry's presets in a menu
 * that is built each time it opens. Choosing an item writes the binding and then refreshes the
 * title, since the picker does not watch the binding itself. Changes in the registry and the
 * closing of the management sheet also check the binding before they refresh. Sizing, painting and
 * the tooltip share one calculation of how much of the title fits.
 */
#include "Talvo_4/Shared/PresetPicker.h"

#include "TalvoKit/Presets/Preset.h"
#include "TalvoKit/Presets/PresetRegistry.h"

#include "HVCoreUI/Controls/Buttons.h"
#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/Tooltips/View+Tooltips.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

PresetPicker::ManagementViewFactory& managementViewFactory()
{
    static PresetPicker::ManagementViewFactory factory;
    return factory;
}

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

} // namespace

PresetPicker::ManagementViewFactory PresetPicker::setManagementViewFactory(ManagementViewFactory factory)
{
    // After the swap the parameter holds the former maker, which is what gets returned.
    std::swap(managementViewFactory(), factory);
    return factory;
}

// An empty filter is replaced by one that accepts everything, so sections() can call it without a
// test.
PresetPicker::PresetPicker(HV::Binding<Preset*> selection, std::optional<MediaFile::FileType> type, Filter filter,
                           QWidget* parent)
    : QToolButton(parent), m_registry(&PresetRegistry::shared()), m_selection(std::move(selection)), m_type(type),
      m_filter(filter ? std::move(filter) : Filter([](const Preset&) { return true; })), m_menu(new QMenu(this))
{
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setMenu(m_menu);
    // Filling the menu just before it shows means that it needs no update when presets, type or
    // selection change in between.
    connect(m_menu, &QMenu::aboutToShow, this, &PresetPicker::rebuildMenu);
    connect(m_registry, &PresetRegistry::availablePresetsChanged, this, &PresetPicker::keepSelectionValid);
    refresh();
}

QList<PresetPicker::PresetSection> PresetPicker::sections() const
{
    QList<Preset*> kept;
    // With a type set, the registry narrows the list and the filter is asked as well; with none,
    // being enabled is the only condition.
    if (m_type) {
        for (Preset* preset : m_registry->availablePresets(*m_type)) {
            if (preset->isEnabled() && m_filter(*preset))
                kept.append(preset);
        }
    } else {
        for (Preset* preset : m_registry->availablePresets()) {
            if (preset->isEnabled())
                kept.append(preset);
        }
    }
    QList<PresetSection> sections;
    // Sections follow the order of allFileTypes(), and kinds without presets get none. Two audio
    // presets and one video preset give two sections.
    for (MediaFile::FileType kind : MediaFile::allFileTypes()) {
        QList<Preset*> presets;
        for (Preset* preset : std::as_const(kept)) {
            if (preset->outputFileType() == kind)
                presets.append(preset);
        }
        if (!presets.isEmpty())
            sections.append(PresetSection{kind, PresetRegistry::sortedByName(presets)});
    }
    return sections;
}

QSize PresetPicker::sizeHint() const
{
    const QSize hint = QToolButton::sizeHint();
    // The style's arrow width and 4 more pixels are added to the base width: 100 with an arrow of
    // 12 becomes 116.
    return QSize(hint.width() + style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, this) + 4, hint.height());
}

int PresetPicker::chromeWidth() const
{
    // The full title is part of sizeHint(), so subtracting its width leaves the rest, whatever the
    // title: 116 less a title of 70 gives 46.
    return sizeHint().width() - fontMetrics().size(Qt::TextShowMnemonic, text()).width();
}

QSize PresetPicker::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    // With 46 for the rest and an ellipsis 10 wide, the button can shrink to 56.
    return QSize(chromeWidth() + fontMetrics().horizontalAdvance(QStringLiteral("\u2026")), hint.height());
}

QString PresetPicker::shownTitle() const
{
    // A button 90 wide with 46 for the rest leaves 44, so a title of 70 is cut. If the button is
    // narrower than the rest, the room is held at 0.
    return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, width() - chromeWidth()), Qt::TextShowMnemonic);
}

void PresetPicker::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Only the painted copy is shortened. text() keeps the whole title, on which the size hints
    // and the tooltip depend.
    option.text = shownTitle();
    // The title reads in its own direction, so a right-to-left name ends in
    // "…" at its left.
    painter.setLayoutDirection(text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

void PresetPicker::resizeEvent(QResizeEvent* event)
{
    QToolButton::resizeEvent(event);
    // The width decides whether the title is cut, so the tooltip is worked out again here.
    showTooltip();
}

void PresetPicker::showTooltip()
{
    // A shortened title shows whole in the tooltip.
    const QString shown = shownTitle();
    HV::tooltip(this, shown == text() ? QString() : text());
}

void PresetPicker::setType(std::optional<MediaFile::FileType> type)
{
    // The new type takes effect the next time sections() runs; the selection and the title stay as
    // they are.
    m_type = type;
}

// Updates the button alone, not the menu's items. Call it after the binding has been changed from
// outside, or the old title stays.
void PresetPicker::refresh()
{
    Preset* selected = m_selection.get();
    if (selected) {
        setIcon(QIcon());
        setText(selected->name());
    } else {
        setIcon(HV::symbolIcon(QStringLiteral("exclamationmark.triangle.fill")));
        setText(localized("No Preset Selected"));
    }
    // The new title or icon changes the size hints, so the layout must be told.
    updateGeometry();
    showTooltip();
    setAccessibleName(Localized(QStringLiteral("Preset menu, currently selected preset: %@"),
                                QVariantList{selected ? selected->name() : localized("No Preset Selected")},
                                HVBundle::main()));
}

void PresetPicker::rebuildMenu()
{
    m_menu->clear();
    Preset* selected = m_selection.get();
    const QList<PresetSection> all = sections();
    for (const PresetSection& section : all) {
        m_menu->addSection(MediaFile::label(section.mediaType));
        for (Preset* preset : section.presets) {
            QAction* item = m_menu->addAction(preset->name());
            item->setCheckable(true);
            item->setChecked(preset == selected);
            // The preset could be deleted while the menu is open. The guarded pointer is then
            // null, and the binding is left untouched.
            QPointer<Preset> chosen = preset;
            connect(item, &QAction::triggered, this, [this, chosen] {
                // Choosing the checked item again keeps it chosen.
                if (chosen)
                    m_selection.set(chosen.data());
                refresh();
            });
        }
    }
    if (all.isEmpty()) {
        QAction* none = m_menu->addAction(HV::symbolIcon(QStringLiteral("exclamationmark.triangle.fill")),
                                          localized("No Preset Available"));
        none->setEnabled(false);
    }
    m_menu->addSeparator();
    m_menu->addAction(localized("Manage Presets..."), this, &PresetPicker::showPresetManagement);
}

// The check is against all available presets, not those of the picker's type, so a preset that is
// merely disabled or of another type stays chosen. The pointer is compared before refresh() reads
// the preset's name.
void PresetPicker::keepSelectionValid()
{
    Preset* selected = m_selection.get();
    if (selected && !m_registry->availablePresets().contains(selected))
        m_selection.set(nullptr);
    refresh();
}

void PresetPicker::showPresetManagement()
{
    // One sheet at a time: m_sheet is a guarded pointer that turns null once the closed dialog has
    // deleted itself, and only then can another be opened.
    if (m_sheet)
        return;
    auto* sheet = new QDialog(this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setSizeGripEnabled(true);
    sheet->setMinimumSize(sheetMinimumWidth, sheetMinimumHeight);
    auto* layout = new QVBoxLayout(sheet);
    Preset* selected = m_selection.get();
    QWidget* content = nullptr;
    if (const ManagementViewFactory& factory = managementViewFactory())
        content = factory(selected, selected ? std::nullopt : m_type, sheet);
    layout->addWidget(content ? content : new QWidget(sheet), 1);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    bar->addWidget(new DoneButton({}, sheet));
    layout->addLayout(bar);
    connect(sheet, &QDialog::finished, this, &PresetPicker::sheetClosed);
    m_sheet = sheet;
    // open() returns at once, so whatever depends on the user's changes has to wait for
    // sheetClosed().
    sheet->open();
}

void PresetPicker::sheetClosed()
{
    // An existing choice is kept. With no enabled preset to offer, the loop finds nothing and the
    // title goes on showing the warning.
    if (!m_selection.get()) {
        for (const PresetSection& section : sections()) {
            if (!section.presets.isEmpty()) {
                m_selection.set(section.presets.constFirst());
                break;
            }
        }
    }
    refresh();
}
