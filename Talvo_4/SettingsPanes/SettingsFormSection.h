#pragma once

#include "TalvoUIKit/Editors/EditorSection.h"

#include <QString>

#include <optional>

class QFrame;
class QLayout;
class QVBoxLayout;

// One section of a settings pane's grouped form: the editors' section (a
// header text and a footer shown only while it has a text) whose one row
// is a rounded box holding the pane's rows. Texts show as given.
class SettingsFormSection final : public EditorSection
{
    Q_OBJECT

public:
    explicit SettingsFormSection(const QString& header, QWidget* parent = nullptr);

    QFrame* box() const { return m_box; }

    // Appends a row to the box; the section takes it.
    void addRow(QWidget* row);
    void addRow(QLayout* row);
    using EditorSection::setFooterText;
    void setFooterText(const std::optional<QString>& text);

private:
    QFrame* m_box = nullptr;
    QVBoxLayout* m_rows = nullptr;
};
