/*
 * Builds one window holding many kinds of widget, localizes it in a single call with a bundle
 * written to a temporary folder, and then checks text by text what was translated and what was
 * left alone. Most of the texts that must stay have an entry in the table, so they prove that the
 * walk skips them and not merely that a word was missing. The bundle's folder lives as long as the
 * fixture, which therefore outlasts each pass over the widgets.
 */
#include "HVCoreUI/Localization/WidgetLocalization.h"

#include "HVCore/Localization/HVBundle.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A bundle of the test's own whose table turns each text into its German
// word.
class FixtureBundle final
{
public:
    // Lays the folder out as a bundle with one language. The file closes when the local QFile goes
    // out of scope, so the table is complete on disk before a bundle is opened on it.
    FixtureBundle()
    {
        QDir(m_folder.path()).mkpath(QStringLiteral("en.lproj"));
        QFile table(m_folder.filePath(QStringLiteral("en.lproj/Localizable.json")));
        table.open(QIODevice::WriteOnly);
        // None of the translations is itself a key, which is what lets a second pass find nothing
        // to change. "Name" becomes "Name_de" so that a translated header differs from an
        // untouched cell with the same source text.
        table.write(R"({"Window": "Fenster", "Convert": "Umwandeln", "File": "Datei", "Export": "Exportieren",
            "Formats": "Formate", "Audio": "Ton", "Video": "Bild", "Trash": "Papierkorb", "Name": "Name_de",
            "Size": "Größe", "Search": "Suchen", "Title": "Titel", "General": "Allgemein", "Advanced": "Erweitert",
            "Page label": "Seitenbeschriftung", "Sort": "Sortieren", "By Name": "Nach Name", "Remember": "Merken",
            "Box": "Kasten", "Inside box": "Im Kasten", "Tip": "Hinweis", "Left": "Links", "Right": "Rechts",
            "Open": "Öffnen", "Popup": "Aufklapp", "Nested": "Verschachtelt", "Deep": "Tief", "Deeper": "Tiefer",
            "Deepest": "Am tiefsten", "Edit": "Bearbeiten"})");
    }
    // Refers to the folder by its path, and the QTemporaryDir removes that folder when the fixture
    // goes.
    HVBundle bundle() const { return HVBundle::at(m_folder.path()); }

private:
    QTemporaryDir m_folder;
};

} // namespace

TEST(WidgetLocalization, TextsOfAWholeTree)
{
    const FixtureBundle fixture;
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Window"));
    QToolBar* toolBar = window.addToolBar(QStringLiteral("Tools"));
    QAction* convert = toolBar->addAction(QStringLiteral("Convert"));
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("File"));
    QMenu* exportMenu = file->addMenu(QStringLiteral("Export"));
    QMenu* formats = exportMenu->addMenu(QStringLiteral("Formats"));
    // The fourth menu in the chain File, Export, Formats, Deep: its title and its action are
    // reached only if the walk descends through each submenu.
    QMenu* deep = formats->addMenu(QStringLiteral("Deep"));
    QAction* audio = formats->addAction(QStringLiteral("Audio"));
    QAction* deepest = deep->addAction(QStringLiteral("Deepest"));
    file->addSeparator();
    // "Quit" has no entry in the table, so the lookup has to fall back to the text itself.
    QAction* untranslated = file->addAction(QStringLiteral("Quit"));

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* iconOnly = new QToolButton;
    iconOnly->setText(QStringLiteral("Trash"));
    iconOnly->setIcon(QIcon::fromTheme(QStringLiteral("user-trash")));
    // Both tool buttons are icon-only in style, but this one is given an icon and the other a
    // menu. Here the text and the tooltip must stay although the table knows both; the other
    // button's text is translated.
    iconOnly->setToolButtonStyle(Qt::ToolButtonIconOnly);
    iconOnly->setToolTip(QStringLiteral("Tip"));
    auto* popup = new QToolButton;
    popup->setText(QStringLiteral("Popup"));
    popup->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // setMenu() does not take ownership, so the menu gets the button as its parent and is
    // destroyed with it.
    auto* popupMenu = new QMenu(QStringLiteral("Nested"), popup);
    popupMenu->addAction(QStringLiteral("Open"));
    popup->setMenu(popupMenu);
    auto* sort = new QPushButton(QStringLiteral("Sort"));
    auto* sortMenu = new QMenu(sort);
    sortMenu->addAction(QStringLiteral("By Name"));
    sort->setMenu(sortMenu);
    auto* remember = new QCheckBox(QStringLiteral("Remember"));
    auto* search = new QLineEdit(QStringLiteral("Title"));
    search->setPlaceholderText(QStringLiteral("Search"));
    // Has no placeholder, and localizing its text must not give it one.
    auto* plainEdit = new QLineEdit(QStringLiteral("Video"));
    auto* table = new QTableWidget(1, 2);
    table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size")});
    // The same word as the first header: the header is interface text and gets translated, the
    // cell is data and stays "Name".
    table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Name")));
    auto* tabs = new QTabWidget;
    auto* page = new QLabel(QStringLiteral("Page label"));
    // Two things to translate per page: the tab's title, and the texts inside the page widget.
    tabs->addTab(page, QStringLiteral("General"));
    tabs->addTab(new QWidget, QStringLiteral("Advanced"));
    auto* segments = new QTabBar;
    segments->addTab(QStringLiteral("Left"));
    // A tab without text between two with text: it must stay blank and must not stop the walk
    // before "Right".
    segments->addTab(QString());
    segments->addTab(QStringLiteral("Right"));
    // The title stays "Box" although the table has "Kasten" for it, while the label inside the box
    // is translated. A group box is thus passed through, not skipped with its children.
    auto* box = new QGroupBox(QStringLiteral("Box"));
    auto* boxLayout = new QVBoxLayout(box);
    auto* insideBox = new QLabel(QStringLiteral("Inside box"));
    boxLayout->addWidget(insideBox);
    auto* label = new QLabel(QStringLiteral("Deeper"));
    // A label inside a button is never reached: buttons keep to themselves.
    auto* hidden = new QLabel(QStringLiteral("Edit"), sort);
    auto* spin = new QSpinBox;
    // "Audio" is in the table and is translated as a menu action above, yet a spin box keeps its
    // special value text.
    spin->setSpecialValueText(QStringLiteral("Audio"));
    // The type is spelled out because the pointers are of different classes, from which the loop
    // could not deduce a common one.
    for (QWidget* widget : std::initializer_list<QWidget*>{iconOnly, popup, sort, remember, search, plainEdit, table, tabs, segments,
                                                           box, label, spin})
        layout->addWidget(widget);
    // Makes the content a descendant of the window, so that one call on the window reaches it, and
    // hands over its ownership too.
    window.setCentralWidget(content);

    HV::localize(&window, fixture.bundle());

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Fenster"));
    EXPECT_EQ(convert->text(), QStringLiteral("Umwandeln"));
    EXPECT_EQ(file->title(), QStringLiteral("Datei"));
    EXPECT_EQ(exportMenu->title(), QStringLiteral("Exportieren"));
    EXPECT_EQ(formats->title(), QStringLiteral("Formate"));
    EXPECT_EQ(audio->text(), QStringLiteral("Ton"));
    EXPECT_EQ(deep->title(), QStringLiteral("Tief"));
    EXPECT_EQ(deepest->text(), QStringLiteral("Am tiefsten"));
    EXPECT_EQ(untranslated->text(), QStringLiteral("Quit"));
    EXPECT_EQ(iconOnly->text(), QStringLiteral("Trash"));
    EXPECT_EQ(iconOnly->toolTip(), QStringLiteral("Tip"));
    EXPECT_EQ(popup->text(), QStringLiteral("Aufklapp"));
    EXPECT_EQ(popupMenu->title(), QStringLiteral("Verschachtelt"));
    EXPECT_EQ(popupMenu->actions().constFirst()->text(), QStringLiteral("Öffnen"));
    EXPECT_EQ(sort->text(), QStringLiteral("Sortieren"));
    EXPECT_EQ(sortMenu->actions().constFirst()->text(), QStringLiteral("Nach Name"));
    EXPECT_EQ(remember->text(), QStringLiteral("Merken"));
    EXPECT_EQ(search->text(), QStringLiteral("Titel"));
    EXPECT_EQ(search->placeholderText(), QStringLiteral("Suchen"));
    EXPECT_EQ(plainEdit->text(), QStringLiteral("Bild"));
    EXPECT_TRUE(plainEdit->placeholderText().isEmpty());
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("Name_de"));
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("Größe"));
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("Name"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Allgemein"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Erweitert"));
    EXPECT_EQ(page->text(), QStringLiteral("Seitenbeschriftung"));
    EXPECT_EQ(segments->tabText(0), QStringLiteral("Links"));
    EXPECT_EQ(segments->tabText(1), QString());
    EXPECT_EQ(segments->tabText(2), QStringLiteral("Rechts"));
    EXPECT_EQ(box->title(), QStringLiteral("Box"));
    EXPECT_EQ(insideBox->text(), QStringLiteral("Im Kasten"));
    EXPECT_EQ(label->text(), QStringLiteral("Tiefer"));
    EXPECT_EQ(hidden->text(), QStringLiteral("Edit"));
    EXPECT_EQ(spin->specialValueText(), QStringLiteral("Audio"));

    // A second pass leaves the translations as they are.
    HV::localize(&window, fixture.bundle());
    EXPECT_EQ(deepest->text(), QStringLiteral("Am tiefsten"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Fenster"));

    // A menu alone.
    QMenu alone(QStringLiteral("Edit"));
    // With a menu as the root there is no window or menu bar to start from: its own title and its
    // actions must both be translated.
    alone.addAction(QStringLiteral("Video"));
    HV::localize(&alone, fixture.bundle());
    EXPECT_EQ(alone.title(), QStringLiteral("Bearbeiten"));
    EXPECT_EQ(alone.actions().constFirst()->text(), QStringLiteral("Bild"));
}
