// The main window's evaluate commands: the selected text as an arithmetic expression,
// evaluated in the dialog or straight away, its result after the expression or over it.
#include "app/forms/MainForm.h"

#include "commands/ExpressionEvaluator.h"
#include "commands/ExpressionText.h"
#include "editor/QXMemo.h"
#include "textbuf/MemIni.h"
#include "ui/forms/EvalForm.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>

#include <exception>

namespace {

// The result goes in right after the expression, or over it.
void PasteResult(TQXMemo& memo, const std::u16string& result, bool after)
{
    // Once the selection is dropped, the result is inserted with the expression left standing; in
    // the other branch it takes the expression's place.
    if (after) {
        memo.OrderSelection();
        memo.ClearSelection(true);
        memo.InsertSelection(result);
    } else {
        memo.SetSelection(result);
    }
}

} // namespace

void TMainForm::ConnectEvaluateHandlers()
{
    OnAction("EvaluateAction", [this] { EvaluateActionExecute(); });
    OnAction("EvaluateAndPasteAction", [this] { EvaluateSelection(true); });
    OnAction("EvaluateAndReplaceAction", [this] { EvaluateSelection(false); });
}

void TMainForm::EvaluateActionExecute()
{
    if (!IsTextMemoActive())
        return;
    TEvalForm form(*FLanguage, this);
    form.cbPasteAfter->setChecked(FSettings->ReadBool(u"Window", u"ExpressionPasteAfter", false));
    // Line breaks are cut out so that an expression spread over lines fits the one-line field:
    // "1+", a break and "2" arrive as "1+2".
    form.txtExpression->setText(QString::fromStdU16String(FMemo->Selection()).remove(QStringLiteral("\r\n")));
    if (form.exec() != QDialog::Accepted)
        return;
    // Reached only after the dialog is accepted, so cancelling changes neither the stored choice
    // nor the document.
    const bool after = form.cbPasteAfter->isChecked();
    FSettings->WriteBool(u"Window", u"ExpressionPasteAfter", after);
    WriteSettings();
    PasteResult(*FMemo, form.txtResult->text().toStdU16String(), after);
}

// The way without a dialog: the caller fixes where the result goes, and the stored
// ExpressionPasteAfter choice is neither read nor written.
void TMainForm::EvaluateSelection(bool after)
{
    if (!IsTextMemoActive())
        return;
    TssExpressionEvaluator evaluator;
    // Must be set before the evaluation below, during which the evaluator asks for values by name;
    // the user is then prompted for them.
    evaluator.OnGetValue = [this](TssExpressionEvaluator&, const std::u16string& name, long double& value,
                                  bool& undefined) { TEvalForm::AskValue(this, name, value, undefined); };
    zelvo::AddStandardValues(evaluator);
    FMemo->OrderSelection();
    QString result;
    // An expression that fails to evaluate throws; the message is shown and the return skips
    // PasteResult, so the document's text stays as it was.
    try {
        result = TEvalForm::FormatResult(zelvo::EvaluateSelectedText(evaluator, FMemo->Selection()));
    } catch (const std::exception& e) {
        Prompt(windowTitle(), QString::fromUtf8(e.what()), mbOK, mtError);
        return;
    }
    PasteResult(*FMemo, result.toStdU16String(), after);
}
