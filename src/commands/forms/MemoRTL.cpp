/*
 * Edits an entry's text in a modal right-to-left box and hands the result back through the same
 * entry. ShowRTLForm builds the form from the entry, runs it, and writes the text back only when
 * the dialog is accepted, so a cancelled one leaves the entry untouched. The constructor reads the
 * entry's colours, font, captions, caret and size once and keeps no reference to it.
 */
#include "commands/forms/MemoRTL.h"
#include "platform/qt/QtText.h"

#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtSurface.h"

#include <QDialogButtonBox>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString CaptionOr(const std::u16string& caption, const char* fallback)
{
    // The fallback is read as Latin-1, so it must be a literal in that character set.
    return caption.empty() ? QString::fromLatin1(fallback) : Q(caption);
}

} // namespace

TRTLForm::TRTLForm(const TRTLEntry& Entry, QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("RTLForm"));
    // Every ampersand goes, because a window title would show an accelerator mark as a plain
    // character; the button captions below keep theirs, which Qt turns into a shortcut.
    setWindowTitle(CaptionOr(Entry.Caption, "Right-to-left View").remove(QLatin1Char('&')));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLayoutDirection(Qt::RightToLeft);
    // The document hands out a copy of its option, so the changes count only once it is set back.
    QTextOption option = Memo1->document()->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    option.setAlignment(Qt::AlignRight);
    Memo1->document()->setDefaultTextOption(option);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette colours = Memo1->palette();
    colours.setColor(QPalette::Base, zelvo::ToQColor(Entry.Background));
    colours.setColor(QPalette::Text, zelvo::ToQColor(Entry.FontColor));
    Memo1->setPalette(colours);
    Memo1->setFont(zelvo::QtFontFor(Entry.Font, logicalDpiY()));
    // The box keeps lines apart by LF; the editor's text has CR LF.
    Memo1->setPlainText(Q(Entry.Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    if (Entry.CaretPosition >= 0) {
        QTextCursor caret = Memo1->textCursor();
        // characterCount includes the closing paragraph separator, so the last valid position is
        // one less: an empty document counts 1 and allows only position 0.
        caret.setPosition(std::min<int>(Entry.CaretPosition, Memo1->document()->characterCount() - 1));
        Memo1->setTextCursor(caret);
    }

    auto* buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(CaptionOr(Entry.OkCaption, "OK"), QDialogButtonBox::AcceptRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = buttons->addButton(CaptionOr(Entry.CancelCaption, "Cancel"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1, 1);
    layout->addWidget(buttons);
    // Unless both sizes are positive, the layout's own size stands.
    if (Entry.Width > 0 && Entry.Height > 0)
        resize(Entry.Width, Entry.Height);
    Memo1->setFocus();
}

std::u16string TRTLForm::Result() const
{
    return zelvo::QtClipboard::WithCrLfBreaks(Memo1->toPlainText().toStdU16String());
}

bool ShowRTLForm(TRTLEntry& Entry, QWidget* owner)
{
    TRTLForm form(Entry, owner);
    if (form.exec() != QDialog::Accepted)
        return false;
    Entry.Text = form.Result();
    return true;
}
