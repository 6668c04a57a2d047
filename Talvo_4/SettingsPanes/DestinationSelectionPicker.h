#pragma once

#include <QIcon>
#include <QPointer>
#include <QUrl>
#include <QWidget>

class FixedImageLabel;
class QComboBox;
#include <QFileDialog>

// The menu that decides where converted files go: beside their source
// ("Same as source"), in a folder asked for at each conversion ("Always
// ask") or in one folder the user chose ("Choose Folder..."). It shows a
// state derived from the kit's "ZQSaveFilesToSourceFolder" and the fixed
// destination folder, and writes those two back when the user picks
// another entry; the chosen folder is listed (by its name, with the icon
// worked out when the picker was made) only while it is the selection. A
// chooser closed without a folder shows again what the settings say and
// writes nothing. The Destination pane and the introduction show it. Main
// thread.
class DestinationSelectionPicker final : public QWidget
{
    Q_OBJECT

public:
    struct DestinationType
    {
        enum class Kind { sameAsSource, alwaysAsk, custom, selecting };

        Kind kind = Kind::sameAsSource;
        QUrl url; // the folder of custom

        static DestinationType sameAsSource() { return {Kind::sameAsSource, {}}; }
        static DestinationType alwaysAsk() { return {Kind::alwaysAsk, {}}; }
        static DestinationType custom(QUrl folder) { return {Kind::custom, std::move(folder)}; }
        static DestinationType selecting() { return {Kind::selecting, {}}; }
        // From the kit's settings: beside the source while that is on (a
        // stored folder notwithstanding), else the stored folder, else ask.
        static DestinationType fromSettings();

        friend bool operator==(const DestinationType&, const DestinationType&) = default;
    };

    explicit DestinationSelectionPicker(QWidget* parent = nullptr);

    const DestinationType& destination() const { return m_destination; }
    // The pop-up itself and its label.
    QComboBox* popup() const { return m_popup; }
    FixedImageLabel* label() const { return m_label; }
    // The folder chooser while it is open.
    QFileDialog* folderChooser() const { return m_chooser; }
    const QIcon& destinationIcon() const { return m_destinationIcon; }

private:
    // Shows the destination and, unless quietly, applies it to the settings.
    void setDestination(DestinationType destination, bool applying);
    void rebuild();
    void choose(int index);
    void showFolderChooser();
    void folderChooserFinished(QFileDialog* chooser, int result);

    DestinationType m_destination;
    QIcon m_destinationIcon;
    FixedImageLabel* m_label = nullptr;
    QComboBox* m_popup = nullptr;
    QList<std::optional<DestinationType>> m_entries; // one per row; none for dividers
    QPointer<QFileDialog> m_chooser;
};
