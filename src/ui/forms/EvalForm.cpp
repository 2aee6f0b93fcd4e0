/*
 * Lets the user type an expression, evaluates it and shows either the value or the error message
 * in the same result box. FHasResult tells the two apart, and btnPasteClick relies on it to decide
 * whether the dialog may close as accepted. Names the evaluator cannot resolve come back through
 * OnGetValue to AskValue, which prompts for a number. Pasting itself is left to the caller, who
 * reads the boxes after the dialog closes.
 */
#include "ui/forms/EvalForm.h"
#include "platform/qt/QtText.h"

#include "commands/ExpressionEvaluator.h"
#include "commands/ExpressionText.h"
#include "ui/LanguageFiles.h"

#include <QCheckBox>
#include <QFrame>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QPushButton>

TEvalForm::TEvalForm(const zelvo::LanguageStores& language, QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("EvalForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Laid out in 96-dpi units, scaled to the screen.
    const double scale = logicalDpiX() / 96.0;
    // Each measure is scaled and rounded on its own: at 144 dpi the scale is 1.5 and a width of 97
    // becomes 146.
    const auto place = [scale](QWidget* w, int x, int y, int width, int height) {
        w->setGeometry(qRound(x * scale), qRound(y * scale), qRound(width * scale), qRound(height * scale));
    };
    setFixedSize(qRound(332 * scale), qRound(249 * scale));
    setWindowTitle(Q(language.Text(u"Misc", u"133")));

    // Created before its siblings, so it lies beneath them as their backdrop.
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::NoFrame);
    Shape1->setAutoFillBackground(true);
    QPalette background = Shape1->palette();
    background.setColor(QPalette::Window, palette().color(QPalette::Base));
    Shape1->setPalette(background);
    // Starts outside the dialog and is wider than its 332 units, so no side edge shows. It ends at
    // 204, above the row with the paste and close buttons.
    place(Shape1, -1, -1, 362, 205);

    // A caption over its edit box.
    const auto labelledEdit = [&](QLabel*& label, QLineEdit*& edit, std::u16string_view key,
                                  const QString& name, int labelY, int editY) {
        label = new QLabel(Q(language.Text(u"Misc", key)), this);
        place(label, 14, labelY, 301, 20);
        edit = new QLineEdit(this);
        edit->setObjectName(name);
        place(edit, 14, editY, 301, 23);
        // The buddy lets a mnemonic in the caption move the focus to the edit box.
        label->setBuddy(edit);
    };
    labelledEdit(lblExpression, txtExpression, u"131", QStringLiteral("txtExpression"), 17, 40);
    labelledEdit(lblResult, txtResult, u"132", QStringLiteral("txtResult"), 73, 95);
    btnEvaluate = new QPushButton(Q(language.Text(u"Buttons", u"132")), this);
    btnEvaluate->setObjectName(QStringLiteral("btnEvaluate"));
    // Enter evaluates. The other two buttons give up auto-default, or they would take over Enter
    // when focused.
    btnEvaluate->setDefault(true);
    place(btnEvaluate, 116, 138, 97, 27);
    cbPasteAfter = new QCheckBox(Q(language.Text(u"Misc", u"244")), this);
    cbPasteAfter->setObjectName(QStringLiteral("cbPasteAfter"));
    place(cbPasteAfter, 14, 169, 301, 20);
    btnPaste = new QPushButton(Q(language.Text(u"Buttons", u"133")), this);
    btnPaste->setObjectName(QStringLiteral("btnPaste"));
    btnPaste->setAutoDefault(false);
    place(btnPaste, 8, 212, 113, 28);
    btnClose = new QPushButton(Q(language.Text(u"Buttons", u"108")), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    place(btnClose, 235, 213, 89, 28);
    setTabOrder(txtExpression, txtResult);
    setTabOrder(txtResult, btnEvaluate);
    setTabOrder(btnEvaluate, cbPasteAfter);
    setTabOrder(cbPasteAfter, btnPaste);
    setTabOrder(btnPaste, btnClose);

    ExpressionEvaluator1 = std::make_unique<TssExpressionEvaluator>();
    // The callback holds this, which is sound because the form owns the evaluator.
    ExpressionEvaluator1->OnGetValue = [this](TssExpressionEvaluator&, const std::u16string& name,
                                              long double& value,
                                              bool& undefined) { AskValue(this, name, value, undefined); };
    zelvo::AddStandardValues(*ExpressionEvaluator1);

    connect(btnEvaluate, &QPushButton::clicked, this, &TEvalForm::btnEvaluateClick);
    connect(btnPaste, &QPushButton::clicked, this, &TEvalForm::btnPasteClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // A result no longer belongs to an expression that changed since.
    connect(txtResult, &QLineEdit::textEdited, this, [this] { FHasResult = !txtResult->text().isEmpty(); });
    txtExpression->setFocus();
}

TEvalForm::~TEvalForm() = default;

void TEvalForm::AskValue(QWidget* parent, const std::u16string& Identifier, long double& Value,
                         bool& Undefined)
{
    // Value and Undefined are left as they came, so no prompt appears for the name of a function.
    if (TssExpressionEvaluator::IsBuiltIn(Identifier))
        return;
    bool ok = false;
    const QString answer = QInputDialog::getText(parent, QString(), Q(Identifier) + QStringLiteral(" = ?"),
                                                 QLineEdit::Normal, QString(), &ok);
    Value = 0;
    Undefined = false;
    bool read = false;
    // A cancelled prompt is read as an empty text, which fails to parse just as a malformed number
    // does, so both end as undefined with a value of 0. Where the comma is the decimal sign, 2,5
    // reads as two and a half.
    const double number = QLocale().toDouble(ok ? answer.trimmed() : QString(), &read);
    if (!read)
        Undefined = true;
    else
        Value = number;
}

QString TEvalForm::FormatResult(long double value)
{
    const QString separator = QLocale().decimalPoint();
    // The formatter takes a single UTF-16 unit, so only the first one of the locale's separator is
    // used, or a point if there is none.
    return Q(zelvo::FormatExpressionResult(value, separator.isEmpty() ? u'.' : separator.at(0).unicode()));
}

// Only a result goes into the document: an expression not evaluated yet is evaluated
// first, and an error stays in the result box with the dialog open.
void TEvalForm::btnPasteClick()
{
    // Evaluation sets the flag again, so the second test sees whether it worked.
    if (!FHasResult)
        btnEvaluateClick();
    if (FHasResult)
        accept();
}

void TEvalForm::btnEvaluateClick()
{
    try {
        // If evaluation throws, neither this text nor the flag below is set, and the handler shows
        // the message instead. The flag is set by hand because setText does not emit textEdited.
        txtResult->setText(FormatResult(
            zelvo::EvaluateSelectedText(*ExpressionEvaluator1, txtExpression->text().toStdU16String())));
        FHasResult = true;
    } catch (const std::exception& e) {
        txtResult->setText(QString::fromUtf8(e.what()));
        FHasResult = false;
    }
}
