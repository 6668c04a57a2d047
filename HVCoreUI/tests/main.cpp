#include "HVCoreUI/tests/support/UITestMain.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace {

// The test program's own icon, which the heads-up notices and the launcher
// progress draw as the application's: a blue rounded square.
QIcon testApplicationIcon()
{
    QPixmap pixmap(128, 128);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 110, 220));
    painter.drawRoundedRect(QRectF(8, 8, 112, 112), 24, 24);
    painter.setBrush(QColor(250, 250, 250));
    painter.drawEllipse(QRectF(40, 28, 48, 48));
    painter.end();
    return QIcon(pixmap);
}

} // namespace

int main(int argc, char** argv)
{
    return runTestsUnderApplication(argc, argv, [] { QGuiApplication::setWindowIcon(testApplicationIcon()); });
}
