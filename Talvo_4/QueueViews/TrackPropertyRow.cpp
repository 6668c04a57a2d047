/*
 * Lays out the title field, the language picker and the dispositions button, which reach the model
 * through m_bindings. Edits go out through the bindings; refresh() brings the model's values back
 * in, also into a dispositions sheet that is open.
 */
#include "Talvo_4/QueueViews/TrackPropertyRow.h"

#include "Talvo_4/Shared/LanguagePicker.h"

#include "HVCoreUI/Bindings/ControlBindings.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TrackPropertyRow::TrackPropertyRow(Bindings bindings, QWidget* parent) : QWidget(parent), m_bindings(std::move(bindings))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    m_name = new QLineEdit(this);
    m_name->setPlaceholderText(Localized(QStringLiteral("Untitled"), HVBundle::main()));
    m_name->setAccessibleName(Localized(QStringLiteral("Title"), HVBundle::main()));
    m_name->setMinimumWidth(160);
    // The tie is kept so that refresh() can load the model's title into the field again.
    m_nameTie = HV::bindOptionalText(m_name, m_bindings.trackName);
    layout->addWidget(m_name, 1);

    m_language = new LanguagePicker(m_bindings.language, this);
    layout->addWidget(m_language);

    m_dispositions = new QPushButton(Localized(QStringLiteral("Dispositions..."), HVBundle::main()), this);
    connect(m_dispositions, &QPushButton::clicked, this, &TrackPropertyRow::showDispositionsEditor);
    layout->addWidget(m_dispositions);
}

void TrackPropertyRow::refresh()
{
    // A field being typed in shows its text already.
    if (!m_name->hasFocus())
        m_nameTie->refresh();
    m_language->refresh();
    // A QPointer, so it is null once the sheet has been deleted.
    if (m_editor)
        m_editor->refresh();
}

void TrackPropertyRow::showDispositionsEditor()
{
    // One sheet at a time; without a function that supplies the toggles, the button does nothing.
    if (m_editor || !m_bindings.dispositions)
        return;
    // The toggles are made anew for each opening, and the sheet belongs to the whole window rather
    // than to this row.
    auto* editor = new DispositionsEditor(m_bindings.dispositions(), window());
    m_editor = editor;
    editor->open();
}
