#pragma once

#include <QString>
#include <QWidget>

class QFormLayout;
class QLabel;

// A section of an editor's form: a header text, the rows, and an optional
// footer text under them (in the subheadline font). Texts show as given.
class EditorSection : public QWidget
{
    Q_OBJECT

public:
    explicit EditorSection(const QString& header, QWidget* parent = nullptr);

    QLabel* header() const { return m_header; }
    QFormLayout* form() const { return m_form; }
    // The footer; hidden while its text is empty.
    QLabel* footer() const { return m_footer; }
    void setFooterText(const QString& text);

private:
    QLabel* m_header = nullptr;
    QFormLayout* m_form = nullptr;
    QLabel* m_footer = nullptr;
};
