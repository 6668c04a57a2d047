#pragma once

#include "HVCore/HelpBook/HelpBook.h"

#include <QAbstractButton>
#include <QFrame>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

// The round "?" button, 20 × 20 points whatever the font around it, in one
// of three forms: it opens the help window at an article of a book, shows a
// short text (already localized) in a popover 300 points wide, or runs the
// caller's action. Main thread.
class HelpButton final : public QAbstractButton
{
    Q_OBJECT

public:
    // Opens the book at the article (HelpBookWindow).
    HelpButton(const QString& anchor, HelpBook book, QWidget* parent = nullptr);
    // Shows the text in a popover.
    static HelpButton* withHelpText(const QString& helpText, QWidget* parent = nullptr);
    // Runs the action.
    static HelpButton* withAction(std::function<void()> action, QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(20, 20); }
    // The help text's popover while it is shown (or until it is deleted).
    QFrame* popover() const { return m_popover; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    explicit HelpButton(QWidget* parent);
    void pressed();

    std::optional<HelpBook> m_book;
    std::optional<QString> m_anchor;
    std::function<void()> m_action;
    std::optional<QString> m_helpText;
    QPointer<QFrame> m_popover;
};
