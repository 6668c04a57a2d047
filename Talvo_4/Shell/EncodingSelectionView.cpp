/*
 * Builds the sheet once and then keeps it in step with two inputs: the picker and the full-content
 * check box both lead to update(), which decodes the request's data again and refills the preview.
 * The buttons and reject() all end in answer(), which hands the result to the shared processor and
 * then closes the dialog. The flag m_answered is what ties these ways out to the destructor, so
 * that a request gets one answer whichever comes first.
 */
#include "Talvo_4/Shell/EncodingSelectionView.h"

#include "TalvoKit/Recognition/EncodingManager.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCoreUI/Controls/Buttons.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Text/StringExtensions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString text(const char* key, const QVariantList& arguments = {})
{
    return Localized(QString::fromUtf8(key), arguments, HVBundle::main());
}

// The font is copied, changed and set again, because a widget hands out its font read-only. Word
// wrap lets a long file name take more lines inside the fixed width.
QLabel* sectionHeader(const QString& title, QWidget* parent)
{
    auto* label = new QLabel(title, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

} // namespace

EncodingSelectionView::EncodingSelectionView(Request request, QWidget* parent)
    : QDialog(parent), m_request(std::move(request))
{
    setObjectName(QStringLiteral("EncodingSelectionView"));
    setWindowModality(Qt::WindowModal);
    // Closed only by its buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedWidth(800);
    // This refers to the member and not to the constructor's parameter, which has been moved from
    // by now.
    const EncodingManager::SelectionRequest& payload = m_request.payload();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    const QString fileName = QFileInfo(payload.url.toLocalFile()).fileName();
    m_header = sectionHeader(text("Select encoding for '%@'", {fileName}), this);
    layout->addWidget(m_header);
    auto* pickerRow = new QHBoxLayout();
    pickerRow->addWidget(new QLabel(text("Encoding"), this));
    m_picker = new QComboBox(this);
    // Items are added in the order of availableEncodings and must stay so: selectedEncoding() uses
    // the picker's row as an index into that list.
    for (const EncodingManager::SelectionRequest::AvailableEncoding& entry : payload.availableEncodings)
        m_picker->addItem(entry.localizedName, QVariant::fromValue(entry.encoding.rawValue));
    // The sheet opens on the encoding the kit proposes (the list is sorted
    // by name, so its first entry is no guess at all).
    const auto proposed = std::find_if(payload.availableEncodings.cbegin(), payload.availableEncodings.cend(),
                                       [&](const auto& entry) { return entry.encoding == payload.defaultEncoding; });
    // A proposed encoding in third place gives 3 - 1 = row 2; one that is not in the list gives
    // row 0. With an empty list there is no row to choose, the index stays -1 and
    // selectedEncoding() falls back to the request's default.
    m_picker->setCurrentIndex(proposed != payload.availableEncodings.cend()
                                  ? int(proposed - payload.availableEncodings.cbegin())
                                  : 0);
    pickerRow->addWidget(m_picker, 1);
    layout->addLayout(pickerRow);
    // The encoding named here comes from the settings, whereas the row chosen above comes from the
    // request, so the two can differ.
    const StringEncoding standard{TalvoKitSettings::kit().defaultSubtitlesEncoding()};
    m_footer = new QLabel(text("The file cannot be opened using the default encoding (%@). Default encoding can be "
                               "changed in Settings.",
                               {EncodingManager::localizedName(standard)}),
                          this);
    m_footer->setWordWrap(true);
    m_footer->setForegroundRole(QPalette::PlaceholderText);
    // The sheet's height comes from its content: the wrapped lines count.
    const int textWidth = 800 - layout->contentsMargins().left() - layout->contentsMargins().right();
    // The margins of 20 on each side leave 800 - 40 = 760 pixels for the text, and both labels
    // reserve the height their wrapped text needs at that width.
    m_footer->setMinimumHeight(m_footer->heightForWidth(textWidth));
    m_header->setMinimumHeight(m_header->heightForWidth(textWidth));
    layout->addWidget(m_footer);
    layout->addSpacing(12);

    m_disclosure = new QToolButton(this);
    m_disclosure->setText(text("Preview"));
    m_disclosure->setCheckable(true);
    m_disclosure->setChecked(true);
    m_disclosure->setAutoRaise(true);
    m_disclosure->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_disclosure->setArrowType(Qt::DownArrow);
    QFont bold = m_disclosure->font();
    bold.setBold(true);
    m_disclosure->setFont(bold);
    layout->addWidget(m_disclosure);
    m_preview = new QPlainTextEdit(this);
    m_preview->setReadOnly(true);
    m_preview->setFixedHeight(400);
    m_preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(m_preview);
    // Closing the preview only hides it: update() goes on filling it, so it is current when opened
    // again. adjustSize() lets the dialog take up or give back the space.
    connect(m_disclosure, &QToolButton::toggled, this, [this](bool open) {
        m_disclosure->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        m_preview->setVisible(open);
        adjustSize();
    });

    auto* buttons = new QHBoxLayout();
    m_fullContent = new QCheckBox(text("Show full file content"), this);
    buttons->addWidget(m_fullContent);
    buttons->addStretch(1);
    buttons->addWidget(new CancelButton([this] { answer(std::nullopt, QDialog::Rejected); }, this));
    buttons->addWidget(new DoneButton([this] { answer(selectedEncoding(), QDialog::Accepted); }, this));
    layout->addLayout(buttons);

    // Connected only now, after the first row was chosen and the preview and check box were made,
    // as update() reads both. The update() meant here is this class's own, which hides
    // QWidget::update() and decodes instead of asking for a repaint.
    connect(m_picker, &QComboBox::currentIndexChanged, this, &EncodingSelectionView::update);
    connect(m_fullContent, &QCheckBox::toggled, this, &EncodingSelectionView::update);
    update();
}

// Covers a sheet destroyed without an answer, for example along with its parent; whoever waits for
// the request would otherwise get none from here.
EncodingSelectionView::~EncodingSelectionView()
{
    if (!m_answered)
        SubtitlesEncodingResponseProcessor::shared().continueWith(m_request.id(), std::nullopt);
}

QString EncodingSelectionView::previewText(const QByteArray& data, StringEncoding encoding, bool fullContent)
{
    // The data is decoded whole even for the short preview, so bytes that do not fit the encoding
    // count wherever they stand in the file.
    const std::optional<QString> decoded = EncodingManager::decode(data, encoding);
    if (!decoded)
        return QStringLiteral("⚠️");
    if (fullContent)
        return *decoded;
    // A text of 30 lines is shown entire, one of 200 is cut to its first 50.
    return HV::String::lines(*decoded).mid(0, previewLineLimit).join(QLatin1Char('\n'));
}

StringEncoding EncodingSelectionView::selectedEncoding() const
{
    const auto& available = m_request.payload().availableEncodings;
    // The index is -1 while the picker has no rows, hence the check of both ends.
    const int index = m_picker->currentIndex();
    if (index >= 0 && index < available.size())
        return available.at(index).encoding;
    return m_request.payload().defaultEncoding;
}

void EncodingSelectionView::update()
{
    m_parsedString = previewText(m_request.payload().data, selectedEncoding(), m_fullContent->isChecked());
    m_preview->setPlainText(m_parsedString);
}

// QDialog calls this for Escape, so the override sends that way out through answer() too, instead
// of leaving the request open until the sheet is destroyed.
void EncodingSelectionView::reject()
{
    answer(std::nullopt, QDialog::Rejected);
}

void EncodingSelectionView::answer(std::optional<StringEncoding> encoding, int result)
{
    if (!m_answered) {
        // Set before the processor is told, so that anything its continuation sets off here
        // already finds the request answered.
        m_answered = true;
        SubtitlesEncodingResponseProcessor::shared().continueWith(m_request.id(), encoding);
    }
    done(result);
}
