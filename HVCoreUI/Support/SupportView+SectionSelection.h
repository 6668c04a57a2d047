#pragma once

#include "HVCoreUI/Support/SupportView.h"

#include <QIcon>

#include <functional>

// The list of support sections: the generic report, the application's own
// sections in their order, and a row that opens the help book.
class SupportView::SupportSectionsView final : public QWidget
{
public:
    // One row: icon, bold title and description; the accent colour under
    // the pointer; a click runs the action.
    class Cell final : public QWidget
    {
    public:
        Cell(const QIcon& icon, QString title, QString description, std::function<void()> action,
             QWidget* parent = nullptr);

        bool isHighlighted() const { return m_isHighlighted; }
        const QString& title() const { return m_title; }
        void trigger() const { m_action(); }

    protected:
        void enterEvent(QEnterEvent* event) override;
        void leaveEvent(QEvent* event) override;
        void mouseReleaseEvent(QMouseEvent* event) override;
        void keyPressEvent(QKeyEvent* event) override;
        void paintEvent(QPaintEvent* event) override;

    private:
        bool m_isHighlighted = false;
        QString m_title;
        std::function<void()> m_action;
    };

    // A row's action picks the section by its identifier.
    explicit SupportSectionsView(std::function<void(const QString&)> select, QWidget* parent = nullptr);

    const QList<Cell*>& cells() const { return m_cells; }
    // The help row's action: the help window at the book's first article,
    // or nothing without a book.
    static void openHelp();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Cell*> m_cells;
};
