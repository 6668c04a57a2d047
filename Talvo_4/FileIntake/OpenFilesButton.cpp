/*
 * Lets the user choose files and folders in a panel and passes them to the file intake.
 * ImportPanel::accept() stores the selection in `chosen` and remembers the folder before it closes
 * the panel; the handler connected in presentOpenPanel() then reads `chosen`, so that order
 * matters. The remembered folder is a single static value that lasts as long as the process.
 */
#include "Talvo_4/FileIntake/OpenFilesButton.h"

#include "Talvo_4/FileIntake/FileProcessor.h"
#include "Talvo_4/Shared/PresentationState.h"

#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"

#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QFileDialog>
#include <QDir>
#include <QFileInfo>

namespace {

// The open panel of the application: files and folders at once. The panel's
// own accept would enter a chosen folder instead of taking it, so the
// selection is taken here as it stands.
class ImportPanel final : public QFileDialog
{
public:
    explicit ImportPanel(QWidget* parent) : QFileDialog(parent)
    {
        setObjectName(OpenFilesButton::panelIdentifier);
        setWindowTitle(Localized(QStringLiteral("Open..."), HVBundle::main()));
        setOption(QFileDialog::DontUseNativeDialog);
        setOption(QFileDialog::DontResolveSymlinks);
        setFileMode(QFileDialog::ExistingFiles);
        setAcceptMode(QFileDialog::AcceptOpen);
        setDirectory(OpenFilesButton::startFolder());
    }

    QList<QUrl> chosen;

    void accept() override
    {
        QList<QUrl> urls;
        for (const QString& path : selectedFiles()) {
            // One path that does not exist hands the whole selection to Qt's own handling;
            // `chosen` stays empty, and the accepted handler checks for that.
            if (!QFileInfo::exists(path))
                return QFileDialog::accept();
            urls.append(QUrl::fromLocalFile(path));
        }
        if (urls.isEmpty())
            return;
        chosen = urls;
        // This is the folder the panel shows, not the one chosen: taking /a/b while /a is listed
        // remembers /a.
        OpenFilesButton::rememberFolder(directory().absolutePath());
        QDialog::accept();
    }
};

QString& lastFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString OpenFilesButton::startFolder()
{
    const QString& last = lastFolder();
    // A remembered folder that has been deleted or unmounted since then falls back to the home
    // folder.
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath();
}

void OpenFilesButton::rememberFolder(const QString& folder)
{
    lastFolder() = folder;
}

OpenFilesButton::OpenFilesButton(ConversionGroup* group, QWidget* parent) : QToolButton(parent), m_group(group)
{
    setAutoRaise(true);
    setIconSize(QSize(16, 16));
    setIcon(HV::symbolIcon(QStringLiteral("plus"), palette().color(QPalette::ButtonText)));
    connect(this, &QToolButton::clicked, this, &OpenFilesButton::showOpenPanel);
}

void OpenFilesButton::showOpenPanel()
{
    // One panel at a time for each button; the pointer reads null again once the closed panel has
    // deleted itself.
    if (m_panel)
        return;
    m_panel = presentOpenPanel(window(), m_group);
}

QFileDialog* OpenFilesButton::presentOpenPanel(QWidget* window, ConversionGroup* group)
{
    auto* panel = new ImportPanel(window);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    // The group may be destroyed while the panel is open, so the handler holds it weakly.
    const QPointer<ConversionGroup> guarded(group);
    const bool forGroup = group != nullptr;
    QObject::connect(panel, &QDialog::accepted, panel, [panel, guarded, forGroup] {
        if (panel->chosen.isEmpty())
            return;
        PresentationPages::showQueueEverywhere();
        std::shared_ptr<ConversionGroup> target;
        if (forGroup && guarded) {
            // The intake wants a shared pointer, so the queue's own one is looked up by address.
            // If the group is no longer queued, `target` stays null.
            for (const std::shared_ptr<ConversionGroup>& queued : ConversionQueue::shared().groups()) {
                if (queued.get() == guarded.data())
                    target = queued;
            }
        }
        FileProcessor::shared().processURLs(panel->chosen, target);
    });
    panel->open();
    return panel;
}
