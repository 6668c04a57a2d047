#pragma once

#include "Talvo_4/FileIntake/OpenFilesButton.h"

#include <QWidget>

class QLabel;
class QSequentialAnimationGroup;

// A round add button, drawn in the accent colour's glass with a white plus,
// which pops once (to 1.5 times its size and back) half a second after it
// comes on screen. It opens the open panel; the intake sorts what is chosen
// into its groups.
class NoContentAddButton final : public OpenFilesButton
{
    Q_OBJECT
    Q_PROPERTY(qreal scale READ scale WRITE setScale)

public:
    static constexpr int circleDiameter = 96; // a 64-pixel plus, 16 pixels inset
    static constexpr qreal poppedScale = 1.5;

    explicit NoContentAddButton(QWidget* parent = nullptr);

    qreal scale() const { return m_scale; }
    void setScale(qreal scale);

    // The tint's opacity for the appearance and the pressed state.
    static double tintOpacity(bool dark, bool pressed);

    // Pops the button once, half a second from now.
    void pop();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    qreal m_scale = 1.0;
    QSequentialAnimationGroup* m_pop = nullptr;
};

// What the main window shows while the queue has no group: the add button
// and "Add some files to start...", centred. Main thread.
class NoContentView final : public QWidget
{
    Q_OBJECT

public:
    explicit NoContentView(QWidget* parent = nullptr);

    NoContentAddButton* addButton() const { return m_addButton; }
    QLabel* invitation() const { return m_invitation; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    NoContentAddButton* m_addButton = nullptr;
    QLabel* m_invitation = nullptr;
};
