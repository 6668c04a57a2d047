/*
 * Builds the editor's body by throwing away the old rows and making new ones from the binding's
 * current metadata. The constructor lays out a scroll area and a label, then fills them through
 * rebuild(), which each row also gets as a callback for structural changes. Rows write into the
 * same binding on their own, so ordinary edits pass the form by; field() and sectionNames() answer
 * from the rows made last.
 */
#include "TalvoUIKit/DocumentEditors/MetadataForm.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/DocumentEditors/MetadataValueField.h"

#include "TalvoKit/Media/MediaFile.h"

#include "HVCore/Localization/Localized.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

MetadataForm::MetadataForm(MediaFile* file, HV::Binding<Metadata> metadata, QWidget* parent)
    : QWidget(parent), m_file(file), m_metadata(std::move(metadata))
{
    setObjectName(QStringLiteral("MetadataForm"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_rows = new QWidget(scroll);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(16, 12, 16, 12);
    scroll->setWidget(m_rows);
    column->addWidget(scroll);
    m_noMetadata = new QLabel(Localized(QStringLiteral("No Metadata"), HV::Bundle::talvoUIKit()), this);
    QFont title = m_noMetadata->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.4);
    m_noMetadata->setFont(title);
    m_noMetadata->setAlignment(Qt::AlignCenter);
    column->addWidget(m_noMetadata);
    rebuild();
}

// Stores the file only. Rows get their file when they are made, so the present ones keep the
// previous file until rebuild() runs.
void MetadataForm::setFile(MediaFile* file)
{
    m_file = file;
}

MetadataValueField* MetadataForm::field(const MetadataTagKey& key) const
{
    for (MetadataValueField* field : m_fields) {
        if (field->value().key() == key)
            return field;
    }
    return nullptr;
}

QStringList MetadataForm::sectionNames() const
{
    QStringList names;
    for (const QLabel* header : m_headers)
        names.append(header->text());
    return names;
}

void MetadataForm::rebuild()
{
    // The old rows go on the next turn: one of them may have asked for this.
    for (QWidget* child : m_rows->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->deleteLater();
    }
    // takeAt() hands over the layout's items, the stretch and the spacings among them; deleting an
    // item leaves its widget to the deleteLater() above.
    while (QLayoutItem* item = m_rowsLayout->takeAt(0))
        delete item;
    // These lists hold plain pointers to widgets that are about to be deleted.
    m_fields.clear();
    m_headers.clear();
    const Metadata metadata = m_metadata.get();
    bool anyShown = false;
    for (const QList<MetadataValue>& values : metadata.sortedValues()) {
        for (const MetadataValue& value : values)
            anyShown = anyShown || !value.key().isPrivate();
    }
    for (const MetadataTagGroup& group : Metadata::groups()) {
        QList<MetadataValue> shown;
        for (const MetadataValue& value : metadata.sortedValues().value(group))
            if (!value.key().isPrivate())
                shown.append(value);
        if (shown.isEmpty())
            continue;
        auto* header = new QLabel(group.name(), m_rows);
        QFont bold = header->font();
        bold.setBold(true);
        header->setFont(bold);
        m_rowsLayout->addWidget(header);
        m_headers.append(header);
        for (const MetadataValue& value : shown) {
            auto* field = new MetadataValueField(value, m_metadata, m_file.data(), [this] { rebuild(); }, m_rows);
            m_rowsLayout->addWidget(field);
            m_fields.append(field);
        }
        m_rowsLayout->addSpacing(8);
    }
    m_rowsLayout->addStretch(1);
    m_noMetadata->setVisible(!anyShown);
    // The scroll area has put m_rows into its viewport, so the second parent up is the scroll area
    // itself; hiding only m_rows would leave it taking space beside the label.
    m_rows->parentWidget()->parentWidget()->setVisible(anyShown);
    Q_EMIT rebuilt();
}
