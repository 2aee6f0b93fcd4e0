/*
 * Builds the insert-numbers dialog and keeps its check boxes consistent while the user clicks. The
 * toggled handlers clear the rival number form and then enable or disable the options that depend
 * on it. Callers read the start and step as text, with a default for an empty box; nothing here
 * parses them.
 */
#include "ui/forms/InsertNumbersForm.h"
#include "platform/qt/QtText.h"

#include "ui/LanguageFiles.h"
#include "ui/forms/InputQuery.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Only a truly empty text is replaced; a lone "," is returned as typed.
QString OneWhenEmpty(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("1") : text;
}

} // namespace

TInsertNumbersForm::TInsertNumbersForm(const zelvo::LanguageStores& language, QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("InsertNumbersForm"));
    setWindowTitle(Q(language.Text(u"Misc", u"263")));
    TntLabel1 = new QLabel(Q(language.Text(u"Misc", u"264")), this);
    TntLabel2 = new QLabel(Q(language.Text(u"Misc", u"265")), this);
    txtStart = new TNumericEdit(this);
    txtStart->setObjectName(QStringLiteral("txtStart"));
    txtInc = new TNumericEdit(this);
    txtInc->setObjectName(QStringLiteral("txtInc"));
    cbRightAlign = new QCheckBox(Q(language.Text(u"Misc", u"266")), this);
    cbRightAlign->setObjectName(QStringLiteral("cbRightAlign"));
    cbRoman = new QCheckBox(Q(language.Text(u"Misc", u"295")), this);
    cbRoman->setObjectName(QStringLiteral("cbRoman"));
    cbAlpha = new QCheckBox(Q(language.Text(u"Misc", u"296")), this);
    cbAlpha->setObjectName(QStringLiteral("cbAlpha"));
    cbLowerCase = new QCheckBox(Q(language.Text(u"Misc", u"297")), this);
    cbLowerCase->setObjectName(QStringLiteral("cbLowerCase"));
    cbLeadingZeros = new QCheckBox(Q(language.Text(u"Misc", u"311")), this);
    cbLeadingZeros->setObjectName(QStringLiteral("cbLeadingZeros"));
    // Disabling a box does not clear its check mark, so cbLowerCase and cbLeadingZeros can be
    // checked and disabled at once.
    const auto enable = [this] {
        cbLowerCase->setEnabled(cbRoman->isChecked() || cbAlpha->isChecked());
        cbLeadingZeros->setEnabled(cbRightAlign->isChecked());
    };
    // Clearing the other box fires its toggled with false, which only runs enable, so the two
    // handlers do not call each other endlessly. Both boxes may be off together, as they are at
    // the start.
    connect(cbRoman, &QCheckBox::toggled, this, [this, enable](bool on) {
        if (on)
            cbAlpha->setChecked(false);
        enable();
    });
    connect(cbAlpha, &QCheckBox::toggled, this, [this, enable](bool on) {
        if (on)
            cbRoman->setChecked(false);
        enable();
    });
    connect(cbRightAlign, &QCheckBox::toggled, this, enable);
    // No toggled signal has fired yet, so this first call sets the opening state: both dependent
    // boxes disabled.
    enable();

    auto* grid = new QGridLayout;
    grid->addWidget(TntLabel1, 0, 0);
    grid->addWidget(txtStart, 0, 1);
    grid->addWidget(TntLabel2, 1, 0);
    grid->addWidget(txtInc, 1, 1);
    grid->addWidget(cbRightAlign, 2, 0, 1, 2);
    grid->addWidget(cbLeadingZeros, 3, 0, 1, 2);
    grid->addWidget(cbRoman, 4, 0, 1, 2);
    grid->addWidget(cbAlpha, 5, 0, 1, 2);
    grid->addWidget(cbLowerCase, 6, 0, 1, 2);
    // Without default captions the buttons depend on the language file for their text; accepted is
    // connected next, as OkCancelButtons leaves it open.
    auto* buttons = OkCancelButtons(language, this, btnOk, btnCancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

QString TInsertNumbersForm::StartText() const
{
    // The boxes open empty, so a dialog confirmed untouched gives start "1" and step "1".
    return OneWhenEmpty(txtStart->text());
}

QString TInsertNumbersForm::IncText() const
{
    return OneWhenEmpty(txtInc->text());
}

void TInsertNumbersForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    txtStart->setFocus();
}
