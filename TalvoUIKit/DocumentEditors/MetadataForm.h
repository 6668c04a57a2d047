#pragma once

#include "TalvoKit/Metadata/Metadata.h"

#include "HVCoreUI/Bindings/Binding.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class MediaFile;
class MetadataValueField;
class QLabel;
class QVBoxLayout;

// The body of the metadata editor: one section per group of the edited
// metadata (Images, Generic Metadata, Dates, Comments) that holds values
// whose keys are not private, headed by the group's name, with one row per
// value; "No Metadata" when no value shows. Rows edit the metadata through
// the binding; rebuild() makes the rows again from it (after a structural
// change: a tag added, restored or removed, another file).
class MetadataForm final : public QWidget
{
    Q_OBJECT

public:
    MetadataForm(MediaFile* file, HV::Binding<Metadata> metadata, QWidget* parent = nullptr);

    void setFile(MediaFile* file);
    void rebuild();

    QList<MetadataValueField*> fields() const { return m_fields; }
    // The field of a key, if shown.
    MetadataValueField* field(const MetadataTagKey& key) const;
    QLabel* noMetadataLabel() const { return m_noMetadata; }
    // The section headers shown, in order.
    QStringList sectionNames() const;

Q_SIGNALS:
    // The rows were made again.
    void rebuilt();

private:
    QPointer<MediaFile> m_file;
    HV::Binding<Metadata> m_metadata;
    QWidget* m_rows = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QLabel* m_noMetadata = nullptr;
    QList<MetadataValueField*> m_fields;
    QList<QLabel*> m_headers;
};
