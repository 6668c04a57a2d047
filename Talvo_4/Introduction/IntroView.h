#pragma once

#include "Talvo_4/Introduction/IntroView+Presets.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class IntroBottomBar;
class QScrollArea;
class QStackedWidget;

// The first-run introduction, shown by the main window's content in place of
// the queue while its presentation state is the introduction: one page at a
// time (welcome and agreement, disk access in App Store builds only, basic
// settings, the presets still missing, farewell) above the bottom bar, which
// moves between them; the bar is gone on the final page, which ends the
// introduction by itself. The presets switched on are added, once each,
// when the presets page moves on to the final one. Each page starts afresh
// whenever it is shown. Main thread.
class IntroView final : public QWidget
{
    Q_OBJECT

public:
    enum class Step { initial = 0, fullDiskAccess = 1, basicSettings = 2, presets = 3, final = 4 };

    // The size it asks for; in a smaller window its pages scroll.
    static constexpr int preferredWidth = 900;
    static constexpr int preferredHeight = 570;

    // The page after and before a step; asking past either end is a
    // programming error that stops the process. The disk-access page
    // belongs to App Store builds only.
    static Step next(Step step, bool isAppStoreBuild);
    static Step previous(Step step, bool isAppStoreBuild);
    static bool isAppStoreBuild();

    explicit IntroView(QWidget* parent = nullptr);

    Step step() const { return m_step; }
    // Shows the step's page; from the presets page to the final one the
    // chosen presets are added first.
    void setStep(Step step);
    // Whether the last change of page went backwards.
    bool isGoingBack() const { return m_showPrevious; }
    void setGoingBack(bool goingBack) { m_showPrevious = goingBack; }

    QList<IntroMissingSection>& missingPresetSections() { return m_missingPresetSections; }
    IntroBottomBar* bottomBar() const { return m_bottomBar; }
    QSize sizeHint() const override;
    // The page on screen.
    QWidget* page() const { return m_page; }

Q_SIGNALS:
    void stepChanged(IntroView::Step step);

private:
    void addChosenPresets();
    QWidget* makePage(Step step);

    QList<IntroMissingSection> m_missingPresetSections;
    bool m_showPrevious = false;
    Step m_step = Step::initial;
    QStackedWidget* m_pages = nullptr;
    // The area the pages scroll in.
    QScrollArea* m_pageScroll = nullptr;
    QPointer<QWidget> m_page;
    IntroBottomBar* m_bottomBar = nullptr;
};
