#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class HelpButton;
class QLabel;
class QMenu;
class QToolButton;

// The banner of one-click setups of a preset editor: "Automatic Setup" and
// its explanation on a box tinted with the accent colour, with a gear menu
// of the caller's entries (in the caller's order; it may be empty), and
// under it the help button at the article "quality" of the application's
// help book with a caution text. The button is disabled while no book is
// configured (SupportConfiguration::helpBook()). The banner adds nothing to
// the entries' actions.
class AutomaticSetupView final : public QWidget
{
    Q_OBJECT

public:
    struct Entry final
    {
        QString title;
        std::function<void()> action;
    };

    explicit AutomaticSetupView(const QList<Entry>& menuContent, QWidget* parent = nullptr);

    QToolButton* menuButton() const { return m_menuButton; }
    QMenu* menu() const { return m_menu; }
    HelpButton* helpButton() const { return m_helpButton; }
    QLabel* caution() const { return m_caution; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_banner = nullptr;
    QToolButton* m_menuButton = nullptr;
    QMenu* m_menu = nullptr;
    HelpButton* m_helpButton = nullptr;
    QLabel* m_caution = nullptr;
};
