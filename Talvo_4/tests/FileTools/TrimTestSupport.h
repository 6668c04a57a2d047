#pragma once

#include "QueueViews/QueueViewTestSupport.h"

#include "Talvo_4/FileTools/TrimView+Preview.h"
#include "Talvo_4/FileTools/TrimView.h"
#include "Talvo_4/Shared/PresentationState.h"

#include "TalvoKit/Media/AudioFile.h"

#include "HVCoreUI/Environment/Environment.h"

#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

// What the trim and split editors' tests share: a window that hands down a
// presentation state of its own, generated audio files recognised, and
// waiting for an editor's preview.
namespace TrimTesting {

using namespace QueueViewTesting;

// A window that shows one view and keeps the presentation state it writes.
class Presenter final : public QWidget
{
public:
    Presenter()
    {
        setAutoFillBackground(true);
        resize(1000, 640);
        new QVBoxLayout(this);
        layout()->setContentsMargins(0, 0, 0, 0);
        HV::Environment::set(this, mainWindowPresentationStateKey, HV::Binding<PresentationState>::variable(&state));
    }

    void show(QWidget* view)
    {
        layout()->addWidget(view);
        QWidget::show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(this));
    }

    PresentationState state = PresentationState::trim(nullptr);
};

// Until the editor shows a rendered preview or a failure.
inline bool waitForPreview(const TrimView& view)
{
    return QTest::qWaitFor([&] { return view.currentImage().kind() != ImageDisplayState::Kind::loading; }, 120000);
}

inline void press(TrimView& view, TrimView::Bound bound, TrimView::SkipValue value, int times = 1)
{
    for (int time = 0; time < times; ++time)
        QTest::mouseClick(view.skipButton(bound, value), Qt::LeftButton);
}

// A sine tone of that many seconds, as 16-bit PCM, recognised.
inline std::shared_ptr<AudioFile> tone(const QString& path, int seconds)
{
    TalvoTestSupport::makeAudio(path, seconds);
    return std::dynamic_pointer_cast<AudioFile>(recognise(path));
}

} // namespace TrimTesting
