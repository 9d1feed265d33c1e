/*
 * Builds the send dialog and keeps its fields within their limits until Send is pressed. Every
 * change of the to field enables or disables Send through SendAllowed. Every change of the text
 * field lets LimitText cut it back to kTextLimit. accept repeats the address check, turns commas
 * into semicolons and refuses the first recipient the mail system cannot take. Only then does it
 * copy the three fields into the strings that Subject, To and Text return, so those stay empty
 * unless Send succeeded.
 */
#include "mail/ui/SendDlg.h"

#include "app/LumoDesklyApp.h"
#include "app/Translator.h"
#include "mail/MailTexts.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "platform/TextCodec.h"
#include "platform/ui/PlainText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

namespace mail {
namespace {

constexpr int kIconId = 128;
constexpr int kIconSize = 48;

// Runs the English text through app::Tr and converts the result to a QString for the widgets.
QString Translated(const char* english) { return platform::ToQString(app::Tr(english)); }

}  // namespace

CSendDlg::CSendDlg(QWidget* parent, const std::string& subject)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    RegisterMailPairs();
    setWindowTitle("Send me to a friend...");
    setFont(app::ApplicationFont());

    auto* icon = new QLabel(this);
    platform::ResourceBytes bytes;
    // Without the icon resource the label stays empty and no window icon is set here; the scaled
    // copy is only for the label, while the window icon gets the pixmap at full size.
    if (platform::FindResource(platform::ResourceType::ICON, kIconId, bytes)) {
        QPixmap pm;
        pm.loadFromData(bytes.data, static_cast<uint>(bytes.size));
        icon->setPixmap(pm.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        setWindowIcon(QIcon(pm));
    }
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* toLabel = new QLabel("To:", this);
    toEdit_ = new QLineEdit(this);
    toEdit_->setMaxLength(kToLimit);
    hint_ = new QLabel(this);
    hint_->setWordWrap(true);
    hint_->setForegroundRole(QPalette::PlaceholderText);
    auto* subjectLabel = new QLabel("Subject:", this);
    subjectEdit_ = new QLineEdit(this);
    subjectEdit_->setMaxLength(kSubjectLimit);
    // The subject passed in is cut to kSubjectLimit characters, the same limit the field keeps for
    // typing.
    subjectEdit_->setText(platform::ToQString(subject).left(kSubjectLimit));
    auto* textLabel = new QLabel("Text:", this);
    textEdit_ = new QPlainTextEdit(this);
    textEdit_->setTabChangesFocus(true);
    send_ = new QPushButton("&Send", this);
    cancel_ = new QPushButton("&Cancel", this);
    send_->setDefault(true);
    // The to field starts empty and no change has run SendAllowed yet, so Send stays off until the
    // first edit passes it.
    send_->setEnabled(false);

    toLabel->setBuddy(toEdit_);
    subjectLabel->setBuddy(subjectEdit_);
    textLabel->setBuddy(textEdit_);

    Translate(this, app::kStoredLanguage);
    // The example addresses stay as they are in every language.
    hint_->setText(Translated("Separate several recipients with semicolons.") + "\n" + Translated("Example:") +
                   " anna@example.com; ben@example.com");

    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(10);
    // The icon spans rows 0 to 3 in column 0, labels sit in column 1 and fields in column 2.
    grid->addWidget(icon, 0, 0, 4, 1);
    grid->addWidget(toLabel, 0, 1);
    grid->addWidget(toEdit_, 0, 2);
    grid->addWidget(hint_, 1, 2);
    grid->addWidget(subjectLabel, 2, 1);
    grid->addWidget(subjectEdit_, 2, 2);
    grid->addWidget(textLabel, 3, 1, Qt::AlignTop);
    grid->addWidget(textEdit_, 3, 2);
    // Only column 2 stretches, so widening the dialog widens the fields and not the labels.
    grid->setColumnStretch(2, 1);
    // Row 3, the text field, takes any extra height.
    grid->setRowStretch(3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(send_);
    buttons->addWidget(cancel_);
    // The button row spans all three columns under the grid, and the stretch pushes the buttons to
    // the right.
    grid->addLayout(buttons, 4, 0, 1, 3);
    for (QLabel* label : {toLabel, subjectLabel, textLabel}) label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The loop above centres all three labels vertically; the text label then moves to the top to
    // line up with the first line of its multi-line field.
    textLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);

    // Sized from the dialog font set above, about 60 'x' characters wide and 7 lines tall, so the
    // dialog grows with the font.
    const int width = fontMetrics().horizontalAdvance(QLatin1Char('x')) * 60;
    toEdit_->setMinimumWidth(width);
    textEdit_->setMinimumHeight(fontMetrics().lineSpacing() * 7);
    setTabOrder(toEdit_, subjectEdit_);
    setTabOrder(subjectEdit_, textEdit_);
    // setTabChangesFocus lets Tab leave the text field, so the chain goes on to Send and then
    // Cancel.
    setTabOrder(textEdit_, send_);
    setTabOrder(send_, cancel_);
    toEdit_->setFocus();

    // Runs on every change of the to field, pasting included.
    connect(toEdit_, &QLineEdit::textChanged, this,
            [this](const QString& text) { send_->setEnabled(SendAllowed(platform::FromQString(text))); });
    // textChanged comes after the edit is in, so LimitText sees the text already too long and cuts
    // it back.
    connect(textEdit_, &QPlainTextEdit::textChanged, this, [this] { LimitText(); });
    connect(send_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// Takes the excess from just before the cursor, where it was typed or pasted.
void CSendDlg::LimitText() {
    const QString text = textEdit_->toPlainText();
    if (text.size() <= kTextLimit) return;
    // What goes beyond the limit is cut off where it was typed or pasted; the cursor stays there.
    QTextCursor cursor = textEdit_->textCursor();
    // Example with kTextLimit 500: 505 characters with the cursor at 300 give over 5 and start
    // 295. Characters 295 to 299 go and the cursor lands at 295. When the cursor is nearer the
    // start than the excess, start is 0, kept is still too long and its end is cut instead.
    const int over = static_cast<int>(text.size()) - kTextLimit;
    const int end = cursor.position();
    const int start = std::max(0, end - over);
    QString kept = text.left(start) + text.mid(end);
    if (kept.size() > kTextLimit) kept = kept.left(kTextLimit);
    // Blocks textChanged while the text is replaced, so setPlainText does not run LimitText again
    // from inside itself.
    QSignalBlocker block(textEdit_);
    textEdit_->setPlainText(kept);
    cursor = textEdit_->textCursor();
    // setPlainText moves the cursor, so a fresh one is placed at the cut; min keeps it inside kept
    // when the end was cut off.
    cursor.setPosition(std::min(start, static_cast<int>(kept.size())));
    textEdit_->setTextCursor(cursor);
}

void CSendDlg::accept() {
    // The same check that enables Send; when it fails, accept returns and the dialog stays open.
    if (!SendAllowed(platform::FromQString(toEdit_->text()))) return;
    QString to = toEdit_->text();
    to.replace(QLatin1Char(','), QLatin1Char(';'));
    // An address the mail system cannot take would lose the whole mail: the user is told
    // which, and keeps what was typed.
    const std::string refused = FirstRefusedRecipient(platform::FromQString(to));
    if (!refused.empty()) {
        platform::MessageBox(platform::kNoWindow, app::Tr("This address cannot be used:") + "\n\n" + refused,
                             app::Tr("Warning"), platform::MB_OK | platform::MB_ICONEXCLAMATION);
        toEdit_->setFocus();
        return;
    }
    to_ = platform::FromQString(to);
    subject_ = platform::FromQString(subjectEdit_->text());
    text_ = platform::FromQString(platform::ExactPlainText(*textEdit_->document()));
    // The dialog closes as accepted only after all three strings are stored, so callers read them
    // afterwards.
    QDialog::accept();
}

}  // namespace mail
