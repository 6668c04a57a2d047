#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QFrame;
class QLabel;
class QVBoxLayout;

// One section of a settings pane's grouped form: a header text, the rows
// in a rounded box, and a footer under the box, shown only while it has a
// text. Texts show as given.
class SettingsFormSection final : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsFormSection(const QString& header, QWidget* parent = nullptr);

    QLabel* header() const { return m_header; }
    QFrame* box() const { return m_box; }
    QLabel* footer() const { return m_footer; }

    // Appends a row; the section takes it.
    void addRow(QWidget* row);
    void addRow(QLayout* row);
    void setFooterText(const std::optional<QString>& text);

private:
    QLabel* m_header = nullptr;
    QFrame* m_box = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QLabel* m_footer = nullptr;
};
