/*
 * A click opens a file panel without blocking, and the chosen paths go to the file processor as
 * local URLs, together with the button's group if the queue still holds it.
 */
#include "Talvo_4/Shell/OpenFilesButton.h"

#include "Talvo_4/FileIntake/FileProcessor.h"

#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"

#include "HVCoreUI/Symbols/SymbolImage.h"

#include <QFileDialog>

OpenFilesButton::OpenFilesButton(ConversionGroup* group, QWidget* parent) : QToolButton(parent), m_group(group)
{
    setAutoRaise(true);
    setIconSize(QSize(16, 16));
    setIcon(HV::symbolIcon(QStringLiteral("plus"), palette().color(QPalette::ButtonText)));
    connect(this, &QToolButton::clicked, this, &OpenFilesButton::showOpenPanel);
}

void OpenFilesButton::showOpenPanel()
{
    // The panel deletes itself on closing, which clears this guarded pointer; until then a further
    // click does nothing.
    if (m_panel)
        return;
    auto* panel = new QFileDialog(window());
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setFileMode(QFileDialog::ExistingFiles);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    connect(panel, &QFileDialog::filesSelected, this, [this](const QStringList& paths) {
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        if (urls.isEmpty())
            return;
        std::shared_ptr<ConversionGroup> target;
        // The processor is given a shared pointer while the button holds only a guarded one, so
        // the group is looked up in the queue by address. A deleted or removed group leaves target
        // null.
        if (m_group) {
            for (const std::shared_ptr<ConversionGroup>& group : ConversionQueue::shared().groups()) {
                if (group.get() == m_group.data())
                    target = group;
            }
        }
        FileProcessor::shared().processURLs(urls, target);
    });
    m_panel = panel;
    panel->open();
}
