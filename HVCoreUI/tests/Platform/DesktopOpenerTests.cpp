#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Platform/DesktopOpener.h"

#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"
#include "HVCoreUI/tests/support/StubDesktopOpener.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <QCoroTask>

#include <gtest/gtest.h>

namespace {

QMessageBox* cannotOpenAlert()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* alert = qobject_cast<QMessageBox*>(widget);
            alert && alert->objectName() == QStringLiteral("HVCannotOpenAlert") && alert->isVisible())
            return alert;
    }
    return nullptr;
}

} // namespace

// A URL goes to the desktop's opener as one argument; what the desktop
// cannot open is said over the window that asked, with the address to copy.
TEST(DesktopOpener, WhatTheDesktopCannotOpenIsSaidWithItsAddress)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("notes; rm -rf ~.txt"));
    struct Case
    {
        const char* name;
        int status;
        QUrl url;
        QString argument;
        QString title; // none: opened
        QString address;
    };
    const QUrl page(QStringLiteral("https://example.org/talvo/ffmpeg/?a=1&b=two words"));
    const QList<Case> cases{
        {"opened", 0, page, page.toString(QUrl::FullyEncoded), QString(), QString()},
        {"no browser", 3, page, page.toString(QUrl::FullyEncoded), QStringLiteral("The page could not be opened."),
         page.toString()},
        {"a file without an application", 4, QUrl::fromLocalFile(file), file,
         QStringLiteral("The file could not be opened."), file},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const HV::Testing::StubDesktopOpener desktop(testCase.status);
        EXPECT_EQ(QCoro::waitFor(HV::DesktopOpener::open(testCase.url)), testCase.title.isEmpty());
        EXPECT_EQ(desktop.arguments(), QStringList{testCase.argument});
        desktop.forget();

        // Asked by a button of a window, as a settings pane asks.
        QWidget window;
        window.resize(480, 320);
        auto* button = new QPushButton(QStringLiteral("Open"), &window);
        window.show();
        HV::Environment::openURL(button, testCase.url);
        if (testCase.title.isEmpty()) {
            // Its own run, not the one above: a run that starts once the
            // stub has gone would fail, and say so over no window.
            ASSERT_TRUE(HV::Testing::waitUntil([&] { return desktop.ran(); }));
            QCoreApplication::processEvents();
            EXPECT_EQ(cannotOpenAlert(), nullptr);
            continue;
        }
        ASSERT_TRUE(HV::Testing::waitUntil([] { return cannotOpenAlert() != nullptr; }, 20000));
        QPointer<QMessageBox> alert = cannotOpenAlert();
        EXPECT_EQ(alert->parentWidget(), &window);
        EXPECT_EQ(alert->text(), testCase.title);
        EXPECT_TRUE(alert->informativeText().endsWith(QLatin1Char('\n') + testCase.address))
            << alert->informativeText().toStdString();
        EXPECT_TRUE(alert->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
        HV::Testing::saveScreenshot(alert, QStringLiteral("DesktopOpener-") + QString::fromLatin1(testCase.name));
        alert->buttons().constFirst()->click();
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return alert.isNull(); }));
    }
}
