#pragma once

#include "HVCoreUI/Controls/Buttons.h"

#include <QWidget>

#include <functional>

class QHBoxLayout;

// The Cancel and Done items of a sheet's or window's toolbar. A sheet puts
// them in its SheetToolbar, which lines them up at its trailing edge,
// cancellation before confirmation.

// A Cancel button (Escape) that runs its action, or without one dismisses.
class CancelToolbarItem final : public QWidget
{
    Q_OBJECT

public:
    explicit CancelToolbarItem(ThrowingAction action = {}, QWidget* parent = nullptr);
    CancelButton* button() const { return m_button; }

private:
    CancelButton* m_button;
};

// A Done button (Return) that runs its action (and stays open), or without
// one dismisses. With a validation, the button is enabled only while the
// validation's latest answer is true; it is asked when the item is made and
// on every revalidate(), which revalidateOn() ties to a model's signal.
class DoneToolbarItem final : public QWidget
{
    Q_OBJECT

public:
    explicit DoneToolbarItem(ThrowingAction action = {}, std::function<bool()> validation = {}, QWidget* parent = nullptr);
    DoneButton* button() const { return m_button; }

    void revalidate();
    template<typename Sender, typename Signal>
    DoneToolbarItem* revalidateOn(const Sender* sender, Signal signal)
    {
        connect(sender, signal, this, [this] { revalidate(); });
        return this;
    }

private:
    DoneButton* m_button;
    std::function<bool()> m_validation;
};

// The toolbar row of a sheet: its items at the trailing edge, the
// cancellation item first, then the confirmation item.
class SheetToolbar final : public QWidget
{
    Q_OBJECT

public:
    explicit SheetToolbar(QWidget* parent = nullptr);
    void setCancellationItem(QWidget* item);
    void setConfirmationItem(QWidget* item);

private:
    QHBoxLayout* m_layout;
    QWidget* m_cancellation = nullptr;
    QWidget* m_confirmation = nullptr;
};
