/*
 * Builds a frameless scroll area around one column: the preset's name in a larger bold font, then
 * the editor made for that preset. A null preset leaves the column empty but for its stretch.
 */
#include "Talvo_4/QueueViews/PresetManagementEditor.h"

#include "TalvoUIKit/Editors/PresetEditors.h"

#include "TalvoKit/Presets/Preset.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace PresetManagementEditor {

QWidget* make(Preset* selectedPreset, std::optional<MediaFile::FileType>, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("PresetManagementEditor"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    if (selectedPreset != nullptr) {
        auto* name = new QLabel(selectedPreset->name(), content);
        // QLabel guesses the format by default; plain text shows a name with HTML tags in it as it
        // is written.
        name->setTextFormat(Qt::PlainText);
        QFont title = name->font();
        title.setBold(true);
        title.setPointSizeF(title.pointSizeF() * 1.2);
        name->setFont(title);
        column->addWidget(name);
        if (QWidget* editor = TalvoUIKit::makeEditor(*selectedPreset, content))
            column->addWidget(editor);
    }
    // The stretch takes the spare height, so the name and editor stay at the top.
    column->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

} // namespace PresetManagementEditor
