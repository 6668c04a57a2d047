#pragma once

#include <QWidget>

// The introduction's farewell: the icon and "Enjoy using Talvo!". Three
// seconds after it is made it ends the introduction, whatever happens to
// the page meanwhile: the window shows the queue (or the empty drop area
// when the queue has no group) and the introduction is recorded as shown
// ("Talvo4.didShowIntro.beta").
class IntroFinalView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int endDelayMilliseconds = 3000;

    explicit IntroFinalView(QWidget* parent = nullptr);
};
