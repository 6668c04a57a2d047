#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// What a list-style pane shows while its list has no entries: a large bold
// message, an optional explanation (at most 480 points wide) and optional
// extra content such as an "Add" button, centred in all the room it gets.
// The texts are those given when the view is made; an empty subtitle and
// no extra content leave them out, gaps and all.
class NoSettingsView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int subtitleMaximumWidth = 480;

    // The view takes ownership of `additionalContent`.
    NoSettingsView(const QString& text, const QString& subtitle, QWidget* additionalContent = nullptr,
                   QWidget* parent = nullptr);

    QLabel* textLabel() const { return m_text; }
    // None with an empty subtitle.
    QLabel* subtitleLabel() const { return m_subtitle; }
    QWidget* additionalContent() const { return m_additionalContent; }

private:
    QLabel* m_text = nullptr;
    QLabel* m_subtitle = nullptr;
    QWidget* m_additionalContent = nullptr;
};
