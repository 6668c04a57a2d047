/*
 * Writes a small help folder to a temporary directory for each fixture test, loads it as a
 * HelpBook and checks the viewer, article renderer, windows and help buttons against it. Most
 * tests build a widget from a HelpBookAnchor, which pairs the book with an optional article, and
 * then read its rows, labels, menus or pixels. Window tests also touch process-wide state: the
 * window registry, the stored list of open windows and the configured book. They put it back
 * through ScopedHelpWindows and by resetting the configured book at their end. Inline Markdown is
 * tested separately, without a folder.
 */
#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/HelpBook/ArticleItemView.h"
#include "HVCoreUI/HelpBook/ArticleLinksGroupView.h"
#include "HVCoreUI/HelpBook/HelpBookArticleRenderer.h"
#include "HVCoreUI/HelpBook/HelpBookButton.h"
#include "HVCoreUI/HelpBook/HelpBookViewer.h"
#include "HVCoreUI/HelpBook/HelpBookWindow.h"
#include "HVCoreUI/HelpBook/HelpButton.h"
#include "HVCoreUI/Support/SupportConfiguration.h"
#include "HVCoreUI/Windows/WindowRegistry.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/Settings/SettingsManager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using ItemType = HelpBookArticle::ItemType;

// Builds one article entry as it stands in the JSON file. The payload key is written only when a
// target is given, so paragraphs, headers and images have no such key at all.
QJsonObject item(const char* type, const QString& value, const char* target = nullptr, int level = 0)
{
    QJsonObject object{{QStringLiteral("type"), QString::fromLatin1(type)},
                       {QStringLiteral("value"), value},
                       {QStringLiteral("indentationLevel"), level}};
    if (target)
        object.insert(QStringLiteral("additionalPayload"), QString::fromUtf8(target));
    return object;
}

// Returns void because ASSERT_TRUE needs that. A failed ASSERT leaves just this helper, and its
// caller carries on with the failure recorded.
void writeJSON(const QString& path, const QJsonObject& object)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(object).toJson());
}

// One flat colour fills the picture, so that a test can find it in a screenshot by counting
// pixels. The file format follows from the suffix of the path.
void writePicture(const QString& path, const QColor& color, QSize size = QSize(160, 90))
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(color);
    ASSERT_TRUE(picture.save(path));
}

// A help folder of three articles: "intro" without a group, "links" in
// group "Alpha" and "basics" in group "Beta", a picture, a picture beside
// the folder and a link in the folder to a picture outside it.
class HelpBookTest : public ::testing::Test
{
protected:
    // SetUp and not a constructor, since ASSERT needs a function returning void; after a fatal
    // failure here googletest skips the test body.
    void SetUp() override
    {
        // The book lies one level below the temporary root, which leaves room beside it for
        // pictures that are outside the help folder but still removed with the root.
        const QString book = m_root.filePath(QStringLiteral("book"));
        ASSERT_TRUE(QDir().mkpath(book));
        // The order of these names, not the order of the article files, is what the sidebar tests
        // expect for the groups.
        writeJSON(book + QStringLiteral("/index.json"),
                  {{QStringLiteral("groupNames"), QJsonArray{QStringLiteral("Alpha"), QStringLiteral("Beta")}}});
        // Writes one article to a file named after its identifier. All share index 0, so the index
        // cannot decide their order; a null group leaves the group name out, which puts the
        // article in the group without a name.
        const auto article = [&](const char* identifier, const char* name, const char* group, QJsonArray items) {
            QJsonObject object{{QStringLiteral("identifier"), QString::fromLatin1(identifier)},
                               {QStringLiteral("name"), QString::fromLatin1(name)},
                               {QStringLiteral("index"), 0},
                               {QStringLiteral("items"), items}};
            if (group)
                object.insert(QStringLiteral("groupName"), QString::fromLatin1(group));
            writeJSON(book + QLatin1Char('/') + QString::fromLatin1(identifier) + QStringLiteral(".json"), object);
        };
        // The list mixes CRLF and LF, an empty line, and lines with one and two tabs; it must come
        // out as three lines. Of the four images only picture.png is a real file inside the
        // folder.
        article("intro", "Introduction", nullptr,
                {item("header", QStringLiteral("Introduction")),
                 item("sectionHeader", QStringLiteral("First Steps")),
                 item("paragraph", QStringLiteral("Some **strong** words, `code` and # no heading.")),
                 item("sectionHeader", QStringLiteral("Lists")),
                 item("list", QStringLiteral("a\r\n\r\n\tb\n\t\tc")),
                 item("sectionHeader", QStringLiteral("Pictures")),
                 item("image", QStringLiteral("picture.png")),
                 item("image", QStringLiteral("../secret.png")),
                 item("image", QStringLiteral("outside.png")),
                 item("image", QStringLiteral("missing.png")),
                 item("codeblock", QStringLiteral("talvo convert \\\n    --preset *MP4* clip.mov"))});
        // The order link, link, paragraph, link gives two runs of links with a single item between
        // them. The last link has level 2 and a scheme in capitals, for the tests of insets and of
        // following links.
        article("links", "Links", "Alpha",
                {item("link", QStringLiteral("Basics"), "basics"),
                 item("link", QStringLiteral("The web"), "https://example.test/page"),
                 item("paragraph", QStringLiteral("See [the page](https://example.test/inline) or [a file](file:///etc/passwd).")),
                 item("link", QStringLiteral("Shouting"), "HTTPS://example.test/loud", 2)});
        // Has a header but no section header, which makes it the article without a Go To menu.
        article("basics", "Basics", "Beta", {item("header", QStringLiteral("Basics")), item("link", QStringLiteral("Local"), "file:///etc/passwd")});
        writePicture(book + QStringLiteral("/picture.png"), QColor(200, 40, 40));
        writePicture(m_root.filePath(QStringLiteral("secret.png")), QColor(40, 200, 40));
        writePicture(m_root.filePath(QStringLiteral("elsewhere.png")), QColor(40, 40, 200));
        // The link's own path is inside the book while its target is not, so a check of the path
        // text alone would let it through.
        ASSERT_TRUE(QFile::link(m_root.filePath(QStringLiteral("elsewhere.png")), book + QStringLiteral("/outside.png")));
        // Loaded last, when all files of the folder are in place.
        m_book = std::make_unique<HelpBook>(QUrl::fromLocalFile(book));
    }

    const HelpBookArticle& article(const QString& identifier) const
    {
        for (const HelpBookArticle& article : m_book->articles()) {
            if (article.identifier == identifier)
                return article;
        }
        // Throws because there is no article to refer to; googletest reports the exception as a
        // failure of the test that asked for a wrong identifier.
        throw std::runtime_error("no such article");
    }

    // Declared before the book and therefore destroyed after it, so the folder exists as long as
    // m_book does.
    QTemporaryDir m_root;
    std::unique_ptr<HelpBook> m_book;
};

// The help window's group declared for a test scope; the stored list of
// open windows is put back.
class ScopedHelpWindows final
{
public:
    // The stored list is read before declare() and before a window can open, so it is the state
    // from before the test.
    ScopedHelpWindows() : m_stored(SettingsManager::shared().storedObject(HelpBookWindow::openWindowsKey))
    {
        HelpBookWindow::declare();
    }
    // The order matters. Closing a help window takes its record out of the stored list, so windows
    // are closed and pending events handled first, and the saved list is written last, where
    // nothing overwrites it.
    ~ScopedHelpWindows()
    {
        for (QWidget* window : WindowRegistry::shared().groupWindows(HelpBookWindow::windowGroupID))
            window->close();
        WindowRegistry::shared().registerWindowGroup<HelpBookAnchor>(HelpBookWindow::windowGroupID, nullptr);
        QApplication::processEvents();
        SettingsManager::shared().storeObject(m_stored, HelpBookWindow::openWindowsKey);
    }

private:
    QVariant m_stored;
};

// Turns a menu into its titles in order, so that one comparison covers number, text and sequence.
QStringList texts(const QList<QAction*>& actions)
{
    QStringList titles;
    for (QAction* action : actions)
        titles.append(action->text());
    return titles;
}

} // namespace

// The sidebar shows the group without a name first, then the configured
// groups; the page's Go To menu lists the section headers in order.
TEST_F(HelpBookTest, SidebarAndGoTo)
{
    HelpBookViewer viewer(HelpBookAnchor(*m_book, std::nullopt));
    viewer.resize(960, 700);
    viewer.show();
    // An ASSERT, because the next line reads through the optional.
    ASSERT_TRUE(viewer.selectedArticle());
    EXPECT_EQ(viewer.selectedArticle()->identifier, QStringLiteral("intro"));
    QTreeWidget* sidebar = viewer.sidebar();
    // Three top-level rows: the article without a group stands there itself and has no children,
    // while Alpha and Beta are headers with their articles below them.
    ASSERT_EQ(sidebar->topLevelItemCount(), 3);
    EXPECT_EQ(sidebar->topLevelItem(0)->text(0), QStringLiteral("Introduction"));
    EXPECT_EQ(sidebar->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(sidebar->topLevelItem(1)->text(0), QStringLiteral("Alpha"));
    EXPECT_EQ(sidebar->topLevelItem(1)->child(0)->text(0), QStringLiteral("Links"));
    EXPECT_EQ(sidebar->topLevelItem(2)->text(0), QStringLiteral("Beta"));
    EXPECT_TRUE(sidebar->topLevelItem(0)->isSelected());
    // The page's own header "Introduction" is missing from the menu, as only items of type
    // sectionHeader become entries.
    EXPECT_EQ(texts(viewer.renderer()->goToMenu()->actions()),
              (QStringList{QStringLiteral("First Steps"), QStringLiteral("Lists"), QStringLiteral("Pictures")}));
    EXPECT_TRUE(viewer.renderer()->goToItem()->isVisible());
    const QImage shot = HV::Testing::saveScreenshot(&viewer, QStringLiteral("HelpBookViewer-intro"));
    EXPECT_TRUE(HV::Testing::hasInk(shot, QRect(0, 0, 180, 100)));

    // Choosing a row shows its article; an article without sections has no
    // Go To menu.
    QTreeWidgetItem* basics = sidebar->topLevelItem(2)->child(0);
    // Sent to the viewport and not to the tree widget, because visualItemRect() gives viewport
    // coordinates.
    QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, sidebar->visualItemRect(basics).center());
    EXPECT_EQ(viewer.selectedArticle()->identifier, QStringLiteral("basics"));
    EXPECT_FALSE(viewer.renderer()->goToItem()->isVisible());
    // A group header is not an article.
    QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, sidebar->visualItemRect(sidebar->topLevelItem(1)).center());
    // The click on the "Alpha" header leaves both the page and the selected row at "basics".
    EXPECT_EQ(viewer.selectedArticle()->identifier, QStringLiteral("basics"));
    EXPECT_TRUE(basics->isSelected());
}

// A title longer than the sidebar is wide wraps onto more lines and shows
// whole on hover; it is never cut.
TEST_F(HelpBookTest, LongTitlesWrapInTheSidebar)
{
    const QString title = QStringLiteral("Converting several long recordings of one evening into a single file for sharing");
    // Changes a copy, so the fixture's book keeps its short title.
    HelpBook book = *m_book;
    book.modifyArticles([&](QList<HelpBookArticle>& articles) {
        for (HelpBookArticle& article : articles) {
            if (article.identifier == QStringLiteral("links"))
                article.name = title;
        }
    });
    HelpBookViewer viewer(HelpBookAnchor(book, QStringLiteral("links")));
    viewer.resize(960, 700);
    viewer.show();
    QApplication::processEvents();
    QTreeWidget* sidebar = viewer.sidebar();
    // Row 1 is the group "Alpha", and its single child is the renamed article.
    QTreeWidgetItem* row = sidebar->topLevelItem(1)->child(0);
    ASSERT_EQ(row->text(0), title);
    EXPECT_EQ(row->toolTip(0), title);
    EXPECT_EQ(sidebar->textElideMode(), Qt::ElideNone);
    // Laid out again once the sidebar has its width.
    EXPECT_TRUE(HV::Testing::waitUntil(
        [&] { return sidebar->visualItemRect(row).height() >= 2 * sidebar->fontMetrics().lineSpacing(); }))
        << sidebar->visualItemRect(row).height();
    // Wrapping has to keep the row within the visible width; a row reaching past the viewport
    // would hide part of the title without an ellipsis.
    EXPECT_LE(sidebar->visualItemRect(row).right(), sidebar->viewport()->width());
    HV::Testing::saveScreenshot(&viewer, QStringLiteral("HelpBookViewer-long-title"));
}

// Runs of links are groups of their own, each under "See also:"; the page
// draws one row a group.
TEST_F(HelpBookTest, LinkRunsAreGroups)
{
    using Group = HelpBookArticleRenderer::ItemGroup;
    // Grouping works on the article alone, without a widget, so it is checked first and the drawn
    // page afterwards.
    const QList<Group> groups = HelpBookArticleRenderer::itemGroups(article(QStringLiteral("links")));
    // The four items link, link, paragraph, link become groups of 2, 1 and 1. A group's
    // startOffset is the index of its first item in the article, hence 0, 2 and 3.
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].kind, Group::Kind::links);
    EXPECT_EQ(groups[0].startOffset, 0);
    EXPECT_EQ(groups[0].items.size(), 2);
    EXPECT_EQ(groups[1].kind, Group::Kind::single);
    EXPECT_EQ(groups[1].startOffset, 2);
    EXPECT_EQ(groups[2].kind, Group::Kind::links);
    EXPECT_EQ(groups[2].startOffset, 3);
    EXPECT_EQ(groups[2].items.size(), 1);

    HelpBookViewer viewer(HelpBookAnchor(*m_book, QStringLiteral("links")));
    viewer.resize(960, 700);
    viewer.show();
    QApplication::processEvents();
    const QList<QWidget*> rows = viewer.renderer()->rows();
    ASSERT_EQ(rows.size(), 3);
    // One label for each of the two link groups; the paragraph between them gets none.
    EXPECT_EQ(viewer.findChildren<QLabel*>(QStringLiteral("helpSeeAlso")).size(), 2);
    EXPECT_EQ(qobject_cast<ArticleLinksGroupView*>(rows[0])->cards().size(), 2);
    // A group is inset by its first link's level.
    EXPECT_EQ(rows[2]->x() - rows[0]->x(), 32);
    HV::Testing::saveScreenshot(&viewer, QStringLiteral("HelpBookViewer-links"));
}

// Links: a web address opens outside, only http and https as written; an
// identifier switches the article; anything else does nothing.
TEST_F(HelpBookTest, FollowingLinks)
{
    QWidget window;
    QList<QUrl> opened;
    // The action is set on the parent window and reaches the links because the viewer is created
    // as its child. It collects addresses in place of opening a browser.
    HV::Environment::set(&window, HV::Environment::openURLKey,
                         HV::Environment::OpenURLAction([&opened](const QUrl& url) { opened.append(url); }));
    auto* viewer = new HelpBookViewer(HelpBookAnchor(*m_book, QStringLiteral("links")), &window);
    window.resize(960, 700);
    viewer->resize(960, 700);
    window.show();
    QApplication::processEvents();
    HelpBookArticleRenderer* renderer = viewer->renderer();
    // Gathers the cards anew on each call, as the rows belong to the article on show and pointers
    // kept from before could be stale after a switch. For "links" the order is 0 for "basics", 1
    // for the web page and 2 for the scheme in capitals.
    const auto cards = [&] {
        QList<QWidget*> all;
        for (QWidget* row : renderer->rows()) {
            if (auto* group = qobject_cast<ArticleLinksGroupView*>(row))
                all += group->cards();
        }
        return all;
    };
    ASSERT_EQ(cards().size(), 3);
    QTest::mouseClick(cards()[1], Qt::LeftButton);
    QTest::mouseClick(cards()[2], Qt::LeftButton);
    // Two cards were clicked but one address arrived: the scheme in capitals is not taken as a web
    // address, nor does it name an article.
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.test/page"))});
    EXPECT_EQ(viewer->selectedArticle()->identifier, QStringLiteral("links"));

    // Links inside a paragraph go the same way.
    auto* paragraph = renderer->rows()[1]->findChild<QLabel*>();
    ASSERT_NE(paragraph, nullptr);
    EXPECT_TRUE(paragraph->text().contains(QStringLiteral("<a href=\"https://example.test/inline\">")));
    // The signal is emitted directly, which avoids having to hit the link's place in the wrapped
    // text with the mouse.
    Q_EMIT paragraph->linkActivated(QStringLiteral("https://example.test/inline"));
    Q_EMIT paragraph->linkActivated(QStringLiteral("file:///etc/passwd"));
    // Each of these is neither an address beginning with lower-case http or https and its
    // separator nor the identifier of an article. "httpx" shows that a mere beginning of "http" is
    // not enough.
    for (const char* nothing : {"HTTPS://example.test/x", "file:///etc/passwd", "javascript:alert(1)", "httpx://x", "nope"})
        renderer->followLink(QString::fromLatin1(nothing));
    renderer->followLink(std::nullopt);
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.test/page")),
                                   QUrl(QStringLiteral("https://example.test/inline"))}));
    EXPECT_EQ(viewer->selectedArticle()->identifier, QStringLiteral("links"));

    // Clicked last because it replaces the page, and the checks above need the "links" article.
    QTest::mouseClick(cards()[0], Qt::LeftButton);
    EXPECT_EQ(viewer->selectedArticle()->identifier, QStringLiteral("basics"));
    EXPECT_TRUE(viewer->sidebar()->topLevelItem(2)->child(0)->isSelected());
}

// List lines are bullets inset 16 points a tab, without the tabs; empty
// lines are left out.
TEST_F(HelpBookTest, ListsPicturesAndCode)
{
    HelpBookViewer viewer(HelpBookAnchor(*m_book, QStringLiteral("intro")));
    viewer.resize(960, 900);
    viewer.show();
    QApplication::processEvents();
    const QList<QWidget*> lines = viewer.findChildren<QWidget*>(QStringLiteral("helpListLine"));
    ASSERT_EQ(lines.size(), 3);
    QList<int> insets;
    QStringList words;
    for (QWidget* line : lines) {
        // The inset sits in the layout's left margin: no tab gives 0, one tab 16, two tabs 32.
        insets.append(line->layout()->contentsMargins().left());
        // The last label of a line is the one with its words, so the bullet does not take part in
        // the comparison.
        words.append(line->findChildren<QLabel*>().last()->text());
    }
    EXPECT_EQ(insets, (QList<int>{0, 16, 32}));
    for (const QString& word : words)
        EXPECT_FALSE(word.contains(QLatin1Char('\t')));
    // The text is HTML, so ">c<" means that the letter fills its element with nothing before or
    // after it.
    EXPECT_TRUE(words[2].contains(QStringLiteral(">c<")));

    // One picture is drawn: the one in the folder. The one beside it, the
    // link to one outside and the missing one draw nothing.
    EXPECT_EQ(viewer.findChildren<QWidget*>(QStringLiteral("helpPicture")).size(), 1);
    EXPECT_TRUE(ArticleItemView::picture(*m_book, QStringLiteral("picture.png")));
    // Asks the lookup itself, so a refusal shows up here by name and not merely as a picture that
    // is not drawn. The names cover a way up out of the folder, the link leading outside, a
    // missing file, a leading dot and an absolute path.
    for (const char* refused : {"../secret.png", "outside.png", "missing.png", ".hidden.png", "/etc/hostname"})
        EXPECT_FALSE(ArticleItemView::picture(*m_book, QString::fromLatin1(refused))) << refused;

    // The third entry is "Pictures". Going there brings the red picture into view; otherwise the
    // pixel count below could fail only because the page was not scrolled.
    viewer.renderer()->goToMenu()->actions().at(2)->trigger();
    const QImage shot = HV::Testing::saveScreenshot(&viewer, QStringLiteral("HelpBookViewer-pictures"));
    // The picture has 160 by 90, or 14400, pixels, so 1000 leaves room for one that is partly
    // hidden or scaled. The tolerance of 12 a channel allows for small colour shifts.
    EXPECT_GT(HV::Testing::countPixels(shot, {}, [](const QColor& color) { return HV::Testing::isNear(color, QColor(200, 40, 40), 12); }),
              1000);
    // Green and blue belong to the two pictures outside the folder, so a single such pixel would
    // mean that one was drawn.
    EXPECT_EQ(HV::Testing::countPixels(shot, {}, [](const QColor& color) {
                  return HV::Testing::isNear(color, QColor(40, 200, 40), 12) || HV::Testing::isNear(color, QColor(40, 40, 200), 12);
              }),
              0);
}

// Inline Markdown is styled; block markers and unclosed markers stay.
TEST(HelpBookMarkdown, InlineOnly)
{
    // The second member is a fragment and not the whole result, since the HTML may carry markup
    // around the text.
    struct Case
    {
        const char* text;
        const char* contains;
    };
    // Some cases show what has to stay as typed: bold markers inside code, underscores within a
    // word, markers without a partner and doubled spaces. Raw tags come out escaped, so text from
    // an article cannot add markup of its own.
    const QList<Case> cases{
        {"**strong**", "<b>strong</b>"},
        {"*em* and _em_", "<i>em</i> and <i>em</i>"},
        {"a `b **c**` d", ">b **c**</code>"},
        {"~~gone~~", "<s>gone</s>"},
        {"[page](https://example.test)", "<a href=\"https://example.test\">page</a>"},
        {"# Not a heading", "# Not a heading"},
        {"> not a quote\n1. not a list", "&gt; not a quote\n1. not a list"},
        {"*unclosed and **half", "*unclosed and **half"},
        {"snake_case_name", "snake_case_name"},
        {"\\*literal\\*", "*literal*"},
        {"<b>raw</b>", "&lt;b&gt;raw&lt;/b&gt;"},
        {"  two  spaces", "  two  spaces"},
    };
    for (const Case& testCase : cases) {
        const QString html = ArticleItemView::markdownText(QString::fromUtf8(testCase.text));
        EXPECT_TRUE(html.contains(QString::fromUtf8(testCase.contains))) << testCase.text << " gave " << html.toStdString();
    }
    // A fragment check cannot show that something is absent, so this asks separately that no
    // heading tag appears.
    EXPECT_FALSE(ArticleItemView::markdownText(QStringLiteral("# Title")).contains(QStringLiteral("<h")));
}

// The initial article: the anchor's, by exact identifier, else the first of
// the first group.
TEST_F(HelpBookTest, InitialArticle)
{
    // "BASICS" differs from an existing identifier only in case and still falls back to "intro",
    // just as an unknown name and no name do.
    const QList<std::pair<std::optional<QString>, QString>> cases{
        {std::nullopt, QStringLiteral("intro")},
        {QStringLiteral("basics"), QStringLiteral("basics")},
        {QStringLiteral("BASICS"), QStringLiteral("intro")},
        {QStringLiteral("nothing"), QStringLiteral("intro")},
    };
    for (const auto& [anchor, expected] : cases) {
        const std::optional<HelpBookArticle> initial = HelpBookViewer::initialArticle(*m_book, anchor);
        ASSERT_TRUE(initial);
        EXPECT_EQ(initial->identifier, expected) << anchor.value_or(QStringLiteral("absent")).toStdString();
    }
    // A book without articles shows its placeholder.
    const HelpBook empty(m_book->baseURL(), {}, HelpBookConfiguration());
    EXPECT_FALSE(HelpBookViewer::initialArticle(empty, std::nullopt));
    HelpBookViewer viewer(HelpBookAnchor(empty, std::nullopt));
    // Without an article there is no page to draw, so callers have to expect a null renderer.
    EXPECT_EQ(viewer.renderer(), nullptr);
    EXPECT_NE(viewer.findChild<QLabel*>(QStringLiteral("helpBookPlaceholder")), nullptr);

    // The anchor's record keeps both members.
    const HelpBookAnchor anchor(*m_book, QStringLiteral("links"));
    EXPECT_EQ(HelpBookAnchor::fromJson(anchor.toJson()), anchor);
    // An absent article leaves its key out of the record, which keeps "no article" apart from an
    // empty identifier.
    EXPECT_FALSE(HelpBookAnchor(*m_book, std::nullopt).toJson().contains(QStringLiteral("articleIdentifier")));
    // Equal anchors must have equal hashes, or a hash lookup by anchor would miss an entry that is
    // there.
    EXPECT_EQ(qHash(anchor), qHash(HelpBookAnchor(*m_book, QStringLiteral("links"))));
}

// Equal anchors are one window, another article a second; without an
// anchor the configured book shows, or the message.
TEST_F(HelpBookTest, WindowsByAnchor)
{
    ScopedHelpWindows declared;
    QWidget* first = HelpBookWindow::open(HelpBookAnchor(*m_book, QStringLiteral("links")));
    ASSERT_NE(first, nullptr);
    // A second request with an equal anchor gives back the window that is already open. The two
    // anchors are separate objects, so they are matched by value and not by address.
    EXPECT_EQ(HelpBookWindow::open(HelpBookAnchor(*m_book, QStringLiteral("links"))), first);
    QWidget* second = HelpBookWindow::open(HelpBookAnchor(*m_book, QStringLiteral("basics")));
    EXPECT_NE(second, first);
    EXPECT_EQ(WindowRegistry::shared().groupWindows(HelpBookWindow::windowGroupID).size(), 2);
    EXPECT_EQ(qobject_cast<HelpBookWindow*>(second)->viewer()->selectedArticle()->identifier, QStringLiteral("basics"));
    HV::Testing::saveScreenshot(first, QStringLiteral("HelpBookWindow-links"));

    // The configuration hands out a pointer to the book, and m_book dies with the fixture, so the
    // previous pointer has to be set again before the test ends.
    const HelpBook* previous = SupportConfiguration::helpBook();
    SupportConfiguration::setHelpBook(nullptr);
    {
        // The block ends this window before another book is configured, so the next window starts
        // from the new setting alone.
        HelpBookWindow window(std::nullopt);
        EXPECT_EQ(window.viewer(), nullptr);
        auto* message = window.findChild<QLabel*>(QStringLiteral("helpBookMissing"));
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->text(), QStringLiteral("No Help Book bundled or configured."));
        HV::Testing::saveScreenshot(&window, QStringLiteral("HelpBookWindow-no-book"));
    }
    SupportConfiguration::setHelpBook(m_book.get());
    {
        HelpBookWindow window(std::nullopt);
        ASSERT_NE(window.viewer(), nullptr);
        // With no anchor the window takes the configured book, and the viewer then picks its first
        // article.
        EXPECT_EQ(window.viewer()->selectedArticle()->identifier, QStringLiteral("intro"));
    }
    SupportConfiguration::setHelpBook(previous);
}

// The help windows open when a run ends come back at the next start, each
// at its anchor; a window the user closed does not, nor one of a book that
// is not the configured one.
TEST_F(HelpBookTest, OpenWindowsComeBackAtTheNextStart)
{
    ScopedHelpWindows declared;
    const HelpBook* previous = SupportConfiguration::helpBook();
    // Restoring compares records with the configured book, so the test book has to be configured
    // while the windows come back.
    SupportConfiguration::setHelpBook(m_book.get());
    QWidget* links = HelpBookWindow::open(HelpBookAnchor(*m_book, QStringLiteral("links")));
    QWidget* first = HelpBookWindow::open(HelpBookAnchor(*m_book, std::nullopt));
    QWidget* closed = HelpBookWindow::open(HelpBookAnchor(*m_book, QStringLiteral("basics")));
    ASSERT_TRUE(links && first && closed);
    // Each opened window has left a record at once, so the list does not depend on an orderly end
    // of the program.
    EXPECT_EQ(SettingsManager::shared().storedObject(HelpBookWindow::openWindowsKey).toList().size(), 3);
    closed->close();
    QApplication::processEvents();
    EXPECT_EQ(SettingsManager::shared().storedObject(HelpBookWindow::openWindowsKey).toList().size(), 2);

    // The end of a run takes the windows down without closing them; a
    // record of another folder and one that is no record stay behind.
    QVariantList stored = SettingsManager::shared().storedObject(HelpBookWindow::openWindowsKey).toList();
    stored.append(QVariantMap{{QStringLiteral("baseURL"), QUrl::fromLocalFile(m_root.filePath(QStringLiteral("other"))).toString()}});
    stored.append(QStringLiteral("not a record"));
    // Deleted without close(), which stands for the end of a run: the user did not close these
    // windows.
    delete links;
    delete first;
    // Written after the deletions, so the list that restoreWindows() reads is exactly the prepared
    // one, whatever the deletions did to it.
    SettingsManager::shared().storeObject(stored, HelpBookWindow::openWindowsKey);
    // With no window left in the group, those counted below can only come from restoreWindows().
    ASSERT_TRUE(WindowRegistry::shared().groupWindows(HelpBookWindow::windowGroupID).isEmpty());

    HelpBookWindow::restoreWindows();
    const QList<QWidget*> restored = WindowRegistry::shared().groupWindows(HelpBookWindow::windowGroupID);
    // Four records were stored and two return: the one with another folder and the plain string
    // are passed over without stopping the rest.
    ASSERT_EQ(restored.size(), 2);
    QStringList articles;
    for (QWidget* window : restored) {
        auto* help = qobject_cast<HelpBookWindow*>(window);
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->anchor()->helpBook, *m_book);
        articles << help->viewer()->selectedArticle()->identifier;
    }
    // They come back in the order in which they were opened. The window without an article in its
    // anchor shows "intro" again, the book's first.
    EXPECT_EQ(articles, (QStringList{QStringLiteral("links"), QStringLiteral("intro")}));
    SupportConfiguration::setHelpBook(previous);
}

// The "?" button: the text form shows a 300-point popover, the action form
// runs its action, the anchor form opens its article; the book button too.
TEST_F(HelpBookTest, HelpButtons)
{
    ScopedHelpWindows declared;
    QWidget window;
    auto* text = HelpButton::withHelpText(QStringLiteral("Short help that wraps once it grows longer than the popover's "
                                                         "width of three hundred points, as this one does."),
                                          &window);
    // Counts the runs, so that a click that fires twice would show as well.
    int ran = 0;
    auto* action = HelpButton::withAction([&ran] { ++ran; }, &window);
    auto* article = new HelpButton(QStringLiteral("basics"), *m_book, &window);
    auto* bookButton = new HelpBookButton(*m_book, std::nullopt, QStringLiteral("Open the Book"), {}, &window);
    window.show();
    EXPECT_EQ(text->size(), QSize(20, 20));
    EXPECT_EQ(text->accessibleName(), QStringLiteral("Help"));

    QTest::mouseClick(text, Qt::LeftButton);
    ASSERT_NE(text->popover(), nullptr);
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return text->popover()->isVisible(); }));
    auto* label = text->popover()->findChild<QLabel*>(QStringLiteral("helpText"));
    EXPECT_EQ(label->width(), 300);
    // Taller than one line of its font, so the text did wrap at the width of 300.
    EXPECT_GT(label->height(), label->fontMetrics().height());
    HV::Testing::saveScreenshot(text->popover(), QStringLiteral("HelpButton-popover"));
    text->popover()->close();

    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_EQ(ran, 1);
    // Only the form with a text makes a popover; here the click goes to the action and opens no
    // window either.
    EXPECT_EQ(action->popover(), nullptr);
    EXPECT_TRUE(WindowRegistry::shared().groupWindows(HelpBookWindow::windowGroupID).isEmpty());

    QTest::mouseClick(article, Qt::LeftButton);
    QTest::mouseClick(article, Qt::LeftButton);
    // Three clicks give two windows: the second click on the "basics" button finds its window
    // already open, while the book button's anchor names no article and is therefore a different
    // one.
    QTest::mouseClick(bookButton, Qt::LeftButton);
    const QList<QWidget*> windows = WindowRegistry::shared().groupWindows(HelpBookWindow::windowGroupID);
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(qobject_cast<HelpBookWindow*>(windows[0])->viewer()->selectedArticle()->identifier, QStringLiteral("basics"));
    EXPECT_EQ(qobject_cast<HelpBookWindow*>(windows[1])->viewer()->selectedArticle()->identifier, QStringLiteral("intro"));
    const QImage shot = HV::Testing::saveScreenshot(article, QStringLiteral("HelpButton"));
    EXPECT_TRUE(HV::Testing::hasInk(shot));
}
