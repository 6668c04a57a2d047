#pragma once

#include "Spawnery/Spawnery.h"

#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <functional>

// Counts a run's time limit down while its child runs: stopped while the
// child is paused, going on from where it was when it is resumed. Calls
// `passed` once the time is up. Main thread.
class Spawnery::TimeLimitClock final
{
public:
    TimeLimitClock(std::chrono::milliseconds limit, std::function<void()> passed);

    void run();
    void pause();

private:
    QTimer m_timer;
    QElapsedTimer m_running;
    std::chrono::milliseconds m_left;
};
