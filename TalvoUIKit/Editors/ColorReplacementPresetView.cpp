/*
 * Joins a colour replacement preset to the general editor: a property binding carries edits into
 * the preset, and the preset's change signal brings its value back to the controls.
 */
#include "TalvoUIKit/Editors/ColorReplacementPresetView.h"

#include "TalvoUIKit/Editors/ColorReplacementEditorView.h"
#include "TalvoUIKit/Editors/EditorFonts.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QLabel>
#include <QVBoxLayout>

ColorReplacementPresetView::ColorReplacementPresetView(ColorReplacementPreset& preset, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_editor = new ColorReplacementEditorView(
        HV::Binding<ImageColorReplacement>::property(&preset, &ColorReplacementPreset::colorReplacement,
                                                     &ColorReplacementPreset::setColorReplacement),
        [] {
            // The note is created without a parent because the editor takes it over as its footer.
            auto* note = new QLabel(Localized(QStringLiteral("Note: Uses ProRes format."), HVBundle::main()));
            note->setFont(TalvoUIKit::subheadlineFont(note->font()));
            return note;
        },
        this);
    // Covers changes made outside the editor. With the editor as receiver, the connection ends
    // when the editor is destroyed.
    connect(&preset, &ColorReplacementPreset::colorReplacementChanged, m_editor, &ColorReplacementEditorView::refresh);
    column->addWidget(m_editor);
}
