#pragma once

#include "Talvo_4/Shell/UIProvidersOverlayView.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

// What the tests of the request overlay and its alerts share.
namespace OverlayTesting {

// A window holding the overlay, as the main window's content holds it.
class OverlayHost final : public QWidget
{
public:
    OverlayHost()
    {
        auto* layout = new QVBoxLayout(this);
        overlay = new UIProvidersOverlayView(this);
        layout->addWidget(overlay);
        resize(900, 600);
    }
    UIProvidersOverlayView* overlay;
};

// The visible alert whose text is `title` (any title when empty).
inline QMessageBox* openAlert(const QString& title = {})
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible() && (title.isEmpty() || box->text() == title))
            return box;
    }
    return nullptr;
}

} // namespace OverlayTesting
