#pragma once

#include "HVCore/HelpBook/HelpBook.h"

#include <QIcon>
#include <QPushButton>
#include <QString>

#include <optional>

// A button of the caller's title (and icon) that opens the help window at
// an article of the book, or at its first article without one. It keeps
// the look of the buttons around it. Main thread.
class HelpBookButton final : public QPushButton
{
    Q_OBJECT

public:
    HelpBookButton(HelpBook helpBook, std::optional<QString> anchor, const QString& title, const QIcon& icon = {},
                   QWidget* parent = nullptr);

private:
    HelpBook m_book;
    std::optional<QString> m_anchor;
};
