/*
 * A push button that keeps a book and an optional article identifier and hands both to
 * HelpBookWindow::open() on a click.
 */
#include "HVCoreUI/HelpBook/HelpBookButton.h"

#include "HVCoreUI/HelpBook/HelpBookWindow.h"

HelpBookButton::HelpBookButton(HelpBook helpBook, std::optional<QString> anchor, const QString& title, const QIcon& icon,
                               QWidget* parent)
    : QPushButton(icon, title, parent), m_book(std::move(helpBook)), m_anchor(std::move(anchor))
{
    connect(this, &QPushButton::clicked, this, [this] { HelpBookWindow::open(HelpBookAnchor(m_book, m_anchor)); });
}
