/*
 * Exercises dialog buttons and toolbar items as a user would: widgets go into a window, receive
 * clicks or key presses, and the tests then look at the dialog's state, run counters, reported
 * errors or pixels. Two kinds of surroundings are replaced for the length of a test: the main
 * bundle with its delete titles, and values set in a widget's environment, such as the error
 * manager. Closures capture the test's locals by reference, so those locals are declared before
 * the widgets that hold the closures.
 */
#include "HVCoreUI/Controls/Buttons.h"

#include "HVCoreUI/Controls/CircularProgressView.h"
#include "HVCoreUI/Controls/ToolbarItems.h"
#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/Windows/AlertButtons.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/InterfaceLanguage.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Logging/HVError.h"

#include <QCoroSignal>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

// A dialog that shows the given widgets in a row.
std::unique_ptr<QDialog> dialogWith(std::initializer_list<QWidget*> widgets)
{
    // Adding a parentless widget to the layout hands it to the dialog, which deletes it. Raw
    // pointers kept by a test are valid only as long as the dialog lives.
    auto dialog = std::make_unique<QDialog>();
    auto* layout = new QHBoxLayout(dialog.get());
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    return dialog;
}

// Opens what the buttons' closures wait on.
class Gate final : public QObject
{
    Q_OBJECT

public:
    // The signal is not remembered, so a closure has to be waiting before this is called.
    void open() { Q_EMIT opened(); }

Q_SIGNALS:
    void opened();
};

// A main bundle of the test's own with the application's delete titles.
class ScopedMainBundle final
{
public:
    // m_previous takes the current main bundle before the constructor body replaces it.
    ScopedMainBundle() : m_previous(HVBundle::main())
    {
        const auto write = [&](const char* language, const char* json) {
            // QFile creates the file but not its folder.
            QDir(m_folder.path()).mkpath(QString::fromLatin1(language) + QStringLiteral(".lproj"));
            // `file` closes at the end of each call, so both tables are on disk before the bundle
            // is opened.
            QFile file(m_folder.filePath(QString::fromLatin1(language) + QStringLiteral(".lproj/Localizable.json")));
            file.open(QIODevice::WriteOnly);
            file.write(json);
        };
        write("en", "{\"Delete\": \"Delete\", \"Delete...\": \"Delete...\"}");
        write("de", "{\"Delete\": \"Löschen\", \"Delete...\": \"Löschen …\"}");
        HVBundle::setMain(HVBundle::at(m_folder.path()));
    }
    // The body runs before the members are destroyed, so the main bundle is put back while the
    // temporary folder still exists.
    ~ScopedMainBundle() { HVBundle::setMain(m_previous); }

private:
    QTemporaryDir m_folder;
    HVBundle m_previous;
};

} // namespace

TEST(Buttons, DemoDialogShowsEveryButtonAndTheToolbarItems)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Buttons"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* row = new QHBoxLayout;
    auto* cancel = new CancelButton();
    auto* ok = new OKButton([] {});
    auto* done = new DoneButton();
    auto* remove = new DeleteButton({true, true, true}, [] {});
    auto* link = new LinkButton(QStringLiteral("Website & Help"), QUrl(QStringLiteral("https://example.com/help")));
    auto* async = new AsyncActionButton([]() -> QCoro::Task<> { co_return; }, QStringLiteral("Check Now"));
    for (QWidget* button : std::initializer_list<QWidget*>{cancel, ok, done, remove, link, async})
        row->addWidget(button);
    layout->addLayout(row);
    auto* toolbar = new SheetToolbar;
    toolbar->setConfirmationItem(new DoneToolbarItem());
    toolbar->setCancellationItem(new CancelToolbarItem());
    layout->addWidget(toolbar);
    dialog.resize(640, 120);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    const QImage shot = HV::Testing::saveScreenshot(&dialog, QStringLiteral("Buttons-demo"));
    // With one image pixel per widget unit, the widget coordinates below can be used on the
    // screenshot directly.
    EXPECT_EQ(shot.size(), QSize(640, 120));
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_EQ(done->text(), QStringLiteral("Done"));
    EXPECT_EQ(link->text(), QStringLiteral("Website && Help")); // shown as given, "&" no mnemonic
    for (QPushButton* button : std::initializer_list<QPushButton*>{cancel, ok, done, remove, link, async}) {
        // Leaves out the outer 4 pixels, where the frame is drawn, and looks for the label or icon
        // inside.
        const QRect area(button->mapTo(&dialog, QPoint(4, 4)), button->size() - QSize(8, 8));
        EXPECT_TRUE(HV::Testing::hasInk(shot, area)) << button->text().toStdString();
        // No label is cut: the button is as wide as it wants to be.
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    }
    // The trash symbol is drawn in the button text colour.
    const QRect iconArea(remove->mapTo(&dialog, QPoint(0, 0)), QSize(remove->height(), remove->height()));
    const QColor text = remove->palette().color(QPalette::ButtonText);
    // The near match allows for pixels blended at the symbol's edges, and more than 10 have to
    // match, so a stray one is not enough.
    EXPECT_GT(HV::Testing::countPixels(shot, iconArea.translated(4, 0),
                                       [&](const QColor& pixel) { return HV::Testing::isNear(pixel, text, 40); }),
              10);
    // The toolbar items stand at the trailing edge, Cancel before Done.
    auto* toolbarCancel = toolbar->findChild<CancelButton*>();
    auto* toolbarDone = toolbar->findChild<DoneButton*>();
    ASSERT_TRUE(toolbarCancel != nullptr && toolbarDone != nullptr);
    EXPECT_LT(toolbarCancel->mapTo(&dialog, QPoint()).x(), toolbarDone->mapTo(&dialog, QPoint()).x());
    // The dialog is 640 wide, so the right edge of Done lies within 40 pixels of the dialog's.
    EXPECT_GT(toolbarDone->mapTo(&dialog, QPoint()).x() + toolbarDone->width(), 600);
}

TEST(Buttons, KeysPressTheirButtons)
{
    struct Case
    {
        const char* label;
        // Builds the button under test around the counting action; rows for buttons without an
        // action ignore the argument.
        std::function<QPushButton*(std::function<void()>)> make;
        int key;
        Qt::KeyboardModifiers modifiers;
        // An action takes the place of dismissal, so no row expects both. OK without an action
        // does neither, and Delete answers only with Ctrl held.
        bool actionRuns;
        bool dismisses;
    };
    const Case cases[] = {
        {"Escape, Cancel without action", [](auto) { return new CancelButton(); }, Qt::Key_Escape, Qt::NoModifier, false, true},
        {"Escape, Cancel with action", [](auto action) { return new CancelButton(action); }, Qt::Key_Escape, Qt::NoModifier, true, false},
        {"Return, OK with action", [](auto action) { return new OKButton(action); }, Qt::Key_Return, Qt::NoModifier, true, false},
        {"Return, OK without action", [](auto) { return new OKButton(); }, Qt::Key_Return, Qt::NoModifier, false, false},
        {"Enter, OK with action", [](auto action) { return new OKButton(action); }, Qt::Key_Enter, Qt::KeypadModifier, true, false},
        {"Return, Done without action", [](auto) { return new DoneButton(); }, Qt::Key_Return, Qt::NoModifier, false, true},
        {"Return, Done with action", [](auto action) { return new DoneButton(action); }, Qt::Key_Return, Qt::NoModifier, true, false},
        {"Ctrl+Delete, Delete", [](auto action) { return new DeleteButton({true, false, false}, action); }, Qt::Key_Delete, Qt::ControlModifier, true, false},
        {"Delete alone, Delete", [](auto action) { return new DeleteButton({true, false, false}, action); }, Qt::Key_Delete, Qt::NoModifier, false, false},
    };
    for (const Case& testCase : cases) {
        int runs = 0;
        std::unique_ptr<QDialog> dialog = dialogWith({testCase.make([&] { ++runs; })});
        QSignalSpy finished(dialog.get(), &QDialog::finished);
        ASSERT_TRUE(HV::Testing::showActivated(dialog.get())) << testCase.label;
        // The key goes to the dialog rather than to the button, so the test covers the way the
        // dialog reaches its button.
        QTest::keyClick(dialog.get(), Qt::Key(testCase.key), testCase.modifiers);
        // Lets posted events run before the counts are read, also for the rows that expect nothing
        // to happen.
        QCoreApplication::processEvents();
        EXPECT_EQ(runs, testCase.actionRuns ? 1 : 0) << testCase.label;
        EXPECT_EQ(finished.size(), testCase.dismisses ? 1 : 0) << testCase.label;
        EXPECT_EQ(dialog->isVisible(), !testCase.dismisses) << testCase.label;
    }
}

TEST(Buttons, AThrowingActionRegistersOneErrorAndTheDialogStaysOpen)
{
    ErrorManager manager;
    QSignalSpy changes(&manager, &ErrorManager::errorChanged);
    int presses = 0;
    // Numbering the message tells the second run's error from a leftover of the first.
    auto* ok = new OKButton([&] { throw HVError(QStringLiteral("Press %1 failed.").arg(++presses)); });
    auto* cancel = new CancelButton([] { throw HVError(QStringLiteral("Cancelling failed.")); });
    std::unique_ptr<QDialog> dialog = dialogWith({ok, cancel});
    // Set on the dialog, not on the buttons: they find the manager through the widget that
    // contains them.
    HV::Environment::set(dialog.get(), HV::Environment::errorManagerKey, &manager);
    ASSERT_TRUE(HV::Testing::showActivated(dialog.get()));

    ok->click();
    ASSERT_TRUE(manager.error());
    EXPECT_EQ(manager.error()->errorDescription(), QStringLiteral("Press 1 failed."));
    EXPECT_EQ(changes.size(), 1);
    QTest::keyClick(dialog.get(), Qt::Key_Return); // the next press runs the action again
    EXPECT_EQ(manager.error()->errorDescription(), QStringLiteral("Press 2 failed."));
    EXPECT_EQ(changes.size(), 2);
    // Cancel has an action here, so Escape runs it instead of dismissing, and the throw does not
    // change that.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(manager.error()->errorDescription(), QStringLiteral("Cancelling failed."));
    EXPECT_TRUE(dialog->isVisible());
    // Nothing reached the shared manager.
    EXPECT_FALSE(ErrorManager::shared().error());
}

TEST(Buttons, AsyncActionButtonRunsOnceAndKeepsItsSize)
{
    Gate gate;
    int starts = 0;
    // The closure suspends on the gate's signal, so the test decides when the action ends.
    auto* button = new AsyncActionButton(
        [&]() -> QCoro::Task<> {
            ++starts;
            auto opened = qCoro(&gate, &Gate::opened);
            co_await opened;
        },
        QStringLiteral("Check for Updates"));
    std::unique_ptr<QDialog> dialog = dialogWith({button});
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    // Size and image are taken before the first click, as the reference for the running state.
    const QSize idleSize = button->size();
    const QImage idle = button->grab().toImage();

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(button->isPerformingAction());
    EXPECT_FALSE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton); // meets a disabled button
    button->click();
    EXPECT_EQ(starts, 1);
    // adjustSize() sizes the dialog again from its size hints, so a button whose hint shrank along
    // with its label would change size here.
    dialog->adjustSize();
    EXPECT_EQ(button->size(), idleSize);
    auto* spinner = button->findChild<CircularProgressView*>();
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isVisible());
    const QImage running = HV::Testing::saveScreenshot(button, QStringLiteral("AsyncActionButton-running"));
    HV::Testing::saveScreenshot(idle, QStringLiteral("AsyncActionButton-idle"));
    // The label is gone; the spinner shows in the middle.
    EXPECT_NE(running, idle);
    EXPECT_TRUE(HV::Testing::hasInk(running, QRect(spinner->pos(), spinner->size())));
    // The strip runs from 6 to two pixels short of the spinner: with a spinner at x = 60 it covers
    // 6 to 57. A label still drawn would leave ink there.
    EXPECT_FALSE(HV::Testing::hasInk(running, QRect(6, 6, spinner->x() - 8, button->height() - 12)));

    gate.open();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !button->isPerformingAction(); }));
    EXPECT_TRUE(button->isEnabled());
    // The spinner is hidden, not deleted, so the pointer found during the run is still used here.
    EXPECT_FALSE(spinner->isVisible());

    // Detached work runs off the main thread; the button waits for it.
    std::atomic<bool> release = false;
    // Both flags are atomic because the worker and the test thread share them.
    std::atomic<bool> offMainThread = false;
    std::unique_ptr<AsyncActionButton> detached(AsyncActionButton::detached(
        [&] {
            offMainThread = QThread::currentThread() != QCoreApplication::instance()->thread();
            while (!release)
                QThread::msleep(5);
        },
        QStringLiteral("Work")));
    detached->click();
    EXPECT_TRUE(detached->isPerformingAction());
    // Runs the event loop for a while, so an action reported as finished too early would show.
    QTest::qWait(20);
    EXPECT_TRUE(detached->isPerformingAction());
    // Has to come before the wait below, as the worker loops until it sees this.
    release = true;
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !detached->isPerformingAction(); }));
    EXPECT_TRUE(offMainThread);
}

TEST(Buttons, DoneItemFollowsItsValidation)
{
    bool valid = false;
    int runs = 0;
    auto* item = new DoneToolbarItem([&] { ++runs; }, [&] { return valid; });
    std::unique_ptr<QDialog> dialog = dialogWith({item});
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    ASSERT_TRUE(HV::Testing::showActivated(dialog.get()));
    EXPECT_FALSE(item->button()->isEnabled());
    // While validation fails, Return neither runs the action nor closes the dialog.
    QTest::keyClick(dialog.get(), Qt::Key_Return);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(finished.size(), 0);

    // The closure reads `valid` when it is called, so the flag changes before revalidate() asks
    // again.
    valid = true;
    item->revalidate();
    QTest::keyClick(dialog.get(), Qt::Key_Return);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(dialog->isVisible()); // with an action, Done stays open

    // Without an action, Done and Cancel items dismiss.
    for (const bool isCancel : {false, true}) {
        // The cast gives both branches the type QWidget*; pointers to two sibling classes have no
        // common type in a conditional expression.
        QWidget* dismissing = isCancel ? static_cast<QWidget*>(new CancelToolbarItem()) : new DoneToolbarItem();
        std::unique_ptr<QDialog> sheet = dialogWith({dismissing});
        ASSERT_TRUE(HV::Testing::showActivated(sheet.get()));
        QTest::keyClick(sheet.get(), isCancel ? Qt::Key_Escape : Qt::Key_Return);
        EXPECT_FALSE(sheet->isVisible()) << isCancel;
    }
}

TEST(Buttons, DeleteButtonLabelsAndBinding)
{
    // Comes before the buttons, which take their delete titles from the main bundle.
    const ScopedMainBundle bundle;
    const struct
    {
        // The three flags stand for icon, title and dots, in that order. Dots count only together
        // with a title: {false, false, true} gives an empty text.
        DeleteButton::Appearance appearance;
        bool icon;
        const char* title;
    } cases[] = {
        {{true, false, true}, true, ""},
        {{false, true, true}, false, "Delete..."},
        {{false, true, false}, false, "Delete"},
        {{true, true, false}, true, "Delete"},
        {{false, false, true}, false, ""},
    };
    for (const auto& testCase : cases) {
        DeleteButton button(testCase.appearance, [] {});
        EXPECT_EQ(!button.icon().isNull(), testCase.icon) << testCase.title;
        EXPECT_EQ(button.text(), QString::fromUtf8(testCase.title));
        // The accessible name stays "Delete", without dots, even when the button shows only an
        // icon or nothing.
        EXPECT_EQ(button.accessibleName(), QStringLiteral("Delete"));
    }
    // Each press sets the flag to true, never to false.
    bool flag = false;
    int writes = 0;
    DeleteButton bound({true, true, true}, HV::Binding<bool>([&] { return flag; }, [&](const bool& value) {
                           flag = value;
                           ++writes;
                       }));
    bound.click();
    bound.click();
    EXPECT_TRUE(flag);
    EXPECT_EQ(writes, 2);
}

TEST(Buttons, LinkButtonKeepsItsFirstURL)
{
    QList<QUrl> opened;
    QWidget window;
    // The link finds this handler through its parent window, so the click ends up in the list,
    // where the URL can be compared.
    HV::Environment::set(&window, HV::Environment::openURLKey,
                         HV::Environment::OpenURLAction([&](const QUrl& url) { opened.append(url); }));
    auto* link = new LinkButton(QStringLiteral("Help"), QUrl(QStringLiteral("https://example.com/first")), &window);
    link->click();
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/first"))});
    EXPECT_EQ(link->url(), QUrl(QStringLiteral("https://example.com/first")));
}

TEST(Buttons, GermanTitlesFromTheirTables)
{
    const ScopedMainBundle bundle;
    const HV::Testing::ScopedInterfaceLanguage german(QStringLiteral("de"));
    // The test's own bundle holds only the delete titles, so those of Cancel, OK and Done come
    // from elsewhere.
    EXPECT_EQ(CancelButton().text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(OKButton().text(), QStringLiteral("OK"));
    EXPECT_EQ(DoneButton().text(), QStringLiteral("Fertig"));
    // The dots come with the translated entry, space included, rather than being appended to the
    // plain title.
    EXPECT_EQ(DeleteButton({false, true, true}, [] {}).text(), QStringLiteral("Löschen …"));
    EXPECT_EQ(DeleteButton({false, true, false}, [] {}).text(), QStringLiteral("Löschen"));
    QMessageBox alert;
    EXPECT_EQ(HV::addCancelButton(&alert)->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(HV::addOKButton(&alert)->text(), QStringLiteral("OK"));

    std::unique_ptr<QDialog> dialog = dialogWith({new CancelButton(), new DoneButton()});
    dialog->resize(260, 60);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    // The image is saved for people to look at; no check here reads it.
    HV::Testing::saveScreenshot(dialog.get(), QStringLiteral("Buttons-german"));
}

#include "ButtonsTests.moc"
