/*
 * Offers the tag keys that the edited metadata lacks and adds the chosen one through a binding
 * shared with the owner. The menu is filled anew whenever it opens, so its entries match the
 * metadata of that moment. The button's visibility is recomputed only in refresh(), which the
 * owner has to call after changing the metadata elsewhere.
 */
#include "TalvoUIKit/DocumentEditors/MetadataAddTagMenu.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"

#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/Tooltips/View+Tooltips.h"

#include "HVCore/Localization/Localized.h"

#include <QMenu>

MetadataAddTagMenu::MetadataAddTagMenu(HV::Binding<Metadata> metadata, std::function<void()> added, QWidget* parent)
    : QToolButton(parent), m_metadata(std::move(metadata)), m_added(std::move(added))
{
    setObjectName(QStringLiteral("AddTag"));
    setText(Localized(QStringLiteral("Add Tag"), HV::Bundle::talvoUIKit()));
    setIcon(HV::symbolIcon(QStringLiteral("plus")));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setPopupMode(QToolButton::InstantPopup);
    HV::tooltip(this, Localized(QStringLiteral("Note that not all tags are supported by all formats."), HV::Bundle::talvoUIKit()));
    QSizePolicy keepsPlace = sizePolicy();
    // Without this the toolbar would close the gap whenever the button hides.
    keepsPlace.setRetainSizeWhenHidden(true);
    setSizePolicy(keepsPlace);
    auto* menu = new QMenu(this);
    // clear() also deletes the entries of the previous opening, which the menu owns, and their
    // connections go with them.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        const Metadata metadata = m_metadata.get();
        for (const MetadataTagGroup& group : Metadata::groups()) {
            const QList<MetadataTagKey> missing = group.availableKeysMissing(metadata);
            if (missing.isEmpty())
                continue;
            menu->addSection(group.name());
            for (const MetadataTagKey& key : missing) {
                QAction* action = menu->addAction(key.localizedName());
                action->setObjectName(key.key());
                // The key is captured by value because the list it comes from is gone by the time
                // the entry is chosen.
                connect(action, &QAction::triggered, this, [this, key] { add(key); });
            }
        }
    });
    setMenu(menu);
    refresh();
}

// Applies the same test as the menu and leaves out complete groups, so an empty result means there
// is nothing to add.
QList<QPair<QString, QStringList>> MetadataAddTagMenu::offered() const
{
    QList<QPair<QString, QStringList>> groups;
    const Metadata metadata = m_metadata.get();
    for (const MetadataTagGroup& group : Metadata::groups()) {
        QStringList names;
        for (const MetadataTagKey& key : group.availableKeysMissing(metadata))
            names.append(key.localizedName());
        if (!names.isEmpty())
            groups.append({group.name(), names});
    }
    return groups;
}

void MetadataAddTagMenu::refresh()
{
    setVisible(!offered().isEmpty());
}

void MetadataAddTagMenu::add(const MetadataTagKey& key)
{
    // The binding hands out a value, so the key is added to a copy that must be written back.
    // refresh() and the callback come afterwards because both should find the new key in place.
    Metadata metadata = m_metadata.get();
    metadata.add(key);
    m_metadata.set(metadata);
    refresh();
    if (m_added)
        m_added();
}
