/*
 * Wraps an AboutView in a top-level window of fixed size and registers a factory for it under
 * windowIdentifier. The view fixes its own size while it is constructed, so the window can copy
 * that size right after. Left presses that the content does not handle reach the window and start
 * a system move.
 */
#include "HVCoreUI/About/AboutWindow.h"

#include "HVCoreUI/About/AboutView.h"
#include "HVCoreUI/Windows/WindowRegistry.h"

#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

const QString AboutWindow::windowIdentifier = QStringLiteral("__ABOUT_WINDOW__");

AboutWindow::AboutWindow(std::optional<QString> acknowledgmentText,
                         std::shared_ptr<const QTextDocument> acknowledgmentAttributedText, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(windowIdentifier);
    setWindowTitle(QString());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (acknowledgmentAttributedText)
        m_view = new AboutView(std::nullopt, std::move(acknowledgmentAttributedText), this);
    else
        m_view = new AboutView(std::nullopt, std::move(acknowledgmentText), this);
    layout->addWidget(m_view);
    setFixedSize(m_view->size());
}

void AboutWindow::declare(std::optional<QString> acknowledgmentText,
                          std::shared_ptr<const QTextDocument> acknowledgmentAttributedText)
{
    // The factory holds its own copies of both values, so it can run after declare() has returned.
    WindowRegistry::shared().registerWindow(windowIdentifier, [acknowledgmentText, acknowledgmentAttributedText] {
        return new AboutWindow(acknowledgmentText, acknowledgmentAttributedText);
    });
}

void AboutWindow::mousePressEvent(QMouseEvent* event)
{
    // Dragged by its background.
    if (event->button() == Qt::LeftButton && windowHandle() != nullptr && windowHandle()->startSystemMove()) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}
