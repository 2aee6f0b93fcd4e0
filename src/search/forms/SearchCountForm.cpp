/*
 * Builds the window with empty labels and an empty list; the caller fills them through the
 * accessors and then runs it modally, and nothing goes back to the caller but what the copy button
 * leaves on the clipboard.
 */
#include "search/forms/SearchCountForm.h"

#include "search/forms/SearchDialogParts.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelvo {

SearchCountForm::SearchCountForm(const SearchWindowHost& form, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SearchCountForm"));
    setWindowTitle(LanguageText(form, u"Hints", u"298", u"Count"));
    auto* layout = new QVBoxLayout(this);
    FInfo1 = new QLabel(this);
    FInfo1->setObjectName(QStringLiteral("lblInfo1"));
    FInfo2 = new QLabel(this);
    FInfo2->setObjectName(QStringLiteral("lblInfo2"));
    FInfo2->setWordWrap(true);
    FMemo = new QPlainTextEdit(this);
    FMemo->setObjectName(QStringLiteral("memo"));
    // Long matches are not wrapped, so a row break in the list is a real line break and the rest
    // of a long line is reached by scrolling.
    FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    FMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(FInfo1);
    layout->addWidget(FInfo2);
    layout->addWidget(FMemo, 1);
    auto* band = new QHBoxLayout;
    layout->addLayout(band);
    band->addStretch();
    FCopy = new QPushButton(LanguageText(form, u"Buttons", u"152", u"Copy to Clipboard"), this);
    FCopy->setObjectName(QStringLiteral("btnCopy"));
    // Without auto-default, Copy does not answer Enter even when it has the focus; Enter still
    // presses Close.
    FCopy->setAutoDefault(false);
    auto* close = new QPushButton(LanguageText(form, u"Buttons", u"108", u"Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setDefault(true);
    band->addWidget(FCopy);
    band->addWidget(close);
    connect(FCopy, &QPushButton::clicked, this, &SearchCountForm::btnCopyClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 320);
}

// With nothing selected the whole list is copied. toPlainText already separates lines with line
// feeds, so only the selected text needs converting.
void SearchCountForm::btnCopyClick()
{
    QString selected = FMemo->textCursor().selectedText();
    // The text box marks its line breaks as paragraph separators in a selection.
    QApplication::clipboard()->setText(selected.isEmpty()
                                           ? FMemo->toPlainText()
                                           : selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
}

} // namespace zelvo
