#pragma once

#include "Talvo_4/Shared/PresentationState.h"
#include "Talvo_4/Shell/WindowDrag.h"

#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

class ConversionsQueueView;
class CustomDropTarget;
class NoContentView;
class QShortcut;
class QStackedWidget;
class QToolButton;
class StatusBar;
class UIProvidersOverlayView;

namespace HV {
class URLDropTarget;
}

// The whole content of the main window. One value, the presentation state,
// decides what it shows: the introduction, the empty-queue view, the list of
// groups, or, over the hidden list (which keeps its scroll position and its
// rows), the crop or trim editor of one file or the overlay that asks how to
// group files dropped on "Drop here to customize". The state is handed down
// as the environment value mainWindowPresentationStateKey, through which the
// views inside switch it; the content itself switches between the empty
// view and the list as the queue gains its first group and loses its last.
//
// A state is entered only while its page exists (PresentationPages): until
// the introduction, the editors and the custom-drop overlay are there, the
// first launch shows the empty queue and "Drop here to customize" does not
// show. From any other page, Escape and the "Back to Queue" button return to
// the queue, and so do files opened or handed over meanwhile.
//
// Files dropped anywhere on the content (but during the introduction) or
// pasted go to the file intake; the status bar shows while the queue or its
// empty view does, and the invisible request overlay answers the kit's
// questions. Main thread.
class MainWindowContentView final : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindowContentView(QWidget* parent = nullptr);
    ~MainWindowContentView() override;

    // The state a new content starts in: the introduction (while its page
    // exists) until it was shown once or when the launch arguments hold
    // "--debug-intro", else the empty view or the list by whether the queue
    // has groups.
    static PresentationState initialPresentationState(bool didShowIntro, const QSet<QString>& arguments,
                                                      bool queueIsEmpty);
    // 400 × 400 for the custom-drop overlay, 400 × 280 for every other page:
    // the introduction and the editors scroll in a window smaller than they
    // are, so none makes the window larger than its screen.
    static QSize minimumSizeFor(const PresentationState& state);
    // The size the window opens with for the page where its screen allows:
    // 960 × 600 for the introduction, none (an empty size) for the others.
    static QSize preferredSizeFor(const PresentationState& state);

    const PresentationState& presentationState() const { return m_state; }
    // Enters the state; a state without its page is refused (logged).
    void setPresentationState(const PresentationState& state);
    // Back to the queue from any other page: the empty view or the list.
    void showQueue();
    // The same for every main window's content (files were opened or handed
    // over).
    static void showQueueEverywhere();

    // Whether the window may be dragged by its background: not while an
    // editor is open.
    bool shouldAllowWindowDrag() const { return m_shouldAllowWindowDrag; }

    // Hands the clipboard's files to the intake (the paste command).
    void paste();

    bool isTargetOfDrop() const { return m_isTargetOfDrop; }
    bool isTargetOfCustomDrop() const { return m_isTargetOfCustomDrop; }

    QStackedWidget* stack() const { return m_stack; }
    ConversionsQueueView* queueView() const { return m_queueView; }
    NoContentView* noContentView() const { return m_noContentView; }
    // The page of the introduction, and of an editor or the custom-drop
    // overlay while one shows.
    QWidget* introPage() const { return m_introPage; }
    QWidget* overlayPage() const { return m_overlayPage; }
    // "Back to Queue", shown over every page but the queue's.
    QToolButton* backButton() const { return m_backButton; }
    CustomDropTarget* customDropTarget() const { return m_customDropTarget; }
    StatusBar* statusBar() const { return m_statusBar; }
    UIProvidersOverlayView* providersOverlay() const { return m_providersOverlay; }

Q_SIGNALS:
    void presentationStateChanged();
    void shouldAllowWindowDragChanged(bool allowed);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void queueChanged();
    void showState();
    void updateOverlays();
    void placeOverlays();
    QWidget* makePage(const PresentationState& state);
    bool showsQueue() const;

    PresentationState m_state;
    bool m_queueWasEmpty = true;
    bool m_shouldAllowWindowDrag = true;
    bool m_isTargetOfDrop = false;
    bool m_isTargetOfCustomDrop = false;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_introPage = nullptr;
    NoContentView* m_noContentView = nullptr;
    ConversionsQueueView* m_queueView = nullptr;
    QPointer<QWidget> m_overlayPage;
    CustomDropTarget* m_customDropTarget = nullptr;
    QToolButton* m_backButton = nullptr;
    QShortcut* m_leaving = nullptr;
    StatusBar* m_statusBar = nullptr;
    UIProvidersOverlayView* m_providersOverlay = nullptr;
    WindowDrag m_drag;
};

// "Drop here to customize": a capsule of glass that shows near the bottom of
// the content while files are dragged over it, tinted with the accent
// colour while they are over the capsule itself. Files dropped on it open
// the custom-drop overlay with them, in drop order.
class CustomDropTarget final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int bottomDistance = 72;

    explicit CustomDropTarget(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    bool isHovered() const { return m_hovered; }
    void setHovered(bool hovered);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    bool m_hovered = false;
};
