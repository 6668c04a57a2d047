#pragma once

#include <QString>
#include <QTextDocument>
#include <QWidget>

#include <memory>
#include <optional>

class AboutView;

// The About window ("__ABOUT_WINDOW__"): one untitled window holding an
// AboutView with the formatted acknowledgements when there are any, else
// the plain ones. It keeps its content's size, cannot be minimized and
// moves when dragged by its background. Main thread.
class AboutWindow final : public QWidget
{
    Q_OBJECT

public:
    static const QString windowIdentifier;

    AboutWindow(std::optional<QString> acknowledgmentText,
                std::shared_ptr<const QTextDocument> acknowledgmentAttributedText, QWidget* parent = nullptr);

    AboutView* view() const { return m_view; }

    // Registers the window's factory with the acknowledgements it shows.
    static void declare(std::optional<QString> acknowledgmentText,
                        std::shared_ptr<const QTextDocument> acknowledgmentAttributedText);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    AboutView* m_view;
};
