#pragma once

#include "Talvo_4/Shell/PresentationState.h"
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
class QStackedWidget;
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
// Files dropped anywhere on the content (but during the introduction) or
// pasted go to the file intake; the status bar shows while the queue or its
// empty view does, and the invisible request overlay answers the kit's
// questions. Main thread.
class MainWindowContentView final : public QWidget
{
    Q_OBJECT

public:
    // Makes the view of a state that another part of the application shows:
    // the introduction, the crop and trim editors, the custom-drop overlay.
    // Null (or no factory): an empty page in its place.
    using PageFactory = std::function<QWidget*(const PresentationState& state, QWidget* parent)>;
    static PageFactory setPageFactory(PageFactory factory);

    explicit MainWindowContentView(QWidget* parent = nullptr);
    ~MainWindowContentView() override;

    // The state a new content starts in: the introduction until it was shown
    // once or when the launch arguments hold "--debug-intro", else the empty
    // view or the list by whether the queue has groups.
    static PresentationState initialPresentationState(bool didShowIntro, const QSet<QString>& arguments,
                                                      bool queueIsEmpty);
    // 960 × 600 for the introduction and the editors, 400 × 400 for the
    // custom-drop overlay, 400 × 280 for the empty view and the list.
    static QSize minimumSizeFor(const PresentationState& state);

    const PresentationState& presentationState() const { return m_state; }
    void setPresentationState(const PresentationState& state);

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
