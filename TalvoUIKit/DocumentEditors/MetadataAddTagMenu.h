#pragma once

#include "TalvoKit/Metadata/Metadata.h"

#include "HVCoreUI/Bindings/Binding.h"

#include <QToolButton>

#include <functional>

// The metadata editor's "Add Tag" menu: one section per group that lacks
// some of its keys, headed by the group's name, with one entry per missing
// key; an entry adds the key's value to the edited metadata. Hidden (its
// place kept) while no key is missing. refresh() follows the metadata.
class MetadataAddTagMenu final : public QToolButton
{
    Q_OBJECT

public:
    MetadataAddTagMenu(HV::Binding<Metadata> metadata, std::function<void()> added, QWidget* parent = nullptr);

    // The offered keys' names by group name, in order.
    QList<QPair<QString, QStringList>> offered() const;
    void refresh();
    // The entry's action: adds the key.
    void add(const MetadataTagKey& key);

private:
    HV::Binding<Metadata> m_metadata;
    std::function<void()> m_added;
};
