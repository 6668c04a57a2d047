#pragma once

#include <QString>
#include <QWidget>

class QToolButton;
class QVBoxLayout;

// A section whose header is a button that shows or hides its rows; it
// starts collapsed.
class CollapsibleSection final : public QWidget
{
    Q_OBJECT

public:
    explicit CollapsibleSection(const QString& header, QWidget* parent = nullptr);

    QToolButton* header() const { return m_header; }
    // Where the rows go.
    QWidget* content() const { return m_content; }
    bool isExpanded() const;
    void setExpanded(bool expanded);

private:
    QToolButton* m_header = nullptr;
    QWidget* m_content = nullptr;
};
