/*
 * Shows a preset's filter chain as text and opens an editor for it that other code supplies. The
 * editor comes from a process-wide factory that all sections share; it has to be installed before
 * a section is built for the button to show. Changes made in the sheet come back through the
 * preset's filtersChanged signal, which rebuilds the footer.
 */
#include "TalvoUIKit/Editors/EditFiltersSection.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"

#include "TalvoKit/Arguments/ImageFilters/ImageFilter.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

EditFiltersSection::FilterEditorFactory& filterEditorFactory()
{
    // A static inside the function is built on first use, so a factory can be installed from any
    // start-up code regardless of the order in which globals are initialised.
    static EditFiltersSection::FilterEditorFactory factory;
    return factory;
}

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HV::Bundle::talvoUIKit());
}

} // namespace

EditFiltersSection::FilterEditorFactory EditFiltersSection::setFilterEditorFactory(FilterEditorFactory factory)
{
    // Returning the previous factory lets a caller put it back later; an empty one uninstalls the
    // editor.
    return std::exchange(filterEditorFactory(), std::move(factory));
}

QString EditFiltersSection::summary(const ImagePreset::Filters& filters)
{
    if (filters.isEmpty())
        return localized("No Filters Applied");
    QStringList names;
    for (const std::shared_ptr<ImageFilter>& filter : filters)
        names.append(filter->filterName());
    // Two filters named A and B give "A ➜ B"; a single filter gives its name alone, without an
    // arrow.
    return names.join(QStringLiteral(" \u279C "));
}

EditFiltersSection::EditFiltersSection(ImagePreset& preset, QWidget* parent)
    : EditorSection(localized("Filters"), parent), m_preset(&preset)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(localized("Filters"), row), 0, Qt::AlignVCenter);
    layout->addStretch(1);
    // The title is the application's own.
    m_editButton = new QPushButton(Localized(QStringLiteral("Edit..."), HVBundle::main()), row);
    // Decided once, here: installing or removing a factory later does not change the button of a
    // section that already exists.
    m_editButton->setVisible(static_cast<bool>(filterEditorFactory()));
    layout->addWidget(m_editButton, 0, Qt::AlignVCenter);
    form()->addRow(row);
    connect(m_editButton, &QPushButton::clicked, this, &EditFiltersSection::openEditor);
    connect(&preset, &ImagePreset::filtersChanged, this, &EditFiltersSection::refresh);
    refresh();
}

void EditFiltersSection::refresh()
{
    // If the preset is gone the text is empty, which also hides the footer.
    setFooterText(m_preset ? summary(m_preset->filters()) : QString());
}

void EditFiltersSection::openEditor()
{
    // The factory is checked again because it can have been emptied since the button was shown,
    // and calling an empty std::function throws.
    if (!m_preset || !filterEditorFactory())
        return;
    auto* sheet = new QDialog(this);
    // Each click makes a new dialog, so it must delete itself on closing or they would pile up as
    // children of the section.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(sheet);
    layout->addWidget(filterEditorFactory()(*m_preset, sheet));
    // open() returns at once; the dialog lives on after this method, which is why it is on the
    // heap.
    sheet->open();
}
