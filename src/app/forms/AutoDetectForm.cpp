/*
 * Builds a dialog that lists candidate encodings in three columns and remembers the name in the
 * current row. The caller constructs it, fills the list, runs the dialog and then reads the
 * remembered name. Selection changes drive that name, whether they come from the user or from
 * filling the list. Cancelling does not clear it, so the dialog's result has to be checked before
 * the name is used.
 */
#include "app/forms/AutoDetectForm.h"
#include "platform/qt/QtText.h"

#include "app/DocumentOpening.h"
#include "ui/LanguageFiles.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TAutoDetectForm::TAutoDetectForm(const std::u16string& fileName, const zelvo::LanguageStores& language,
                                 QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("AutoDetectForm"));
    setWindowTitle(Q(language.Text(u"Misc", u"120")) + QStringLiteral(" - ") +
                   QFileInfo(Q(fileName)).fileName());
    Label1 = new QLabel(Q(language.Text(u"Misc", u"116")), this);
    TntListView1 = new QTreeWidget(this);
    TntListView1->setObjectName(QStringLiteral("TntListView1"));
    TntListView1->setRootIsDecorated(false);
    TntListView1->setHeaderLabels({Q(language.Text(u"Misc", u"117")), Q(language.Text(u"Misc", u"118")),
                                   Q(language.Text(u"Misc", u"119"))});
    // The first column takes the spare width, so the last one must not stretch as well.
    TntListView1->header()->setStretchLastSection(false);
    TntListView1->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    auto* buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(Q(language.Text(u"Buttons", u"100")), QDialogButtonBox::AcceptRole);
    btnCancel = buttons->addButton(Q(language.Text(u"Buttons", u"101")), QDialogButtonBox::RejectRole);
    btnOK->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // This connection has to be in place before the list is filled, because selecting the first
    // row there is what records the initial name.
    connect(TntListView1, &QTreeWidget::itemSelectionChanged, this, &TAutoDetectForm::TntListView1SelectItem);
    connect(TntListView1, &QTreeWidget::itemDoubleClicked, this, &TAutoDetectForm::TntListView1DblClick);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(TntListView1);
    layout->addWidget(buttons);
    resize(420, 320);
}

void TAutoDetectForm::FillList(const std::vector<std::u16string>& candidates)
{
    // Old rows go first, so the list can be filled again without mixing two detections.
    TntListView1->clear();
    for (const std::u16string& entry : candidates) {
        const zelvo::DetectCandidate c = zelvo::ParseDetectCandidate(entry);
        auto* row = new QTreeWidgetItem(TntListView1);
        row->setText(0, Q(c.name));
        row->setText(1, Q(c.appearance));
        row->setText(2, Q(c.confidence));
    }
    // Making the first row current selects it and so runs the selection handler; accepting at once
    // then returns the best candidate. With no candidates nothing is selected and the name stays
    // as it was.
    if (TntListView1->topLevelItemCount() > 0)
        TntListView1->setCurrentItem(TntListView1->topLevelItem(0));
    TntListView1->setFocus();
}

void TAutoDetectForm::TntListView1SelectItem()
{
    // Without a current row the last name is kept.
    if (QTreeWidgetItem* row = TntListView1->currentItem())
        encodingName_ = row->text(0).toStdU16String();
}

void TAutoDetectForm::TntListView1DblClick(QTreeWidgetItem* item)
{
    // The click has already made the row current and recorded its name, so accepting is all that
    // is left to do.
    if (item)
        accept();
}
