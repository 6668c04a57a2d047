/*
 * Nests a content widget in a scroll area inside the page, without margins, frame or filled
 * background at any level.
 */
#include "Talvo_4/FileTools/ScrollingPage.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

QVBoxLayout* scrollingPageLayout(QWidget* page)
{
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("PageScrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the viewport's size; otherwise it would stay at its own size.
    scroll->setWidgetResizable(true);
    // The page's controls are the Tab stops, not the area around them.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The page's own background shows through.
    scroll->setBackgroundRole(QPalette::NoRole);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("PageContent"));
    content->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The content already has its layout here, as QScrollArea requires, and the scroll area owns
    // it from now on.
    scroll->setWidget(content);
    outer->addWidget(scroll);
    return layout;
}
