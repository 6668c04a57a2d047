/*
 * Drives the About window and its view as a user would, with real mouse clicks and key presses,
 * and checks texts, sizes, opened pages and the icon's flight. The maker's pages, the window
 * registry and the animation switch are state shared by the whole process, so the tests put their
 * own values in and set them back or clear them at the end. Opened links are caught by an action
 * placed in the window's environment.
 */
#include "HVCoreUI/About/AboutView.h"
#include "HVCoreUI/About/AboutWindow.h"
#include "HVCoreUI/Application/MakerPages.h"
#include "HVCoreUI/Environment/Animation.h"
#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Support/SupportButton.h"
#include "HVCoreUI/Windows/WindowRegistry.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/ScopedDisplayName.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// The maker's pages for a test scope.
class ScopedMakerPages final
{
public:
    // setCurrent() hands back the pages it replaces, and the destructor reinstates them. Scopes
    // therefore have to end in the reverse order of their creation, as local variables do.
    explicit ScopedMakerPages(MakerPages pages) : m_previous(MakerPages::setCurrent(std::move(pages))) {}
    ~ScopedMakerPages() { MakerPages::setCurrent(m_previous); }

private:
    MakerPages m_previous;
};

// Null when no button with the title is found or when it is not a QPushButton.
QPushButton* button(const QWidget* root, const QString& title)
{
    return qobject_cast<QPushButton*>(HV::Testing::findButton(root, title));
}

} // namespace

// The icon, the display name, the maker and the version of the information
// dictionary; the links add their paths to the website.
TEST(AboutWindow, ShowsTheApplicationAndOpensThePages)
{
    const HV::Testing::ScopedDisplayName product(QStringLiteral("Talvo"));
    ScopedMakerPages pages(MakerPages{QUrl(QStringLiteral("https://example.test")), QUrl(QStringLiteral("https://social.example.test/halvard"))});
    // The Support button is shown only while a factory is registered for its window, so a plain
    // widget stands in for the real one.
    WindowRegistry::shared().registerWindow(SupportButton::supportWindowID, [] { return new QWidget(); });
    AboutWindow window(std::nullopt, nullptr);
    QList<QUrl> opened;
    // The action has to be in place before the clicks below. It records the addresses in click
    // order.
    HV::Environment::set(&window, HV::Environment::openURLKey,
                         HV::Environment::OpenURLAction([&opened](const QUrl& url) { opened.append(url); }));
    window.show();
    AboutView* view = window.view();
    EXPECT_EQ(window.objectName(), QStringLiteral("__ABOUT_WINDOW__"));
    EXPECT_TRUE(window.windowTitle().isEmpty());
    EXPECT_EQ(view->width(), 575);
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(view->iconView()->size(), QSize(180, 180));
    // The product's display name, not the program's file name.
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("aboutName"))->text(), QStringLiteral("Talvo"));
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("aboutMaker"))->text(), QStringLiteral("Halvard Software"));
    EXPECT_EQ(view->versionLabel()->text(), QStringLiteral("Version 0.9 (build 1)"));
    EXPECT_EQ(view->acknowledgementsButton(), nullptr);

    for (const char* title : {"Halvard Software Website", "EULA", "Privacy Policy", "Facebook"})
        QTest::mouseClick(button(view, QString::fromLatin1(title)), Qt::LeftButton);
    // The list follows the order of the clicks. The website's address gains a closing slash and
    // the page paths are added to it, while the social page is opened exactly as configured.
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.test/")), QUrl(QStringLiteral("https://example.test/policy/eula/")),
                                   QUrl(QStringLiteral("https://example.test/policy/privacy/")),
                                   QUrl(QStringLiteral("https://social.example.test/halvard"))}));
    QPushButton* support = button(view, QStringLiteral("Support"));
    ASSERT_NE(support, nullptr);
    EXPECT_FALSE(support->isHidden());
    QTest::mouseClick(support, Qt::LeftButton);
    EXPECT_NE(WindowRegistry::shared().window(SupportButton::supportWindowID), nullptr);
    // The registry outlives this test. Left registered, the factory would make the Support button
    // visible in UnsetPages, which expects it hidden.
    WindowRegistry::shared().close(SupportButton::supportWindowID);
    WindowRegistry::shared().registerWindow(SupportButton::supportWindowID, nullptr);

    const QImage shot = HV::Testing::saveScreenshot(&window, QStringLiteral("AboutWindow"));
    // The rectangle is where the icon should be: centred, a 180 wide icon in a 575 wide view
    // starts at (575 - 180) / 2 = 197.5, taken as 197. Ink there shows that the icon was really
    // painted.
    EXPECT_TRUE(HV::Testing::hasInk(shot, QRect(197, 40, 180, 180)));
}

// Without a website the pages' buttons are disabled; without a support
// window its button is hidden; missing version values read "?".
TEST(AboutWindow, UnsetPages)
{
    ScopedMakerPages pages(MakerPages{});
    AboutView view(std::nullopt, std::optional<QString>());
    for (const char* title : {"Halvard Software Website", "EULA", "Privacy Policy", "Facebook"})
        EXPECT_FALSE(button(&view, QString::fromLatin1(title))->isEnabled()) << title;
    EXPECT_TRUE(button(&view, QStringLiteral("Support"))->isHidden());
    EXPECT_EQ(AboutView::versionLine(QString(), QStringLiteral("7")), QStringLiteral("Version ? (build 7)"));
    EXPECT_EQ(AboutView::versionLine(QStringLiteral("4.2"), QString()), QStringLiteral("Version 4.2 (build ?)"));
}

// With acknowledgements the button at the top right shows them, without
// formatting and read-only, in a 250 × 300 area under it; the window prefers
// the formatted text.
TEST(AboutWindow, Acknowledgements)
{
    auto document = std::make_shared<QTextDocument>();
    document->setMarkdown(QStringLiteral("# Thanks\n\nTo **everyone**."));
    // Plain text and a document are both given, so the comparison with the document's text below
    // shows which of them wins.
    AboutWindow window(QStringLiteral("plain text"), document);
    window.show();
    AboutView* view = window.view();
    QPushButton* acknowledgements = view->acknowledgementsButton();
    ASSERT_NE(acknowledgements, nullptr);
    EXPECT_EQ(acknowledgements->text(), QStringLiteral("Acknowledgements"));
    EXPECT_GT(acknowledgements->x(), view->width() / 2);
    EXPECT_LT(acknowledgements->y(), 40);
    QTest::mouseClick(acknowledgements, Qt::LeftButton);
    ASSERT_NE(view->acknowledgementsPopover(), nullptr);
    auto* area = view->acknowledgementsPopover()->findChild<QPlainTextEdit*>();
    EXPECT_EQ(area->size(), QSize(250, 300));
    // The document's plain text has lost the Markdown marks, so neither "#" nor "**" may appear in
    // the area.
    EXPECT_EQ(area->toPlainText(), document->toPlainText());
    EXPECT_TRUE(area->isReadOnly());
    // Keys sent to a read-only area must leave its text as it was.
    QTest::keyClicks(area, QStringLiteral("typed"));
    EXPECT_EQ(area->toPlainText(), document->toPlainText());
    view->acknowledgementsPopover()->close();

    // The optional holds a string, though an empty one. That it holds one decides whether the
    // button exists, not the length of the text.
    AboutView plain(std::nullopt, std::optional<QString>(QString()));
    ASSERT_NE(plain.acknowledgementsButton(), nullptr);
    EXPECT_EQ(plain.acknowledgementPopoverText(), QString());
}

// A click sends the icon out to the right over two seconds; it comes back
// from the left and settles in its place.
TEST(AboutWindow, IconFliesOutAndBack)
{
    // The flight needs animations, whatever the setting was before. The former setting is kept and
    // put back at the end.
    const bool animations = HV::Animation::areEnabled();
    HV::Animation::setEnabled(true);
    AboutView view(std::nullopt, std::optional<QString>());
    view.show();
    const QPoint home = view.iconView()->pos();
    QTest::mouseClick(view.iconView(), Qt::LeftButton, {}, QPoint(90, 90));
    QVariantAnimation* out = view.iconAnimation();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->duration(), 2000);
    // The icon has to leave the view completely: from its centred left edge at 197.5 to the right
    // edge at 575 is 377.5, which is also half the view plus half the icon, 287.5 + 90.
    EXPECT_EQ(out->endValue().toReal(), 377.5);
    qreal farthest = 0;
    bool cameFromTheLeft = false;
    EXPECT_TRUE(HV::Testing::waitUntil(
        [&] {
            // The condition doubles as a sampler: each poll notes the largest offset and whether
            // it was ever negative, that is, left of home. The wait ends only when the icon has
            // been on the left and no animation remains.
            farthest = std::max(farthest, view.iconOffsetX());
            cameFromTheLeft = cameFromTheLeft || view.iconOffsetX() < 0;
            return cameFromTheLeft && view.iconAnimation() == nullptr;
        },
        15000));
    // Polling sees only some positions of the flight, so the exact end value of 377.5 cannot be
    // demanded here.
    EXPECT_GT(farthest, 100);
    EXPECT_EQ(view.iconOffsetX(), 0);
    EXPECT_EQ(view.iconView()->pos(), home);
    HV::Animation::setEnabled(animations);
}
