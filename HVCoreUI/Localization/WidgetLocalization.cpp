/*
 * Walks a widget tree and replaces each text in place with its translation. The public function
 * for widgets tests for specific kinds first and returns once one is handled; a widget of no
 * special kind falls through to the loop over its children, which calls the same function again.
 * Menus are entered from the actions and buttons that show them, and call back for their submenus.
 * Because the shown text is the lookup key, the tree must still carry its design-language texts
 * when the walk starts.
 */
#include "HVCoreUI/Localization/WidgetLocalization.h"

#include "HVCore/Localization/Localized.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace HV {

namespace {

QString translated(const QString& text, const HVBundle& bundle)
{
    return Localized(text, bundle);
}

void localizeActions(const QList<QAction*>& actions, const HVBundle& bundle)
{
    for (QAction* action : actions) {
        // A separator has no text of its own to look up.
        if (action->isSeparator())
            continue;
        action->setText(translated(action->text(), bundle));
        if (QMenu* submenu = action->menu())
            localize(submenu, bundle);
    }
}

void localizeButton(QAbstractButton* button, const HVBundle& bundle)
{
    // A tool button of an action shows the action's text.
    if (auto* toolButton = qobject_cast<QToolButton*>(button); toolButton && toolButton->defaultAction()) {
        // The text is changed on the action, and the button takes it over from there; setting it
        // on the button alone would leave the action's other places untranslated.
        localizeActions({toolButton->defaultAction()}, bundle);
        return;
    }
    QMenu* menu = nullptr;
    if (auto* pushButton = qobject_cast<QPushButton*>(button))
        menu = pushButton->menu();
    else if (auto* toolButton = qobject_cast<QToolButton*>(button))
        menu = toolButton->menu();
    // The menu is handled whatever the button's style, since its entries can be opened even when
    // the button itself shows no text.
    if (menu)
        localize(menu, bundle);
    auto* toolButton = qobject_cast<QToolButton*>(button);
    // An icon-only tool button without a menu keeps its text as it was.
    const bool iconOnly = toolButton && toolButton->toolButtonStyle() == Qt::ToolButtonIconOnly && !menu;
    if (!iconOnly)
        button->setText(translated(button->text(), bundle));
}

void localizeHeaders(QAbstractItemView* view, const HVBundle& bundle)
{
    QHeaderView* header = nullptr;
    if (auto* table = qobject_cast<QTableView*>(view))
        header = table->horizontalHeader();
    else if (auto* tree = qobject_cast<QTreeView*>(view))
        header = tree->header();
    // Titles live in the model, not in the header view, so without a model there is nothing to
    // translate.
    QAbstractItemModel* model = view->model();
    if (!header || !model)
        return;
    // Columns are counted under the view's root index, as a view may show only a branch of its
    // model.
    for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
        const QVariant title = model->headerData(column, Qt::Horizontal, Qt::DisplayRole);
        // Only string titles are looked up; numbers and unset titles are not turned into text.
        if (title.typeId() == QMetaType::QString)
            model->setHeaderData(column, Qt::Horizontal, translated(title.toString(), bundle), Qt::DisplayRole);
    }
}

void localizeTabBar(QTabBar* tabs, const HVBundle& bundle)
{
    for (int index = 0; index < tabs->count(); ++index) {
        // Tabs that show only an icon have an empty label and are skipped.
        if (!tabs->tabText(index).isEmpty())
            tabs->setTabText(index, translated(tabs->tabText(index), bundle));
    }
}

} // namespace

void localize(QMenu* menu, const HVBundle& bundle)
{
    menu->setTitle(translated(menu->title(), bundle));
    localizeActions(menu->actions(), bundle);
}

void localize(QWidget* widget, const HVBundle& bundle)
{
    // A menu is a widget too, but its texts belong to its title and actions, so it goes to the
    // menu overload instead of the child loop.
    if (auto* menu = qobject_cast<QMenu*>(widget)) {
        localize(menu, bundle);
        return;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        localizeButton(button, bundle);
        return;
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(translated(label->text(), bundle));
        return;
    }
    if (auto* lineEdit = qobject_cast<QLineEdit*>(widget)) {
        lineEdit->setText(translated(lineEdit->text(), bundle));
        if (!lineEdit->placeholderText().isEmpty())
            lineEdit->setPlaceholderText(translated(lineEdit->placeholderText(), bundle));
        return;
    }
    // Pages are reached by index, hidden ones included. Returning here also keeps the child loop
    // from finding the inner tab bar and looking up its labels a second time.
    if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
        for (int index = 0; index < tabs->count(); ++index) {
            tabs->setTabText(index, translated(tabs->tabText(index), bundle));
            if (QWidget* page = tabs->widget(index))
                localize(page, bundle);
        }
        return;
    }
    if (auto* tabBar = qobject_cast<QTabBar*>(widget)) {
        localizeTabBar(tabBar, bundle);
        return;
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
        localizeHeaders(view, bundle);
        return;
    }
    // Their inner line edits hold values the user chose or typed, which the child loop would
    // otherwise treat as texts to translate.
    if (qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget))
        return;
    // Dialogs and main windows get this far because no earlier kind matches them; an embedded
    // widget shows no title, so its own is left alone.
    if (widget->isWindow())
        widget->setWindowTitle(translated(widget->windowTitle(), bundle));
    if (auto* menuBar = qobject_cast<QMenuBar*>(widget)) {
        localizeActions(menuBar->actions(), bundle);
        return;
    }
    auto* toolBar = qobject_cast<QToolBar*>(widget);
    // A tool bar does not return here: widgets placed in it besides the action buttons are still
    // reached by the loop below.
    if (toolBar)
        localizeActions(toolBar->actions(), bundle);
    for (QObject* child : widget->children()) {
        auto* childWidget = qobject_cast<QWidget*>(child);
        if (!childWidget)
            continue;
        // Menus are reached through the actions that show them, the buttons
        // of a tool bar's actions through the actions.
        auto* toolButton = qobject_cast<QToolButton*>(childWidget);
        if (qobject_cast<QMenu*>(childWidget) || (toolBar && toolButton && toolButton->defaultAction()))
            continue;
        localize(childWidget, bundle);
    }
}

} // namespace HV
