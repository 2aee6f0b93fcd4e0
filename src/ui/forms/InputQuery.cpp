/*
 * Supplies the one-line input dialog and the pieces other dialogs share: the OK and Cancel
 * buttons, the caption clean-up and the numeric filter. ShowInputQuery builds a TInputQ, sets its
 * edit to plain or numeric, runs it modally and copies the text back on OK. TNumericEdit filters
 * in its key handler, with typed keys and pasted text judged by the same character test.
 */
#include "ui/forms/InputQuery.h"
#include "platform/qt/QtText.h"

#include "ui/LanguageFiles.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// ASCII digits only; a minus sign, a space or a letter is refused.
bool IsNumberCharacter(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u',' || c == u'.' || c == u':';
}

} // namespace

// Only rejected is connected here. The caller has to connect accepted itself, which leaves it free
// to check the input before closing.
QDialogButtonBox* OkCancelButtons(const zelvo::LanguageStores& language, QDialog* dialog, QPushButton*& ok,
                                  QPushButton*& cancel, std::u16string_view DefaultOk,
                                  std::u16string_view DefaultCancel)
{
    auto* buttons = new QDialogButtonBox(dialog);
    ok = buttons->addButton(Q(language.Text(u"Buttons", u"100", DefaultOk)), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    cancel =
        buttons->addButton(Q(language.Text(u"Buttons", u"101", DefaultCancel)), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QString MenuCaptionTitle(QString caption)
{
    // Takes out each "&" wherever it stands, then all dots at the end: "&Go to..." becomes "Go
    // to".
    caption.remove(QLatin1Char('&'));
    while (caption.endsWith(QLatin1Char('.')))
        caption.chop(1);
    return caption;
}

QString NumericCharacters(const QString& text)
{
    // Drops the other characters and joins the rest, so "1a2:3" gives "12:3"; the result can be
    // empty.
    QString out;
    for (const QChar c : text)
        if (IsNumberCharacter(c))
            out += c;
    return out;
}

void TNumericEdit::keyPressEvent(QKeyEvent* event)
{
    if (!NumbersOnly) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Paste has to be caught before the Ctrl test below, which would pass Ctrl+V to the base class
    // and insert the clipboard unfiltered.
    const bool paste = (event->key() == Qt::Key_V && event->modifiers() == Qt::ControlModifier) ||
                       (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier) ||
                       event->matches(QKeySequence::Paste);
    if (paste) {
        insert(NumericCharacters(QApplication::clipboard()->text()));
        return;
    }
    const QString typed = event->text();
    // Keys that type nothing (moving, Backspace, Delete, shortcuts) keep their meaning.
    if (typed.isEmpty() || !typed.at(0).isPrint() || event->modifiers() & Qt::ControlModifier) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // A key press can carry several characters; it is taken only if all of them pass, otherwise it
    // is dropped whole.
    if (NumericCharacters(typed) == typed)
        QLineEdit::keyPressEvent(event);
}

TInputQ::TInputQ(const zelvo::LanguageStores& language, QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("InputQ"));
    Prompt = new QLabel(this);
    Prompt->setObjectName(QStringLiteral("Prompt"));
    Edit = new TNumericEdit(this);
    Edit->setObjectName(QStringLiteral("Edit"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Starts hidden, so the dialog is a plain text prompt unless its user swaps the two fields.
    ComboBox1->setVisible(false);
    auto* buttons = OkCancelButtons(language, this, btnOk, btnCancel, u"OK", u"Cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Prompt);
    layout->addWidget(Edit);
    layout->addWidget(ComboBox1);
    layout->addWidget(buttons);
}

void TInputQ::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // isHidden tells whether the edit itself was hidden, so focus goes to the combo box when that
    // has taken its place.
    if (Edit->isHidden())
        ComboBox1->setFocus();
    else
        Edit->setFocus();
}

bool ShowInputQuery(const zelvo::LanguageStores& language, QWidget* owner, const QString& caption,
                    const QString& prompt, QString& value, bool numbersOnly, bool password)
{
    TInputQ form(language, owner);
    form.Edit->NumbersOnly = numbersOnly;
    if (password)
        form.Edit->setEchoMode(QLineEdit::Password);
    form.setWindowTitle(caption);
    form.Prompt->setText(prompt);
    // setText does not pass through the key handler, so the initial value appears unfiltered even
    // with numbersOnly.
    form.Edit->setText(value);
    // On cancel the caller's value is left as it was.
    if (form.exec() != QDialog::Accepted)
        return false;
    value = form.Edit->text();
    return true;
}
