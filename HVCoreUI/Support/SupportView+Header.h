#pragma once

#include "HVCoreUI/Support/SupportView.h"

class AnimatedLabel;

// The greeting above the section list: the application's icon, "How can
// we help you?" typed out, and a word on reply times.
class SupportView::HeaderView final : public QWidget
{
public:
    explicit HeaderView(QWidget* parent = nullptr);

    AnimatedLabel* title() const { return m_title; }

private:
    AnimatedLabel* m_title = nullptr;
};
